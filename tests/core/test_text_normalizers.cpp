/*
 * Checks the functions that turn cell values, labels and HTML into plain text, lookup keys, URL
 * handles and simple markup. Most tests pass a table of inputs and expected results to expect_all.
 * The HTML tests also compare the tag stripping with regular expressions over generated strings,
 * and run text to HTML and back. Invalid UTF-8 is covered at the end.
 */
#include "catalog_core/text/html_entities.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/pcre2_pattern.h"
#include "catalog_core/text/unicode_text.h"

// Must stand before pcre2.h, which uses it to choose the 8-bit function and type names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tessellor {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

// Uses EXPECT, so one wrong row does not hide the rows after it; the input is printed to tell them
// apart.
void expect_all(const std::function<std::string(std::string_view)>& fn, std::initializer_list<Case> cases) {
    for (const auto& c : cases) EXPECT_EQ(fn(c.input), c.expected) << "input: [" << c.input << "]";
}

TEST(NormalizeExcelText, ValuesOfEveryKind) {
    EXPECT_EQ(normalize_excel_text(nullptr), "");
    // Numbers come out as Python's str() prints them: a double keeps its .0 where an integer has
    // none, 1e16 switches to exponent form, and small exponents have two digits.
    EXPECT_EQ(normalize_excel_text(12.0), "12.0");
    EXPECT_EQ(normalize_excel_text(12), "12");
    EXPECT_EQ(normalize_excel_text(-7LL), "-7");
    EXPECT_EQ(normalize_excel_text(0.1), "0.1");
    EXPECT_EQ(normalize_excel_text(1e16), "1e+16");
    EXPECT_EQ(normalize_excel_text(0.00001), "1e-05");
    EXPECT_EQ(normalize_excel_text(true), "True");
    EXPECT_EQ(normalize_excel_text(false), "False");
    EXPECT_EQ(normalize_excel_text(DateTimeValue{2024, 3, 5, 7, 8, 9, 0}), "2024-03-05 07:08:09");
    // The last field is microseconds, padded to six digits, so 120 gives .000120. When it is zero,
    // as in the line above, the fraction is left out.
    EXPECT_EQ(normalize_excel_text(DateTimeValue{2024, 3, 5, 7, 8, 9, 120}), "2024-03-05 07:08:09.000120");
    EXPECT_EQ(normalize_excel_text("\u00a0 Ürün \t\n"), "Ürün");
    EXPECT_EQ(normalize_excel_text("\u200bx\u200b"), "\u200bx\u200b");  // zero-width is not white space
    EXPECT_EQ(normalize_excel_text(boost::json::value(nullptr)), "");
    EXPECT_EQ(normalize_excel_text(boost::json::value(3.0)), "3.0");
    EXPECT_EQ(normalize_excel_text(boost::json::value(" a ")), "a");
    EXPECT_EQ(normalize_excel_text(boost::json::value(true)), "True");
}

TEST(CleanVisibleText, CollapsesUnicodeWhiteSpace) {
    expect_all([](std::string_view s) { return clean_visible_text(s); }, {
        {"  a \t\n b\u00a0c  ", "a b c"},
        {"Çok\u2003 Güzel\r\nÜrün", "Çok Güzel Ürün"},
        {"\u3000", ""},
        {"", ""},
    });
}

// Accents and compatibility forms are reduced, so the fi ligature becomes two letters and ²
// becomes 2. Æ, ø and ß do not decompose and stay, so the result is not guaranteed to be ASCII.
// The ends are trimmed.
TEST(AsciiFold, FoldsTurkishAndAccentsKeepingCase) {
    expect_all([](std::string_view s) { return ascii_fold(s); }, {
        {"Şükrü Öztürk", "Sukru Ozturk"},
        {"\ufb01le", "file"},
        {"Ærø", "Ærø"},
        {"İĞÇ ığç", "IGC igc"},
        {"Café ｆｕｌｌ x²", "Cafe full x2"},
        {"  Straße  ", "Straße"},
    });
    EXPECT_EQ(ascii_fold(boost::json::value(2.5)), "2.5");
}

