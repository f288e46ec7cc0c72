/*
 * Reads image nodes into labels, address lists and a comparison key. The labels and the lists both
 * take the address from media_image_url, so they agree on whether an image has one.
 */
#include "catalog_core/products/variant_media.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

std::string media_image_url(const json::object& image_node) {
    return normalize_excel_text(json::get_string(json::get_object(image_node, "image"), "url"));
}

std::string _product_media_label(const json::object& image_node) {
    const std::string url = media_image_url(image_node);
    // The file name is used only with an address. A file a.jpg with the ALT text Red gives "a.jpg
    // • Red"; the ALT text alone stands without the separator.
    std::string label = url.empty() ? std::string() : media_filename(image_node);
    const std::string alt = clean_visible_text(json::get_string(image_node, "alt"));
    if (!alt.empty()) label += (label.empty() ? "" : " • ") + alt;
    if (!label.empty()) return label;
    if (!url.empty()) return url;
    const std::string id = normalize_excel_text(json::get_string(image_node, "id"));
    return id.empty() ? std::string("—") : id;
}

std::string _variant_media_summary(const json::object& variant) {
    std::string out;
    for (const auto& node : nested_nodes(variant, "media")) {
        // An empty node would otherwise add a "—" among the real labels.
        if (!node.is_object() || node.get_object().empty()) continue;
        if (!out.empty()) out += " | ";
        out += _product_media_label(node.get_object());
    }
    return out.empty() ? std::string("—") : out;
}

std::string _variant_media_urls(const json::object& variant) {
    std::string out;
    for (const auto& node : nested_nodes(variant, "media")) {
        if (!node.is_object()) continue;
        const std::string url = media_image_url(node.get_object());
        // Skipped before the separator is added, so an image without an address leaves no empty
        // piece in the list.
        if (url.empty()) continue;
        if (!out.empty()) out += " | ";
        out += url;
    }
    return out;
}

std::string _media_url_key(std::string_view address) {
    const std::string trimmed = normalize_excel_text(address);
    const size_t scheme_end = trimmed.find("://");
    if (scheme_end == std::string::npos || scheme_end == 0) return trimmed;
    const std::string_view scheme = std::string_view(trimmed).substr(0, scheme_end);
    for (char c : scheme) {
        // A character that no URL scheme may hold means the "://" belongs to later text, so the
        // address is not taken apart.
        if (!ascii_is_alnum(c) && c != '+' && c != '-' && c != '.') return trimmed;
    }
    const std::string_view rest = std::string_view(trimmed).substr(scheme_end + 3);
    const size_t host_end = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, host_end);
    if (host.empty()) return trimmed;
    std::string_view path = host_end == std::string_view::npos ? std::string_view() : rest.substr(host_end);
    // The rest may begin with the query itself, which leaves an empty path. Only scheme and host
    // are lower-cased, because paths can be case-sensitive: /A.jpg?v=2 becomes /A.jpg.
    path = path.substr(0, path.find_first_of("?#"));
    return ascii_lower(scheme) + "://" + ascii_lower(host) + std::string(path);
}

}  // namespace tessellor
