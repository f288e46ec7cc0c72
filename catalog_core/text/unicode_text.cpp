#include "catalog_core/text/unicode_text.h"

#include "catalog_core/text/ascii_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tessellor::text {

bool is_unicode_space_beyond_ascii(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

icu::UnicodeString to_ustring(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string to_utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

namespace {

// The length of the ASCII run at the start of s, eight bytes at a time.
size_t ascii_prefix(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

}  // namespace

bool is_ascii(std::string_view s) { return ascii_prefix(s) == s.size(); }

std::size_t code_point_count(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

std::string_view code_point_prefix(std::string_view utf8, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) return utf8.substr(0, i);
    }
    return utf8;
}

namespace {

// The length of a sequence by its lead byte; 0 for a byte no sequence starts with.
constexpr auto SEQUENCE_LENGTH = [] {
    struct Table {
        unsigned char of[256];
    } t{};
    for (int c = 0; c < 256; ++c) t.of[c] = c < 0x80 ? 1 : c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
    return t;
}();

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
// Eight bytes are looked at together: an ASCII word is passed over whole, and
// otherwise the ASCII bytes before the first high byte are.
bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* const end = p + s.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t high = word & 0x8080808080808080ULL;
            if (!high) {
                p += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) p += std::countr_zero(high) >> 3;
        }
        const unsigned char c = *p;
        const unsigned length = SEQUENCE_LENGTH.of[c];
        if (length == 1) {
            ++p;
            continue;
        }
        if (length == 0 || end - p < static_cast<std::ptrdiff_t>(length)) return false;
        if (!continuation(p[1])) return false;
        if (length >= 3 && !continuation(p[2])) return false;
        if (length == 4 && !continuation(p[3])) return false;
        if (length == 3 && ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F))) return false;
        if (length == 4 && ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F))) return false;
        p += length;
    }
    return true;
}

std::size_t utf16_length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++units;  // one unit per code point...
        if ((c & 0xF8) == 0xF0) ++units;  // ...and a second for those beyond the BMP
    }
    return units;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u32string to_code_points(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(utf8.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        out.push_back(static_cast<char32_t>(c < 0 ? 0xFFFD : c));
    }
    return out;
}

namespace {

// The full case folding of one code point, in UTF-8.
std::string folded_code_point(UChar32 c) {
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, c);
    UChar folded[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(folded, 8, source, length, U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) ? to_utf8(icu::UnicodeString(folded, n)) : to_utf8(icu::UnicodeString(source, length));
}

// The foldings of the Latin letters beyond ASCII, made once: most catalog
// texts need no other.
constexpr UChar32 LATIN_FOLD_END = 0x250;
const std::string& latin_folding(UChar32 c) {
    static const std::vector<std::string> TABLE = [] {
        std::vector<std::string> table(LATIN_FOLD_END - 0x80);
        for (UChar32 point = 0x80; point < LATIN_FOLD_END; ++point) table[point - 0x80] = folded_code_point(point);
        return table;
    }();
    return TABLE[static_cast<size_t>(c - 0x80)];
}

}  // namespace

// Full case folding maps each character on its own, so a text folds
// character by character.
std::string case_fold(std::string_view utf8) {
    if (is_ascii(utf8)) return ascii_lower(utf8);
    if (!is_valid_utf8(utf8)) {
        icu::UnicodeString s = to_ustring(utf8);
        s.foldCase(U_FOLD_CASE_DEFAULT);
        return to_utf8(s);
    }
    std::string out;
    out.reserve(utf8.size() + 8);
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < n) {
        const uint8_t byte = p[i];
        if (byte < 0x80) {
            out.push_back(ascii_lower(static_cast<char>(byte)));
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < LATIN_FOLD_END) out += latin_folding(c);
        else out += folded_code_point(c);
    }
    return out;
}

std::string valid_utf8(std::string_view utf8) {
    if (is_valid_utf8(utf8)) return std::string(utf8);
    return to_utf8(to_ustring(utf8));
}

namespace {

// The bounds of s without its white space at both ends; s is valid UTF-8.
// Only the white space itself is looked at.
std::string_view trimmed_view(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < n) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(p, next, n, c);
        if (!is_unicode_space(static_cast<char32_t>(c))) break;
        begin = next;
    }
    int32_t end = n;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(p, 0, previous, c);
        if (!is_unicode_space(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

}  // namespace

std::string trim_space(std::string_view utf8) {
    if (is_valid_utf8(utf8)) return std::string(trimmed_view(utf8));
    return std::string(trimmed_view(valid_utf8(utf8)));
}

namespace {

// White space runs made one blank; with `trim`, none at either end.
std::string collapsed(std::string_view utf8, bool trim) {
    std::string repaired;
    if (!is_valid_utf8(utf8)) repaired = valid_utf8(utf8);
    const std::string_view s = repaired.empty() ? utf8 : std::string_view(repaired);
    std::string out;
    out.reserve(s.size());
    bool in_space = false;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c = p[i];
        if (c < 0x80) {
            ++i;
        } else {
            U8_NEXT(p, i, n, c);
        }
        if (is_unicode_space(static_cast<char32_t>(c))) {
            if (!trim && !in_space) out.push_back(' ');
            in_space = true;
            continue;
        }
        if (trim && in_space && !out.empty()) out.push_back(' ');
        in_space = false;
        out.append(s.data() + start, static_cast<size_t>(i - start));
    }
    return out;
}

}  // namespace

std::string collapse_space(std::string_view utf8) { return collapsed(utf8, false); }

// True when the text is valid UTF-8 whose only white space is single
// blanks between other characters: its collapsed and trimmed form is itself.
bool is_collapsed_and_trimmed(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    bool after_blank = true;  // a blank at the start is not allowed
    int32_t i = 0;
    while (i < n) {
        const uint8_t byte = p[i];
        if (byte < 0x80) {
            ++i;
            if (byte == ' ') {
                if (after_blank) return false;
                after_blank = true;
            } else if (byte >= 0x09 && byte <= 0x0D) {
                return false;
            } else {
                after_blank = false;
            }
            continue;
        }
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0 || is_unicode_space_beyond_ascii(static_cast<char32_t>(c))) return false;
        after_blank = false;
    }
    return n == 0 || !after_blank;
}

std::string collapse_and_trim_space(std::string_view utf8) {
    if (is_collapsed_and_trimmed(utf8)) return std::string(utf8);
    return collapsed(utf8, true);
}

std::string first_code_points(std::string_view utf8, std::size_t limit) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (seen == limit) return std::string(utf8.substr(0, i));
        ++seen;
    }
    return std::string(utf8);
}

}  // namespace tessellor::text
