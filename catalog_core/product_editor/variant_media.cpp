/*
 * Turns the images and options of a variant into display texts, and image addresses into keys for
 * comparing them. The label of one image is the building block of the variant's summary, and
 * labels, address lists and summaries read the address in the same way. The remaining functions
 * collect ids and options and look up nodes by id in the product detail.
 */
#include "catalog_core/product_editor/variant_media.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {
namespace {

std::string image_address(const json::object& image) {
    return normalize_excel_text(json::get_string(json::get_object(image, "image"), "url"));
}

// Accepts a letter followed by letters, digits, "+", "-" or ".", the form of a URL scheme. A slash
// fails the test, which keeps a colon inside a path from being taken for the end of a scheme.
bool is_scheme(std::string_view s) {
    if (s.empty() || !ascii_is_alpha(s.front())) return false;
    for (const char c : s) {
        if (!ascii_is_alpha(c) && !ascii_is_digit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Without the check for an empty id, the first node lacking an id would be returned as a match.
const json::object* find_node(const json::object& record, std::string_view list, std::string_view id) {
    if (id.empty()) return nullptr;
    for (const auto& node : nested_nodes(record, list)) {
        if (node.is_object() && json::get_string(node.get_object(), "id") == id) return &node.get_object();
    }
    return nullptr;
}

}  // namespace

// Tries the file name and alt text, then the address, then the id, then a dash. Both texts present
// give "a.jpg • Front".
std::string _product_media_label(const json::object& image) {
    const std::string address = image_address(image);
    std::string label;
    // File name and alt text are used just for an image that has an address; without one the label
    // falls to the id, even if there is an alt text.
    if (!address.empty()) {
        for (const std::string& part : {media_filename(image), clean_visible_text(json::get_string(image, "alt"))}) {
            if (part.empty()) continue;
            if (!label.empty()) label += " • ";
            label += part;
        }
    }
    if (!label.empty()) return label;
    if (!address.empty()) return address;
    const std::string id = json::get_string(image, "id");
    return id.empty() ? "—" : id;
}

std::string _variant_media_summary(const json::object& variant) {
    std::string summary;
    for (const auto& image : nested_nodes(variant, "media")) {
        // An empty object is skipped here, or its label would put a dash among the real ones.
        if (!image.is_object() || image.get_object().empty()) continue;
        if (!summary.empty()) summary += " | ";
        summary += _product_media_label(image.get_object());
    }
    return summary.empty() ? "—" : summary;
}

// Images without an address are left out, so there can be fewer addresses than images. No address
// at all gives an empty text, not the dash of the summary.
std::string _variant_media_urls(const json::object& variant) {
    std::string urls;
    for (const auto& image : nested_nodes(variant, "media")) {
        if (!image.is_object()) continue;
        const std::string address = image_address(image.get_object());
        if (address.empty()) continue;
        if (!urls.empty()) urls += " | ";
        urls += address;
    }
    return urls;
}

// Two addresses that differ in query, fragment or the letter case of scheme and host get the same
// key. The case of the path is kept, so "/Img/A.jpg?v=2#x" contributes "/Img/A.jpg".
std::string _media_url_key(std::string_view address) {
    const std::string trimmed = normalize_excel_text(address);
    if (trimmed.empty()) return {};
    // A view into the trimmed text, which therefore has to live until the key is built.
    std::string_view rest = trimmed;
    rest = rest.substr(0, rest.find('#'));
    rest = rest.substr(0, rest.find('?'));
    std::string scheme;
    // In "img/a:b.png" the text before the colon is "img/a", which is no scheme, so the path stays
    // whole.
    if (const auto colon = rest.find(':'); colon != std::string_view::npos && is_scheme(rest.substr(0, colon))) {
        scheme = ascii_lower(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    std::string key = scheme.empty() ? "" : scheme + ":";
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        // Lower-cases everything up to the first slash, a port included; without a slash that is
        // the whole rest.
        key += "//" + ascii_lower(rest.substr(0, slash));
        // The case without a slash is handled apart because substr throws when it starts beyond
        // the end.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    key += rest;
    return key;
}

// Images without an id are passed over, and the rest keep the order of the list.
std::vector<std::string> variant_media_ids(const json::object& variant) {
    std::vector<std::string> ids;
    for (const auto& image : nested_nodes(variant, "media")) {
        if (!image.is_object()) continue;
        const std::string id = json::get_string(image.get_object(), "id");
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

std::string variant_options_text(const json::object& variant) {
    std::string text;
    for (const auto& option : json::get_array(variant, "selectedOptions")) {
        if (!option.is_object()) continue;
        // The separator depends on the text so far, so a skipped element leaves no stray " / ".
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
        // Counted after the object check, so a malformed element does not use up a number.
        ++position;
        const std::string name = json::get_string(option.get_object(), "name");
        const std::string value = json::get_string(option.get_object(), "value");
        if (name.empty()) {
            const std::string n = std::to_string(position);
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
