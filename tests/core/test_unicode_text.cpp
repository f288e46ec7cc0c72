// The small Unicode helpers: UTF-8 validity (with its ASCII fast path),
// UTF-16 length and case folding.
#include "catalog_core/text/unicode_text.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tessellor {
namespace {

TEST(UnicodeText, Utf8ValidityAtEveryLengthAndBoundary) {
    const std::string long_ascii(21, 'a');
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {long_ascii, true},
        {long_ascii + "ç" + long_ascii, true},      // a two-byte letter after and before full ASCII words
        {"İstanbul € 😀", true},                     // two, three and four bytes
        {"\xED\x9F\xBF", true},                      // U+D7FF, the last before the surrogates
        {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF
        {long_ascii + "\x80", false},                // a lone continuation byte
        {"ab\xC3", false},                           // cut at the end
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"\xC0\xAF", false},                         // overlong
        {"\xE0\x80\xAF", false},
        {"\xF0\x80\x80\xAF", false},
        {"\xED\xA0\x80", false},                     // a surrogate
        {"\xF4\x90\x80\x80", false},                 // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xC3\x28", false},                         // a lead byte without its continuation
        {"abcde\xE2\x82\xAC" "fgh", true},            // a sequence across the end of an eight-byte word
        {"abcdefg\xF0\x9F\x98\x80", true},
        {"abcdef\xC3\x28" "xyz12345", false},          // the bad byte in the middle of a word
        {"abcdefg\xED\xA0\x80" "1234567", false},
        {"çaşıöğüİ iş güç ılık öğle şişe çiçek", true},  // high bytes in nearly every word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
        if (!c.valid) {
            EXPECT_TRUE(text::is_valid_utf8(text::valid_utf8(c.bytes)));
        }
    }
    EXPECT_TRUE(text::is_ascii(long_ascii));
    EXPECT_FALSE(text::is_ascii(long_ascii + "ı"));
}

TEST(UnicodeText, Utf16LengthAndCaseFolding) {
    EXPECT_EQ(text::utf16_length(""), 0u);
    EXPECT_EQ(text::utf16_length("ağ€"), 3u);
    EXPECT_EQ(text::utf16_length("😀x"), 3u);  // beyond the BMP: two units
    EXPECT_EQ(text::case_fold("Koleksiyon ADI"), "koleksiyon adi");
    EXPECT_EQ(text::case_fold("Straße"), "strasse");
}

TEST(UnicodeText, PrefixOfSomeCodePoints) {
    const std::tuple<const char*, std::size_t, const char*> cases[] = {
        {"", 3, ""}, {"abc", 0, ""}, {"abc", 2, "ab"}, {"abc", 9, "abc"},
        {"ağaç", 2, "ağ"}, {"ağaç", 3, "ağa"}, {"😀😀x", 1, "😀"}, {"e\u0301x", 1, "e"},
    };
    for (const auto& [text, count, prefix] : cases) EXPECT_EQ(text::code_point_prefix(text, count), prefix) << text << count;
}

}  // namespace
}  // namespace tessellor
