/*
 * Reads fields out of catalog records and turns products into an index of their images. The
 * helpers go through nested_nodes, so they accept a nested list in either of its two shapes.
 * MediaIndexBuilder takes products one by one, merges images that share an id and notes the
 * products each was met in; build_media_index is a loop over it.
 */
#include "catalog_core/catalog/catalog_records.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/unicode_text.h"

#include <unordered_map>

namespace tessellor {
namespace {

// The value of one hex digit in either case, -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX pairs and keeps a percent sign without two hex digits as it stands, so "50%" stays
// "50%".
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_digit(text[i + 1]);
            const int lo = hex_digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    // Checked only after the whole text is decoded, since one character may span several escapes:
    // ü arrives as %C3%BC.
    return text::valid_utf8(out);
}

// The path of a URL: scheme, host, query and fragment split off.
std::string_view url_path(std::string_view url) {
    // The query goes first, so a "://" inside it is not taken for the end of the scheme.
    if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos) url = url.substr(0, cut);
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        const auto slash = url.find('/');
        // A URL with a host but no path gives nothing, so the host never passes for a file name.
        return slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    }
    return url;
}

}  // namespace

const json::array& nested_nodes(const json::object& record, std::string_view key) {
    // Shared by all calls, so a reference can be returned for a missing list too. Otherwise the
    // result points into the record and lives no longer than it.
    static const json::array empty;
    const auto* v = json::find(record, key);
    if (!v) return empty;
    if (v->is_array()) return v->get_array();
    if (v->is_object()) return json::get_array(v->get_object(), "nodes");
    return empty;
}

namespace {

bool is_media_image(const json::value& node) {
    return node.is_object() && !node.get_object().empty() && !json::get_string(node.get_object(), "id").empty();
}

}  // namespace

std::vector<json::object> product_media_images(const ProductRecord& product) {
    std::vector<json::object> out;
    for (const auto& node : nested_nodes(product, "media")) {
        if (is_media_image(node)) out.push_back(node.get_object());
    }
    return out;
}

bool product_has_media_image(const ProductRecord& product) {
    for (const auto& node : nested_nodes(product, "media")) {
        if (node.is_object() && !json::get_string(node.get_object(), "id").empty()) return true;
    }
    return false;
}

std::int64_t product_media_count(const ProductRecord& product) {
    const auto* count = json::find(json::get_object(product, "mediaCount"), "count");
    // Used as the fallback of the conversion, to tell a count that does not convert from a real 0.
    constexpr std::int64_t NOT_A_NUMBER = INT64_MIN;
    if (count && !count->is_null()) {
        const std::int64_t n = json::int_of(*count, NOT_A_NUMBER);
        if (n != NOT_A_NUMBER) return n;
    }
    std::int64_t images = 0;
    for (const auto& node : nested_nodes(product, "media")) images += is_media_image(node);
    return images;
}

std::int64_t record_count_of(const json::object& record, std::string_view connection_key) {
    const auto* count = json::find(json::get_object(record, connection_key), "count");
    return count ? json::int_of(*count, 0) : 0;
}

std::string media_filename(const json::object& image_node) {
    return _filename_from_url(json::get_string(json::get_object(image_node, "image"), "url"));
}

std::string _filename_from_url(std::string_view url) {
    if (url.empty()) return {};
    std::string_view path = url_path(url);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string_view segment = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    // Cut before decoding, so a semicolon written as %3B stays in the name.
    if (const auto semi = segment.find(';'); semi != std::string_view::npos) segment = segment.substr(0, semi);
    return text::trim_space(percent_decode(segment));
}

void MediaIndexBuilder::add(const ProductRecord& product) {
    const std::string product_id = json::get_string(product, "id");
    const std::string product_title = json::get_string(product, "title");
    for (const auto& node : nested_nodes(product, "media")) {
        if (!node.is_object() || node.get_object().empty()) continue;
        const std::string image_id = json::get_string(node.get_object(), "id");
        if (image_id.empty()) continue;
        // The position stored is the one the new item gets from the push_back below, so the two
        // must stay together. It is an index because the vector may move its items as it grows.
        auto [it, fresh] = position_.try_emplace(image_id, items_.size());
        if (fresh) {
            MediaIndexItem item(node.get_object(), storage_);
            item["product_ids"] = json::array(storage_);
            item["product_titles"] = json::array(storage_);
            item["filename"] = media_filename(node.get_object());
            items_.push_back(std::move(item));
        }
        MediaIndexItem& item = items_[it->second];
        // Both lists grow together, which keeps them parallel: entry i of each belongs to the same
        // product. The image's other fields come from the first product that had it.
        item["product_ids"].get_array().emplace_back(product_id);
        item["product_titles"].get_array().emplace_back(product_title);
    }
}

std::vector<MediaIndexItem> MediaIndexBuilder::take() {
    // The positions refer to the items handed out, so they go with them and the builder can start
    // afresh.
    position_.clear();
    return std::move(items_);
}

std::vector<MediaIndexItem> build_media_index(const std::vector<ProductRecord>& products) {
    MediaIndexBuilder builder;
    for (const auto& product : products) builder.add(product);
    return builder.take();
}

}  // namespace tessellor
