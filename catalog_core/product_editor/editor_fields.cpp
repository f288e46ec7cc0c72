/*
 * Flattens a product record into plain editor values, with fallbacks for the category name and the
 * status. The struct compares field by field, so two records that flatten to the same texts count
 * as equal.
 */
#include "catalog_core/product_editor/editor_fields.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/products/product_status.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

std::string joined_product_tags(const json::object& product) {
    const auto* tags = json::find(product, "tags");
    if (!tags || tags->is_null()) return {};
    // Tags that are not a list are taken as one text and are not split or respaced.
    if (!tags->is_array()) return json::text_of(*tags);
    std::string joined;
    for (const auto& tag : tags->get_array()) {
        if (!joined.empty()) joined += ", ";
        joined += json::text_of(tag);
    }
    return joined;
}

ProductEditorFields product_editor_fields(const json::object& product) {
    ProductEditorFields f;
    f.title = json::get_string(product, "title");
    f.vendor = json::get_string(product, "vendor");
    f.product_type = json::get_string(product, "productType");
    const json::object& category = json::get_object(product, "category");
    f.category_id = json::get_string(category, "id");
    f.category_name = json::get_string(category, "fullName");
    if (f.category_name.empty()) f.category_name = json::get_string(category, "name");
    // The taxonomy is asked only when the record has an id but neither fullName nor name, so a
    // name in the record takes precedence.
    if (f.category_name.empty() && !f.category_id.empty()) f.category_name = taxonomy_name_for_id(f.category_id);
    f.tags = joined_product_tags(product);
    f.description = plain_text_from_html(json::get_string(product, "descriptionHtml"));
    const json::object& seo = json::get_object(product, "seo");
    f.seo_title = json::get_string(seo, "title");
    f.meta_description = json::get_string(seo, "description");
    f.handle = json::get_string(product, "handle");
    const std::string status = json::get_string(product, "status");
    // The default is applied before the conversion, so a missing status gets the same shown text
    // as ACTIVE.
    f.status = product_status_display(status.empty() ? "ACTIVE" : status);
    return f;
}

}  // namespace tessellor
