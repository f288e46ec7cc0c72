// The simple rule text of the collection workbook both ways: the lines of the
// Part's examples, values that hold relation words or ";", field texts that
// name no rule column, every column and relation round trip in Turkish and
// English, and a text written in one language read in the other.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/collections/collection_rule_text.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::line;
using testing::object_from;

// The interface language is shared state that outlives a test, so TearDown returns to Turkish for
// whatever runs next.
class RuleText : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, GetParam()); }
    void TearDown() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

// Rules are compared as one line of JSON text, so the order of the keys column, relation,
// condition is checked along with their values.
std::string parsed(std::string_view text) { return line(parse_simple_rule_line(text)); }

// Gives the message of the refusal, or "(read)" when the line was accepted. An exception of
// another type is not caught and fails the test.
std::string refusal(std::string_view text) {
    try {
        parse_simple_rule_line(text);
    } catch (const ShopifyError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(RuleTextLines, TheExamplesAndTheValuesThatHoldRelationWords) {
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    // The first relation after the field decides, and the rest is value: "Etiket = yeni var" keeps
    // "var" as text, and "Kırmızı = XL" keeps its second sign. Field names match regardless of
    // case, Turkish letters and runs of blanks, and raw column keys work too. Around a quoted
    // value the outer quotes go and a doubled quote becomes one, so """VIP""" is read as "VIP"
    // with its quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"Fiyat != 100", R"({"column": "VARIANT_PRICE", "relation": "NOT_EQUALS", "condition": "100"})"},
        {"Başlık İÇERİR Jel", R"({"column": "TITLE", "relation": "CONTAINS", "condition": "Jel"})"},
        {"Etiket var", R"({"column": "TAG", "relation": "IS_SET", "condition": ""})"},
        {"Başlık içerir var", R"({"column": "TITLE", "relation": "CONTAINS", "condition": "var"})"},
        {"Etiket = yeni var", R"({"column": "TAG", "relation": "EQUALS", "condition": "yeni var"})"},
        {"Etiket=yok", R"({"column": "TAG", "relation": "EQUALS", "condition": "yok"})"},
        {"Başlık = içerir", R"({"column": "TITLE", "relation": "EQUALS", "condition": "içerir"})"},
        {"Başlık içermez ile başlar", R"({"column": "TITLE", "relation": "NOT_CONTAINS", "condition": "ile başlar"})"},
        {"urun   tipi ile biter Oje", R"({"column": "TYPE", "relation": "ENDS_WITH", "condition": "Oje"})"},
        {"KARŞILAŞTIRMA FİYATI < 50", R"({"column": "VARIANT_COMPARE_AT_PRICE", "relation": "LESS_THAN", "condition": "50"})"},
        {"Stok yok", R"({"column": "VARIANT_INVENTORY", "relation": "IS_NOT_SET", "condition": ""})"},
        {"variant title = Kırmızı = XL", R"({"column": "VARIANT_TITLE", "relation": "EQUALS", "condition": "Kırmızı = XL"})"},
        {"VARIANT_WEIGHT > 2", R"({"column": "VARIANT_WEIGHT", "relation": "GREATER_THAN", "condition": "2"})"},
        {"Etiket = \"a;b\"", R"({"column": "TAG", "relation": "EQUALS", "condition": "a;b"})"},
        {"Etiket = \"\"\"VIP\"\"\"", R"({"column": "TAG", "relation": "EQUALS", "condition": "\"VIP\""})"},
    };
    for (const auto& [text, rule] : cases) EXPECT_EQ(parsed(text), rule) << text;
}

// The refusals are distinct: a blank line, a line without a field or a known relation, a relation
// that needs a value but has none, and an unknown field, which is quoted back as typed. In the
// last line the first "=" settles the relation, so "var" and the second "=" belong to the value.
TEST(RuleTextLines, LinesThatCannotBeReadAndFieldsThatNameNoColumn) {
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    EXPECT_EQ(refusal("   "), ui_text("Boş koşul satırı."));
    EXPECT_EQ(refusal("= 5"), ui_text("Koşul anlaşılamadı. Örnek: Etiket = Quorvel veya Başlık içerir Jel"));
    EXPECT_EQ(refusal("Etiket yazlık"), ui_text("Koşul anlaşılamadı. Örnek: Etiket = Quorvel veya Başlık içerir Jel"));
    EXPECT_EQ(refusal("Etiket ="), ui_text("Koşul değeri boş olamaz."));
    EXPECT_EQ(refusal("Renk = mavi"), ui_text("Koşul alanı tanınmadı: {field}", {{"field", "Renk"}}));
    EXPECT_EQ(refusal("Etiket = yeni ürün var mı = evet"), "(read)");
}

