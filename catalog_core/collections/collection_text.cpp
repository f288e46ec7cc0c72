#include "catalog_core/collections/collection_text.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {

std::size_t code_point_count(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

std::string description_box_text(std::string_view typed) {
    const std::string valid = text::valid_utf8(typed);
    std::string out;
    std::size_t start = 0;
    while (start <= valid.size()) {
        std::size_t end = valid.find_first_of("\r\n", start);
        if (end == std::string::npos) end = valid.size();
        const std::string line = text::trim_space(std::string_view(valid).substr(start, end - start));
        if (!line.empty()) {
            if (!out.empty()) out.push_back('\n');
            out += line;
        }
        start = end + 1;
    }
    return out;
}

std::string description_visible_text(std::string_view html) { return description_box_text(plain_text_from_html(html)); }

bool description_is_simple_html(std::string_view html) {
    return text_to_simple_html(plain_text_from_html(html)) == html;
}

std::string collection_seo_field(const json::object& record, std::string_view field) {
    return json::get_string(json::get_object(record, "seo"), field);
}

std::string collection_image_url(const json::object& record) {
    return json::get_string(json::get_object(record, "image"), "url");
}

std::int64_t collection_product_count(const json::object& record) {
    const auto* counts = json::find(record, "productsCount");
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
