#pragma once
// Small Unicode helpers shared by the text normalisers and the lookup: valid
// UTF-8, Unicode white space and trimming.

#include <cstddef>
#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace tessellor::text {

// Unicode white space (the White_Space property: space, tab, line breaks,
// form feed, no-break space and the other space separators). Zero-width
// characters are not white space.
bool is_unicode_space_beyond_ascii(char32_t c);
inline bool is_unicode_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return is_unicode_space_beyond_ascii(c);
}

// UTF-8 in and out of ICU strings; invalid bytes become U+FFFD.
icu::UnicodeString to_ustring(std::string_view utf8);
std::string to_utf8(const icu::UnicodeString& s);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view utf8);
bool is_ascii(std::string_view s);
// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view s);

// The number of characters (Unicode code points, not bytes or UTF-16 units)
// of valid UTF-8; an emoji of one code point counts once.
std::size_t code_point_count(std::string_view utf8);
// The first count code points of valid UTF-8 (the whole text when shorter).
std::string_view code_point_prefix(std::string_view utf8, std::size_t count);
// The number of UTF-16 code units: the length a spreadsheet counts.
std::size_t utf16_length(std::string_view utf8);
// Appends the code point (at most U+10FFFF) as UTF-8.
void append_utf8(std::string& out, char32_t c);

// The first `limit` code points of UTF-8 text.
std::string first_code_points(std::string_view utf8, std::size_t limit);

// The code points of UTF-8 text (an invalid byte gives U+FFFD).
std::u32string to_code_points(std::string_view utf8);
// Full Unicode case folding (ASCII directly, the rest through ICU).
std::string case_fold(std::string_view utf8);

// White space trimmed at both ends.
std::string trim_space(std::string_view utf8);
// Every run of white space replaced by one space (not trimmed).
std::string collapse_space(std::string_view utf8);
// collapse_space and trim_space in one pass.
std::string collapse_and_trim_space(std::string_view utf8);

}  // namespace tessellor::text
