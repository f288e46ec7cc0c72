/*
 * Builds a mailto link from an address and two free texts, each encoded byte by byte so that it
 * cannot break the query part.
 */
#include "catalog_core/links/mail_link.h"

namespace tessellor {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the largest result, so the string never regrows.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // The cast keeps bytes above 0x7F from being negative, which would break the table index:
        // 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0x0F]);
        }
    }
    return out;
}

std::string mailto_address(std::string_view address, std::string_view subject, std::string_view body) {
    std::string out = "mailto:";
    out += address;
    out += "?subject=";
    out += percent_encode(subject);
    out += "&body=";
    out += percent_encode(body);
    return out;
}

}  // namespace tessellor
