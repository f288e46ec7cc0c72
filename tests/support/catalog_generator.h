#pragma once
// Generated Shopify catalogs for tests and benchmarks: products with
// variants, images and realistic descriptions, and collections, as the
// fake's catalog keeps them. Deterministic for given arguments.

#include "catalog_core/base/json_io.h"

#include <cstdint>
#include <string>

namespace tessellor::testing {

namespace json = tessellor::json;
struct FakeCatalog;

struct CatalogShape {
    int products = 100;
    int variants = 4;
    int images = 3;
    int collections = 10;
    bool fill_image_records = true;  // also put every image into the catalog's images
};

std::string product_gid(std::int64_t number);
std::string collection_gid(std::int64_t number);
// Product number `index` (0-based) with its variants and image nodes.
json::object generated_product(int index, int variants = 4, int images = 3);
json::object generated_collection(int index, int member_count);
// Replaces the catalog's products, collections and images.
void fill_generated_catalog(FakeCatalog& catalog, const CatalogShape& shape);
// A later update stamp for a changed record.
std::string later_stamp(int step);

}  // namespace tessellor::testing