// Case folding goes further than ascii_fold: ß, which ascii_fold keeps, becomes ss here. Dotted
// and dotless i end up the same, so "ılık" and "ILIK" share one key.
TEST(ChoiceKey, FoldsCollapsesAndCaseFolds) {
    expect_all([](std::string_view s) { return choice_key(s); }, {
        {"  Ürün   Tipi  ", "urun tipi"},
        {"İSTANBUL", "istanbul"},
        {"ılık", "ilik"},
        {"ILIK", "ilik"},
        {"Straße", "strasse"},
        {"A,\tB", "a, b"},
    });
}

// A run of characters other than ASCII letters and digits becomes one hyphen, with none left at
// the ends, so "---" gives an empty handle that callers must expect. ß counts as such a character:
// "Straße 5" gives "stra-e-5", unlike in choice_key.
TEST(SlugifyHandle, BuildsUrlHandles) {
    expect_all([](std::string_view s) { return slugify_handle(s); }, {
        {"Çiçek & Bahçe Ürünleri", "cicek-bahce-urunleri"},
        {"İç Giyim", "ic-giyim"},
        {"  Kadın/Erkek__Çanta!!  ", "kadin-erkek-canta"},
        {"Straße 5", "stra-e-5"},
        {"---", ""},
        {"ÀÉÎ-42-ÕÜ", "aei-42-ou"},
    });
    EXPECT_EQ(slugify_handle(7), "7");
}

// Other characters vanish without a separator, so "İç Giyim" becomes "icgiyim". ß is folded to ss
// before the filter, while Ω has no ASCII form and is dropped.
TEST(NormalizeLabel, KeepsOnlyAsciiLettersAndDigits) {
    expect_all(normalize_label, {
        {"Ürün-Tipi (2)", "uruntipi2"},
        {"IŞIK", "isik"},
        {"Café", "cafe"},
        {"İç Giyim", "icgiyim"},
        {"Straße", "strasse"},
        {"Ωmega", "mega"},
        {"", ""},
    });
}

// References are decoded after the tags are gone, so "&lt;b&gt;" survives as visible text. A br
// with attributes is no line break, just a tag to remove. A newline already in the source adds to
// the one from the paragraph end, which is why "</p>\n<p>" gives two.
TEST(PlainTextFromHtml, TagsBreaksAndReferences) {
    expect_all(plain_text_from_html, {
        {"<p>Bir</p><p>İki &amp; Üç</p>", "Bir\nİki & Üç"},
        {"A<br/>B", "A\nB"},
        {"A< BR >B", "A\nB"},
        {"A<br class=\"x\">B", "AB"},
        {"<p>Bir</p>\n<p>İki</p>", "Bir\n\nİki"},
        {"&lt;b&gt;kalın&lt;/b&gt;", "<b>kalın</b>"},
        {"  <div> x </div>  ", "x"},
        {"a < b", "a < b"},
        {"A<\u00a0bR\u2003/>B", "A\nB"},      // Unicode blanks inside a line break
        {"A</ P >B<br/ >C", "A\nBC"},           // a blank before the slash is no line break
        {"A< /p>B", "AB"},                      // nor one between < and / a paragraph end
        {"<<br>p>x", "x"},                      // the break first, then the tag around it
        {"a<>b<", "a<>b<"},
        {"a <b>c</b", "a c</b"},
    });
}

