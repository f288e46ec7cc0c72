// The completeness score of collections, the label tables with their
// lookups in both interface languages, and the rule choices of the schema.
#include "catalog_core/base/constants.h"
#include "catalog_core/collections/collection_completeness.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/collections/rule_choices.h"
#include "catalog_core/i18n/i18n.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::object_from;

// Scores 100 with the texts at their lower limits: 100 description characters, an SEO title of 25
// and a meta description of 80. One character less in any of them costs points, so a case can
// change one field and see only that field's effect. A null rule set makes it a manual collection.
json::object full_record() {
    return json::object{
        {"id", "gid://shopify/Collection/1"},
        {"title", "Kalıcı Ojeler"},
        {"handle", "kalici-ojeler"},
        {"descriptionHtml", "<p>" + std::string(100, 'a') + "</p>"},
        {"seo", json::object{{"title", std::string(25, 's')}, {"description", std::string(80, 'm')}}},
        {"image", json::object{{"url", "https://cdn.example.com/a.jpg"}}},
        {"ruleSet", nullptr},
    };
}

struct ScoreCase {
    const char* name;
    const char* field;   // dotted: "seo.title"
    json::value value;
    int score;
    // The criteria expected to be reported, in order; empty for a full score.
    std::vector<std::string> missing;
};

// Handles one dot at most. For a dotted field the parent must already hold an object, as "seo"
// does in full_record.
void set_field(json::object& record, const std::string& field, const json::value& value) {
    const auto dot = field.find('.');
    if (dot == std::string::npos) {
        record[field] = value;
        return;
    }
    record[field.substr(0, dot)].as_object()[field.substr(dot + 1)] = value;
}

TEST(CollectionCompleteness, EachCriterionAtItsBoundaries) {
    // In bytes this title would be 33 long and fall inside the accepted 25 to 60, so the case
    // fails if the length is ever taken from the byte count.
    const std::string han = "Ürün başlığı çok güzel ş";  // 24 code points, more bytes
    // A text that is present but of the wrong length loses 10 points and a missing one 20, each
    // under its own name: "açıklama kısa" against "açıklama". A badly formed handle loses 5, a
    // missing one 10. Tags do not count as description: 99 letters in a paragraph are still too
    // short, although the markup brings the string to 106.
    const ScoreCase cases[] = {
        {"everything filled", "title", "Kalıcı Ojeler", 100, {}},
        {"blank title", "title", "  \n ", 90, {"ad"}},
        {"description 99 characters", "descriptionHtml", json::value("<p>" + std::string(99, 'b') + "</p>"), 90,
         {"açıklama kısa"}},
        {"description of tags only", "descriptionHtml", "<p> </p><br>", 80, {"açıklama"}},
        {"SEO title 24 code points", "seo.title", json::value(han), 90, {"SEO başlık uzunluğu"}},
        {"SEO title 60", "seo.title", json::value(std::string(60, 'x')), 100, {}},
        {"SEO title 61", "seo.title", json::value(std::string(61, 'x')), 90, {"SEO başlık uzunluğu"}},
        {"SEO title null", "seo.title", nullptr, 80, {"SEO başlığı"}},
        {"meta 79", "seo.description", json::value(std::string(79, 'x')), 90, {"meta açıklama uzunluğu"}},
        {"meta 160", "seo.description", json::value(std::string(160, 'x')), 100, {}},
        {"meta 161", "seo.description", json::value(std::string(161, 'x')), 90, {"meta açıklama uzunluğu"}},
        {"meta empty", "seo.description", "", 80, {"meta açıklaması"}},
        {"handle with capitals", "handle", "Kalici-Ojeler", 95, {"URL düzeni"}},
        {"handle with Turkish letters", "handle", "kalıcı-ojeler", 95, {"URL düzeni"}},
        {"handle with blanks", "handle", "kalici ojeler", 95, {"URL düzeni"}},
        {"handle missing", "handle", nullptr, 90, {"URL"}},
        {"no image", "image", nullptr, 90, {"görsel"}},
        {"smart collection without rules", "ruleSet", object_from(R"({"appliedDisjunctively": false, "rules": []})"),
         90, {"koşul"}},
        {"smart collection with a rule", "ruleSet",
         object_from(R"({"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "a"}]})"),
         100, {}},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so that one case's change does not lower the next score.
        json::object record = full_record();
        set_field(record, c.field, c.value);
        const auto result = collection_completeness(record);
        EXPECT_EQ(result.score, c.score) << c.name;
        EXPECT_EQ(result.missing, c.missing) << c.name;
    }
}

