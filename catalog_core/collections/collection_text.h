#pragma once
// The normal forms under which the collections centre compares and measures
// the texts of a collection, so that both sides of every comparison are
// taken the same way.

#include "catalog_core/base/json_io.h"
#include "catalog_core/text/description_text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tessellor {

// The number of code points of UTF-8 text.
std::size_t code_point_count(std::string_view utf8);

// The descriptions' normal form (description_box_text, description_visible_text,
// description_is_simple_html) is shared with the products.

// A collection's fields as texts ("" when missing).
std::string collection_seo_field(const json::object& record, std::string_view field);
std::string collection_image_url(const json::object& record);
std::int64_t collection_product_count(const json::object& record);
bool collection_has_rule_set(const json::object& record);
const json::array& collection_rules(const json::object& record);
// A rule on a metafield definition or a product category: such rules are
// never edited by the program (the editor shows them read-only, the workbook
// refuses to change them).
bool collection_has_advanced_rules(const json::object& record);

}  // namespace tessellor