// The tag rules against the patterns they stand for, applied one after the
// other as regular expressions over every short mix of the characters that
// matter.
TEST(PlainTextFromHtml, AgreesWithTheTagPatterns) {
    const text::Pcre2Pattern line_break{R"(<\s*br\s*/?>)", PCRE2_CASELESS};
    const text::Pcre2Pattern paragraph_end{R"(</\s*p\s*>)", PCRE2_CASELESS};
    const text::Pcre2Pattern any_tag{R"(<[^>]+>)"};
    // The order matters. For "<<br>p>x" the break step leaves "<", a newline and "p>x", and the
    // tag step then removes all but "x". Run first, the tag step would match "<<br>" and leave
    // "p>x".
    const auto reference = [&](const std::string& html) {
        std::string s = line_break.replace_all(html, "\n");
        s = paragraph_end.replace_all(s, "\n");
        s = any_tag.replace_all(s, "");
        return text::trim_space(text::decode_html_references(s));
    };
    const std::vector<std::string> pieces{"<", ">", "/", "b", "R", "p", "P", " ", "\u00a0", "x", "&amp;", "ş"};
    std::vector<std::string> inputs{""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const auto& prefix : inputs) {
            // Skips prefixes already extended in earlier rounds. The size is in bytes, so a short
            // prefix with a multi-byte piece passes again: round 3 extends the 144 pairs and also
            // the three single pieces longer than one byte. This repeats some inputs but misses
            // none, since a mix of n pieces has at least n bytes.
            if (static_cast<int>(prefix.size()) < length - 1) continue;
            for (const auto& piece : pieces) longer.push_back(prefix + piece);
        }
        inputs.insert(inputs.end(), longer.begin(), longer.end());
        // Checked after a round has been added, so a round that crosses the limit is still tested
        // in full.
        if (inputs.size() > 300000) break;
    }
    // ASSERT stops at the first difference; with this many inputs, one broken rule could otherwise
    // print thousands of failures.
    for (const auto& html : inputs) ASSERT_EQ(plain_text_from_html(html), reference(html)) << "[" << html << "]";
}

// The longest known name wins, so "&notin;" is one symbol while "&notit;" falls back to "&not".
// Zero, surrogates and numbers above 0x10FFFF become U+FFFD; 1114112 is the first one too high,
// and the twenty-digit number would overflow 64 bits, so the parser has to cope with that.
TEST(HtmlReferences, FollowHtml5Rules) {
    expect_all(text::decode_html_references, {
        {"&amp;&AMP;&lt;&gt;&quot;&apos;", "&&<>\"'"},
        {"&copy 2024", "© 2024"},                  // legacy name without semicolon
        {"&notit;", "¬it;"},                       // longest legacy prefix
        {"&notin;", "∉"},
        {"&NotEqualTilde;", "\u2242\u0338"},        // two code points
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#128;&#x9F;", "€Ÿ"},                    // Windows-1252 range
        {"&#0;&#xD800;&#1114112;&#99999999999999999999;", "\ufffd\ufffd\ufffd\ufffd"},
        {"&#; &#x; &unknown; & a", "&#; &#x; &unknown; & a"},
        {"&ouml", "ö"},
    });
}

// Lines are trimmed and blank ones dropped, so text of nothing but spaces gives no paragraph at
// all.
TEST(TextToSimpleHtml, OneEscapedParagraphPerLine) {
    expect_all(text_to_simple_html, {
        {"Bir\r\n\n İki & <Üç> ", "<p>Bir</p><p>İki &amp; &lt;Üç&gt;</p>"},
        {"   ", ""},
        {"a'b\"c", "<p>a&#x27;b&quot;c</p>"},
        {"", ""},
    });
}

// Blank lines and outer spaces are lost on the way, but double spaces inside a line stay. A typed
// "&amp;" comes back unchanged because it is escaped once and decoded once.
TEST(HtmlRoundTrip, EditedTextComesBackAsTrimmedLines) {
    expect_all([](std::string_view s) { return plain_text_from_html(text_to_simple_html(s)); }, {
        {"Bir\n\n  İki & <Üç>\r\n", "Bir\nİki & <Üç>"},
        {"a'\"b", "a'\"b"},
        {"\n\n", ""},
        {"&amp; tek  satır", "&amp; tek  satır"},
    });
}

// Each of the two bad bytes becomes its own U+FFFD, and the space after \xc3 is not swallowed. In
// the handle, both marks and the space form one run and so one hyphen; the label drops them.
TEST(Normalizers, InvalidUtf8NeverBreaks) {
    const std::string bad = "a\xff\xc3 b";
    EXPECT_EQ(clean_visible_text(bad), "a\ufffd\ufffd b");
    EXPECT_EQ(slugify_handle(bad), "a-b");
    EXPECT_EQ(normalize_label(bad), "ab");
    EXPECT_EQ(plain_text_from_html("<p>\xff</p>"), "\ufffd");
}

}  // namespace
}  // namespace tessellor