// The six missing criteria are worth 10, 20, 20, 20, 10 and 10, which leaves 10 of 100. Absent
// texts are reported as missing only, not also as having a wrong length.
TEST(CollectionCompleteness, AnEmptyRecordMissesEverythingInCriterionOrder) {
    const auto result = collection_completeness(json::object{});
    EXPECT_EQ(result.score, 10);  // a manual collection keeps the rule points
    EXPECT_EQ(result.missing, (std::vector<std::string>{"ad", "açıklama", "SEO başlığı", "meta açıklaması", "URL",
                                                         "görsel"}));
}

// Runs the label checks under each language and returns to Turkish, since the setting outlasts the
// test.
class CollectionLabels : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, GetParam()); }
    void TearDown() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

TEST_P(CollectionLabels, SortOrdersBothWays) {
    for (const auto& row : COLLECTION_SORT_LABELS) {
        EXPECT_EQ(collection_sort_api(collection_sort_display(row.key)), row.key) << row.key;
        EXPECT_EQ(collection_sort_api(row.label), row.key) << row.label;  // the source phrase in any language
    }
    // Typed keys are trimmed and matched without regard to case. The two directions treat the
    // unknown differently: a text that names no order becomes MANUAL, while an unknown key is
    // displayed unchanged. Only is_known_collection_sort tells a future order from a listed one.
    EXPECT_EQ(collection_sort_api(" price_desc "), "PRICE_DESC");
    EXPECT_EQ(collection_sort_api("whatever"), "MANUAL");
    EXPECT_EQ(collection_sort_display(""), collection_sort_display("MANUAL"));
    EXPECT_EQ(collection_sort_display("FUTURE_ORDER"), "FUTURE_ORDER");
    EXPECT_FALSE(is_known_collection_sort("FUTURE_ORDER"));
}

// Keys without a label are made readable from their own words: columns get capitals, relations
// stay in lower case. A listed key such as TAG must get a label in both languages.
TEST_P(CollectionLabels, RuleWordsOutsideTheTables) {
    EXPECT_EQ(collection_rule_type_label("PRODUCT_METAFIELD_X"), "Product Metafield X");
    EXPECT_EQ(collection_rule_relation_label("IS_BETWEEN"), "is between");
    EXPECT_NE(collection_rule_type_label("TAG"), "TAG");
}

INSTANTIATE_TEST_SUITE_P(Languages, CollectionLabels, ::testing::Values("tr", "en"));

// The two category keys share one Turkish label, and a list of labels could not tell them apart,
// so one entry remains. "Later" refers to the order of the keys: in the schema text the taxonomy
// key comes first. The result follows key order as well, while the schema begins with TAG.
TEST(RuleChoices, SharedCategoryLabelOfferedOnceUnderTheLaterKey) {
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    const auto schema = object_from(R"({
        "TAG": {"ruleType": "TAG", "allowedRelations": ["EQUALS"], "defaultRelation": "EQUALS"},
        "PRODUCT_TAXONOMY_NODE_ID": {"ruleType": "PRODUCT_TAXONOMY_NODE_ID", "allowedRelations": ["EQUALS"]},
        "PRODUCT_CATEGORY_ID": {"ruleType": "PRODUCT_CATEGORY_ID", "allowedRelations": ["EQUALS"]},
        "VENDOR": {"ruleType": "VENDOR", "allowedRelations": ["NOT_EQUALS", "EQUALS"], "defaultRelation": ""}})");
    const RuleChoices columns = rule_column_choices(schema);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].label, "Ürün kategorisi");
    EXPECT_EQ(columns[0].key, "PRODUCT_TAXONOMY_NODE_ID");
    EXPECT_EQ(columns[1].key, "TAG");
    EXPECT_EQ(columns[2].key, "VENDOR");
    EXPECT_EQ(choice_key_for_label(columns, "Etiket"), "TAG");
    EXPECT_EQ(choice_key_for_label(columns, "Serbest"), "Serbest");  // no listed label: unchanged

    // Relations keep the order of allowedRelations; sorted by key, EQUALS would come first. That
    // order matters because the first one stands in for an empty default.
    const RuleChoices relations = rule_relation_choices(schema, "VENDOR");
    ASSERT_EQ(relations.size(), 2u);
    EXPECT_EQ(relations[0].key, "NOT_EQUALS");
    EXPECT_EQ(default_rule_relation(schema, "VENDOR"), "NOT_EQUALS");  // no default: the first allowed
    EXPECT_EQ(default_rule_relation(schema, "TAG"), "EQUALS");
    // A column the schema does not hold gives an empty default instead of an error.
    EXPECT_EQ(default_rule_relation(schema, "MISSING"), "");
    EXPECT_TRUE(rule_column_choices(json::object{}).empty());
}

}  // namespace
}  // namespace tessellor