// Both line breaks and semicolons end a rule. The blank line and the piece after the last
// semicolon yield nothing, which leaves three rules, and the quoted "x;y" stays whole.
TEST(RuleTextCells, SemicolonsSplitOutsideQuotesAndEmptyLinesGo) {
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    const json::array rules = simple_text_to_rules("Etiket = a; Başlık içerir b\r\n\n  Etiket = \"x;y\"  ;");
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(json::get_string(rules[1].as_object(), "condition"), "b");
    EXPECT_EQ(json::get_string(rules[2].as_object(), "condition"), "x;y");
    EXPECT_TRUE(simple_text_to_rules(" \n ; ").empty());
}

TEST_P(RuleText, EveryColumnAndRelationRoundTrips) {
    // The columns come from three tables, so a new row in one of them is tested without touching
    // this code. A column listed in two tables is simply tried twice.
    std::vector<std::string> columns;
    for (const auto& row : RULE_FIELD_TO_TR) columns.emplace_back(row.key);
    for (const auto& row : COLLECTION_RULE_TYPE_LABELS) columns.emplace_back(row.key);
    for (const auto column : KNOWN_RULE_COLUMNS) columns.emplace_back(column);
    // Each value would break a naive writer: relation words, an operator, a separator, outer
    // blanks that trimming would lose, and quotes of its own.
    const char* values[] = {"yaz", "yeni var", "a = b", "içerir ile biter", "x;y", " boşluklu ", "\"tırnak\"", "100.5"};
    for (const auto& column : columns) {
        for (const auto& relation : RULE_REL_TO_TR) {
            for (const char* value : values) {
                // Relations such as IS_SET carry an empty condition, since the text has no place
                // for a value and reading gives back "".
                json::object rule{{"column", column}, {"relation", relation.key},
                                  {"condition", relation_takes_no_value(relation.key) ? "" : value}};
                const std::string text = rule_to_simple_line(rule);
                // Declared outside the macro because the assignment runs in a block of its own,
                // and the result is needed afterwards.
                json::array back;
                ASSERT_NO_THROW(back = simple_text_to_rules(text)) << text;
                ASSERT_EQ(back.size(), 1u) << text;
                EXPECT_EQ(line(back[0]), line(rule)) << text;
            }
        }
    }
}

// Without a rule set there is no match word, and an empty cell reads as ALL. Words of both
// languages are accepted whichever one is active, with blanks, case and Turkish letters ignored,
// but an unknown word throws instead of falling back to ALL.
TEST_P(RuleText, MatchWordsBothWays) {
    const json::value any = object_from(R"({"appliedDisjunctively": true, "rules": []})");
    const json::value all = object_from(R"({"appliedDisjunctively": false, "rules": []})");
    EXPECT_EQ(match_from_excel(match_to_tr(&any)), "ANY");
    EXPECT_EQ(match_from_excel(match_to_tr(&all)), "ALL");
    EXPECT_EQ(match_to_tr(nullptr), "");
    for (const char* all_text : {"", " tümü ", "TUMU", "All", "ALL"}) EXPECT_EQ(match_from_excel(all_text), "ALL") << all_text;
    for (const char* any_text : {"HERHANGİ BİRİ", "herhangi biri", "herhangibiri", "any", "Any"}) {
        EXPECT_EQ(match_from_excel(any_text), "ANY") << any_text;
    }
    EXPECT_THROW(match_from_excel("bazen"), ShopifyError);
}

// Runs each TEST_P of this fixture once per language; the value reaches SetUp through GetParam.
INSTANTIATE_TEST_SUITE_P(Languages, RuleText, ::testing::Values("tr", "en"));

// The rule text and the match word must both be written before the switch to Turkish, because they
// follow the language active at the time of the call.
TEST(RuleTextLanguages, ATextWrittenInEnglishReadsInTurkish) {
    const json::object rule_set = object_from(R"({"appliedDisjunctively": true, "rules": [
        {"column": "TAG", "relation": "IS_NOT_SET", "condition": ""},
        {"column": "VENDOR", "relation": "STARTS_WITH", "condition": "Acme"},
        {"column": "TYPE", "relation": "NOT_CONTAINS", "condition": "set"},
        {"column": "VARIANT_INVENTORY", "relation": "GREATER_THAN", "condition": "3"}]})");
    i18n::configure(app_paths().LOCALES_DIR, "en");
    const std::string english = rules_to_simple_text(rule_set);
    const json::value set_value = rule_set;
    const std::string any = match_to_tr(&set_value);
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    // Guards the test itself: if both languages gave the same text, reading it back would prove
    // nothing about crossing languages.
    EXPECT_NE(english, rules_to_simple_text(rule_set));
    EXPECT_EQ(line(simple_text_to_rules(english)), line(rule_set.at("rules")));
    EXPECT_EQ(match_from_excel(any), "ANY");
}

}  // namespace
}  // namespace tessellor
