/*
 * Reads display values out of a store image's JSON and gives missing data one fixed form: 0 for a
 * size, "?" in its text, an empty string for a status or extension. The readiness test builds on
 * the status lookup, and the extension match on the extension reader.
 */
#include "catalog_core/media/media_fields.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/ascii_text.h"

namespace tessellor {

namespace {

std::string joined(const json::array& values, std::string_view separator) {
    std::string out;
    // A flag rather than a test for empty output, so an empty first value still gets its separator
    // and the positions stay aligned.
    bool first = true;
    for (const auto& value : values) {
        if (!first) out += separator;
        out += json::text_of(value);
        first = false;
    }
    return out;
}

std::int64_t pixel_size(const MediaIndexItem& image, std::string_view key) {
    const auto* value = json::find(json::get_object(image, "image"), key);
    if (!value || value->is_null()) return 0;
    // Negative sizes become 0 too, so callers have a single value for an unknown size.
    const std::int64_t size = json::int_of(*value, 0);
    return size > 0 ? size : 0;
}

}  // namespace

std::string media_joined_titles(const MediaIndexItem& image) {
    return joined(json::get_array(image, "product_titles"), " | ");
}

std::string media_joined_product_ids(const MediaIndexItem& image) {
    return joined(json::get_array(image, "product_ids"), ", ");
}

std::string media_file_status(const MediaIndexItem& image) {
    std::string status = json::get_string(image, "fileStatus");
    return status.empty() ? json::get_string(image, "status") : status;
}

bool media_is_ready(const MediaIndexItem& image) { return media_file_status(image) == "READY"; }

std::int64_t media_pixel_width(const MediaIndexItem& image) { return pixel_size(image, "width"); }
std::int64_t media_pixel_height(const MediaIndexItem& image) { return pixel_size(image, "height"); }

std::string media_size_text(std::int64_t width, std::int64_t height) {
    // A width of 800 with no height reads "800×?".
    const auto part = [](std::int64_t v) { return v > 0 ? std::to_string(v) : std::string("?"); };
    return part(width) + "×" + part(height);
}

std::string media_size_text(const MediaIndexItem& image) {
    return media_size_text(media_pixel_width(image), media_pixel_height(image));
}

std::string media_name_extension(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("/\\");
    // Leading dots go before the last dot is sought, so "pics/.shot.PNG" becomes "shot.PNG" and
    // gives ".PNG", while ".jpg" becomes "jpg" and gives nothing.
    std::string_view segment = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    while (!segment.empty() && segment.front() == '.') segment.remove_prefix(1);
    const std::size_t dot = segment.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(segment.substr(dot));
}

bool media_extensions_match(std::string_view old_name, std::string_view new_name) {
    // Two names without an extension match as well, since both sides are empty.
    return ascii_lower(media_name_extension(old_name)) == ascii_lower(media_name_extension(new_name));
}

}  // namespace tessellor
