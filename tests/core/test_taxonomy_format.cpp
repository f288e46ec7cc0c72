// The categories.txt parser: release comments, category lines, damaged lines.
#include "catalog_core/taxonomy/categories_text.h"
#include "tests/support/taxonomy_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Feeds hand-written text to parse_categories_text and compares the version and the category list
// it returns. Each call gets its whole input as an argument, so the tests share no state and can
// run in any order. Damaged input is expected to shorten the list or leave the version "unknown",
// not to raise an error.
constexpr const char* GID = "gid://shopify/TaxonomyCategory/";

// Writes a well-formed line; the damaged ones are spelled out by hand where they are used.
std::string line(const std::string& suffix, const std::string& name) { return GID + suffix + " : " + name + "\n"; }

TEST(CategoriesText, ReleaseCommentGivesTheVersion) {
    // All v's in front are dropped before one is added, so "2026-05", "v2026-05" and "vv2026-05"
    // give the same version. When several comments name a release, the last one with a name
    // counts.
    const struct {
        const char* text;
        const char* version;
    } cases[] = {
        {"# Shopify Product Taxonomy - Categories: 2026-05\n", "v2026-05"},
        {"# Categories: v2026-05\n", "v2026-05"},
        {"# Categories: vv2026-05\n", "v2026-05"},
        {"#Categories:   2025-01  \n", "v2025-01"},
        {"# Categories: 2024-01\n# Categories: 2026-05\n", "v2026-05"},
        {"# Categories: 2026-05\n# Categories:\n", "v2026-05"},  // an empty name does not replace
        {"# Categories: a: b\n", "va: b"},                       // the text after the first mark
        {"# categories: 2026-05\n", "unknown"},                  // the mark is case-sensitive
        {"# Format: {GID} : {Name}\n", "unknown"},
        {"", "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_categories_text(c.text).version, c.version) << c.text;
    }
}

TEST(CategoriesText, KeepsGoodLinesAndSkipsDamagedOnes) {
    // Twelve lines go in and four come out. A bad line costs only itself: the lines after it are
    // still read.
    const std::string text = line("aa", "Apparel") +                     // kept
                             std::string(GID) + "aa-1:Apparel > Clothing\n" +  // no blanks: kept
                             std::string(GID) + "aa bb : Spaced id\n" +      // id with a space
                             std::string(GID) + "aa-2 :   \n" +              // nothing after the colon
                             std::string(GID) + " : No suffix\n" +           // empty suffix
                             std::string(GID) + "aa.3 : Dotted id\n" +       // character outside the set
                             "gid://shopify/Product/1 : Wrong kind\n" +
                             "Apparel > Loose line\n" +
                             std::string(GID) + "aa-4 Missing colon\n" +
                             std::string(GID) + "aa-5 : Time: 10:30 > Clocks\n" +  // name keeps its colons
                             line("aa", "Second name of aa") +                   // repeated id: first wins
                             "   \t  " + line("hg_1", "Indented  name  ");
    const CategoriesText parsed = parse_categories_text(text);
    // The kept lines stay in file order. The name is trimmed at both ends, but the double blank
    // inside "Indented  name" stays, and the id's underscore is allowed where a dot is not.
    const std::vector<TaxonomyCategory> expected = {
        {std::string(GID) + "aa", "Apparel"},
        {std::string(GID) + "aa-1", "Apparel > Clothing"},
        {std::string(GID) + "aa-5", "Time: 10:30 > Clocks"},
        {std::string(GID) + "hg_1", "Indented  name"},
    };
    EXPECT_EQ(parsed.categories, expected);
}

TEST(CategoriesText, AcceptsEveryLineEndAndALeadingByteOrderMark) {
    // One text with all three line ends, and a last line that has none.
    const std::string body = std::string(GID) + "a : One\r\n" + GID + "b : Two\r" + GID + "c : Three\n" + GID + "d : Four";
    // The mark's three bytes stand directly before the first id. If they were left there, that
    // line would not begin with the id prefix and "One" would be lost.
    for (const std::string& text : {body, "\xEF\xBB\xBF" + body}) {
        const CategoriesText parsed = parse_categories_text(text);
        // Stops the test on a wrong count, as the indexes below would otherwise reach past the
        // end.
        ASSERT_EQ(parsed.categories.size(), 4u);
        EXPECT_EQ(parsed.categories[0].name, "One");
        EXPECT_EQ(parsed.categories[1].name, "Two");
        EXPECT_EQ(parsed.categories[3].name, "Four");
    }
}

// Both languages hold the same number of categories with the same first and last id; the id prefix
// is not translated.
TEST(CategoriesText, ReadsTheFixtureFilesInFileOrder) {
    for (const char* code : {"en", "tr"}) {
        const CategoriesText parsed = parse_categories_text(testing::taxonomy_fixture_text(code));
        EXPECT_EQ(parsed.version, "v2026-05");
        ASSERT_EQ(parsed.categories.size(), 21u);
        EXPECT_EQ(parsed.categories.front().id, std::string(GID) + "aa");
        EXPECT_EQ(parsed.categories.back().id, std::string(GID) + "os-4-5");
    }
}

}  // namespace
}  // namespace tessellor
