/*
 * Reads single facts out of a collection record for the workbook and its review, and counts code
 * points. The readers go through the json helpers, so a manual collection without a rule set
 * simply has no rules.
 */
#include "catalog_core/collections/collection_text.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {

// Counts the bytes that do not continue a character, those outside 10xxxxxx. "ş" is C5 9F and
// counts once.
std::size_t code_point_count(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

std::string collection_seo_field(const json::object& record, std::string_view field) {
    return json::get_string(json::get_object(record, "seo"), field);
}

std::string collection_image_url(const json::object& record) {
    return json::get_string(json::get_object(record, "image"), "url");
}

std::int64_t collection_product_count(const json::object& record) {
    const auto* counts = json::find(record, "productsCount");
    // The count may be an object with a "count" member or a bare number.
    if (counts && counts->is_object()) return json::get_int(counts->get_object(), "count");
    return counts ? json::int_of(*counts) : 0;
}

bool collection_has_rule_set(const json::object& record) {
    const auto* rules = json::find(record, "ruleSet");
    return rules && rules->is_object();
}

const json::array& collection_rules(const json::object& record) {
    return json::get_array(json::get_object(record, "ruleSet"), "rules");
}

bool collection_has_advanced_rules(const json::object& record) {
    for (const auto& rule : collection_rules(record)) {
        // One such rule marks the whole set as advanced.
        if (!rule.is_object()) continue;
        const auto& condition = json::get_object(rule.get_object(), "conditionObject");
        if (json::find(condition, "metafieldDefinition") ||
            json::get_string(condition, "__typename") == "CollectionRuleProductCategoryCondition") {
            return true;
        }
    }
    return false;
}

}  // namespace tessellor
