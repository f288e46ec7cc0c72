#pragma once
// The product-level fields of the product editor as plain values: what the
// editor shows of a product (its stored record with the staged change laid
// over) and, read back, what the editor plan compares with the stored one.

#include "catalog_core/base/json_io.h"

#include <string>

namespace tessellor {

struct ProductEditorFields {
    std::string title;
    std::string vendor;
    std::string product_type;
    std::string category_id;
    std::string category_name;
    std::string tags;         // joined with ", "
    std::string status;       // the shown status text ("Aktif", "Taslak", "Arşivlenmiş", translated)
    std::string description;  // plain text
    std::string seo_title;
    std::string meta_description;
    std::string handle;
    bool operator==(const ProductEditorFields&) const = default;
};

// The fields of a product: its texts (empty when missing), the category id
// and its fullName, else its name, else the taxonomy's path of the id; the
// tags joined with ", "; the description as plain text; the status shown
// (ACTIVE when missing).
ProductEditorFields product_editor_fields(const json::object& product);

// The tags of a product record joined with ", " (a tag text kept as it is).
std::string joined_product_tags(const json::object& product);

}  // namespace tessellor
