// The fast paths of the shared text forms give what the plain Unicode steps
// give: case folding character by character, white space collapsed and
// trimmed in one pass, and the group key of ASCII text.
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// The reference result: the whole text goes through ICU's full default folding, which can lengthen
// it, as when ß becomes ss.
std::string icu_fold(std::string_view text) {
    icu::UnicodeString s = text::to_ustring(text);
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return text::to_utf8(s);
}

std::string utf8_of(UChar32 c) { return text::to_utf8(icu::UnicodeString(c)); }

TEST(TextFolding, CaseFoldingOfEveryCharacterMatchesTheWholeTextFolding) {
    std::string all;
    for (UChar32 c = 0x80; c < 0x30000; ++c) {
        // Surrogates are halves of UTF-16 pairs, not characters, and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string one = utf8_of(c);
        ASSERT_EQ(text::case_fold(one), icu_fold(one)) << "U+" << std::hex << c;
        // The joined text shows that folding does not depend on neighbours or on where a character
        // stands.
        if (c < 0x3000) all += one;
    }
    EXPECT_EQ(text::case_fold(all), icu_fold(all));
    // Covers one letter folding to several, four-byte characters, and a sigma at the end of a
    // word, which folds to the ordinary small sigma.
    for (const char* mixed : {"İSTANBUL ılık Işık", "Straße ẞ ǅ ﬁ", "ÇAĞRI Öğün ŞEKER", "Ünlü 𐐀𐐁 ΣΑΣ"}) {
        EXPECT_EQ(text::case_fold(mixed), icu_fold(mixed)) << mixed;
    }
    // The literal is split because B is a hex digit and would otherwise be read as part of \xff.
    // The last byte starts a sequence that never ends.
    const std::string invalid = "A\xff" "B\xc3";
    EXPECT_EQ(text::case_fold(invalid), icu_fold(invalid));
}

TEST(TextFolding, CollapseAndTrimInOnePassMatchesTheTwoSteps) {
    const char* const cases[] = {
        "", " ", "a", " a", "a ", "a  b", "a\tb", "a \n b", "\xc2\xa0" "a\xc2\xa0", "a\xe3\x80\x80" "b",
        "Çanta Seti", "Çanta  Seti ", "x\xff y", " \xe2\x80\x8a ", "a\xe2\x80\x8b" "b", "a b c",
    };
    for (const char* input : cases) {
        EXPECT_EQ(text::collapse_and_trim_space(input), text::trim_space(text::collapse_space(input))) << input;
    }
}

TEST(TextFolding, GroupKeyOfAsciiTextMatchesTheUnicodeSteps) {
    std::string ascii;
    // Takes the 94 printable characters from ! to ~. Space and control characters stay out, so
    // white space handling plays no part in the comparison.
    for (char c = 0x21; c < 0x7F; ++c) ascii.push_back(c);
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns the normalizer instance, so it must not be deleted. Normalization runs before
    // folding.
    icu::UnicodeString nfkc = icu::Normalizer2::getNFKCInstance(status)->normalize(text::to_ustring(ascii), status);
    ASSERT_TRUE(U_SUCCESS(status));
    nfkc.foldCase(U_FOLD_CASE_DEFAULT);
    EXPECT_EQ(canonical_key(std::string_view(ascii)), text::to_utf8(nfkc));
}

}  // namespace
}  // namespace tessellor
