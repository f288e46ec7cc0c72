#pragma once
// Products, collections and category fields in the fake's catalog for the
// product editor's reads.

#include "tests/support/fake_backend.h"

#include <string>
#include <vector>

namespace tessellor::testing {

inline constexpr const char* EDITOR_CATEGORY_ID = "gid://shopify/TaxonomyCategory/aa-1-13-8";

struct EditorProductShape {
    int variants = 3;
    int media = 2;        // every fifth medium is a video
    int collections = 1;  // manual collections that hold the product
};

std::string editor_product_gid(int number);
std::vector<std::string> editor_variant_gids(int product, int count);

// A product in the category with its variants, media, collections and two
// metafields: a list of two metaobject references (Red, Blue) and a taxonomy
// value reference (Cotton).
void add_editor_product(FakeCatalog& catalog, int number, const EditorProductShape& shape);

// `count` further collections with titles in no particular order.
void add_choice_collections(FakeCatalog& catalog, int count);

// The category's three metafield definitions (a choice list matched by its
// handle, a measurement, a choice list matched by its handle's words), one
// definition of another category, and the category node with its attributes
// (the first choice list has 260 values).
void add_category_fields(FakeCatalog& catalog, const std::string& category_id);

}  // namespace tessellor::testing
