#include "catalog_core/text/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessellor::text {

bool is_unicode_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

icu::UnicodeString to_ustring(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string to_utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool is_ascii(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80) return false;
    }
    return true;
}

std::size_t code_point_count(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

namespace {

// Calls fn(begin, end, code point) for every code point of valid UTF-8.
template <class Fn>
void for_each_code_point(std::string_view s, Fn&& fn) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        fn(start, i, static_cast<char32_t>(c < 0 ? 0xFFFD : c));
    }
}

}  // namespace

std::string valid_utf8(std::string_view utf8) {
    if (is_ascii(utf8) || is_valid_utf8(utf8)) return std::string(utf8);
    return to_utf8(to_ustring(utf8));
}

std::string trim_space(std::string_view utf8) {
    const std::string s = valid_utf8(utf8);
    size_t first = std::string::npos;
    size_t last_end = 0;
    for_each_code_point(s, [&](int32_t b, int32_t e, char32_t c) {
        if (is_unicode_space(c)) return;
        if (first == std::string::npos) first = static_cast<size_t>(b);
        last_end = static_cast<size_t>(e);
    });
    if (first == std::string::npos) return {};
    return s.substr(first, last_end - first);
}

std::string collapse_space(std::string_view utf8) {
    const std::string s = valid_utf8(utf8);
    std::string out;
    out.reserve(s.size());
    bool in_space = false;
    for_each_code_point(s, [&](int32_t b, int32_t e, char32_t c) {
        if (is_unicode_space(c)) {
            if (!in_space) out.push_back(' ');
            in_space = true;
            return;
        }
        in_space = false;
        out.append(s, static_cast<size_t>(b), static_cast<size_t>(e - b));
    });
    return out;
}

}  // namespace tessellor::text
