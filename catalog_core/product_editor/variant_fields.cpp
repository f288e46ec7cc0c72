/*
 * Reads a variant's image ids and options out of the product detail and finds variants and images
 * in it by id. List elements that are not objects are skipped throughout, so a malformed element
 * does not stop the rest.
 */
#include "catalog_core/product_editor/variant_fields.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {
namespace {

// An empty id is refused first, since it would match a node that has no id. The result points at a
// node and is not a copy, so use it only while the record lives unchanged.
const json::object* find_node(const json::object& record, std::string_view list, std::string_view id) {
    if (id.empty()) return nullptr;
    for (const auto& node : nested_nodes(record, list)) {
        if (node.is_object() && json::get_string(node.get_object(), "id") == id) return &node.get_object();
    }
    return nullptr;
}

}  // namespace

// Keeps the order of the list, and an id that occurs twice stays twice.
std::vector<std::string> variant_media_ids(const json::object& variant) {
    std::vector<std::string> ids;
    for (const auto& image : nested_nodes(variant, "media")) {
        if (!image.is_object()) continue;
        const std::string id = json::get_string(image.get_object(), "id");
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

// Two options give, for example, "Size: M / Color: Red"; a nameless one gives ": M".
std::string variant_options_text(const json::object& variant) {
    std::string text;
    for (const auto& option : json::get_array(variant, "selectedOptions")) {
        if (!option.is_object()) continue;
        if (!text.empty()) text += " / ";
        text += json::get_string(option.get_object(), "name") + ": " + json::get_string(option.get_object(), "value");
    }
    return text;
}

std::vector<VariantOptionField> variant_option_fields(const json::object& variant) {
    std::vector<VariantOptionField> fields;
    int position = 0;
    for (const auto& option : json::get_array(variant, "selectedOptions")) {
        if (!option.is_object()) continue;
        // Named options count too, so a nameless option after a named one becomes "Option 2".
        ++position;
        const std::string name = json::get_string(option.get_object(), "name");
        const std::string value = json::get_string(option.get_object(), "value");
        if (name.empty()) {
            const std::string n = std::to_string(position);
            // The key stays in fixed wording while the label is translated, so the key does not
            // change with the interface language.
            fields.push_back({"Option " + n, ui_text("Seçenek") + " " + n, value});
        } else {
            fields.push_back({name, name, value});
        }
    }
    return fields;
}

const json::object* find_detail_variant(const json::object& detail, std::string_view variant_id) {
    return find_node(detail, "variants", variant_id);
}

const json::object* find_detail_media(const json::object& detail, std::string_view media_id) {
    return find_node(detail, "media", media_id);
}

}  // namespace tessellor
