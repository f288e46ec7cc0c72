/*
 * Brings typed text and stored HTML to one comparable form. HTML is first reduced to its visible
 * text and then takes the same path as typed text, so the two results can be compared directly.
 */
#include "catalog_core/text/description_text.h"

#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {

namespace {

constexpr std::string_view NO_BREAK_SPACE = "\xC2\xA0";

std::string with_plain_spaces(std::string text) {
    for (std::size_t at = text.find(NO_BREAK_SPACE); at != std::string::npos; at = text.find(NO_BREAK_SPACE, at)) {
        text.replace(at, NO_BREAK_SPACE.size(), " ");
    }
    return text;
}

}  // namespace

std::string description_box_text(std::string_view typed) {
    const std::string valid = with_plain_spaces(text::valid_utf8(typed));
    std::string out;
    std::size_t start = 0;
    while (start <= valid.size()) {
        std::size_t end = valid.find_first_of("\r\n", start);
        // CRLF is cut at both characters; the empty piece between them is dropped below, so "a\r\n
        // b" gives "a\nb".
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

// A round trip decides: "<p>a</p>" comes back unchanged and gives true, while "<b>a</b>" comes
// back as "<p>a</p>" and gives false.
bool description_is_simple_html(std::string_view html) {
    return text_to_simple_html(plain_text_from_html(html)) == html;
}

}  // namespace tessellor
