// The issue-group rows of hand-made findings: records counted once per
// rule, the search over the shown and written texts, the order of rules of
// one severity by their untranslated issue, the affected line's cut after
// four names, and the group figures.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/seo/seo_issue_groups.h"
#include "tests/support/shipped_packs.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// Builds a finding on a product. The id matters most: affected records are counted by it, so
// repeated calls with one id and rule stand for one record. Findings on other kinds of record call
// _seo_finding directly.
SeoFinding product_finding(SeoRuleId rule, const std::string& id, const std::string& name, std::string_view current = "",
                           std::string_view recommendation = "") {
    return _seo_finding(rule, SEO_FINDING_PRODUCT, id, name, current, recommendation, "");
}

// The pointers refer to the elements of the given vector, so it has to outlive them and must not
// grow afterwards, as a reallocation would leave them dangling. Fill the findings first, then call
// this.
std::vector<const SeoFinding*> pointers(const std::vector<SeoFinding>& findings) {
    std::vector<const SeoFinding*> out;
    for (const auto& f : findings) out.push_back(&f);
    return out;
}

// Reduces each row to its rule and the number of affected records, in row order, so one comparison
// checks both the sorting and the counts. The rule id is copied into a string, so the result does
// not depend on the rows or findings staying alive.
std::vector<std::pair<std::string, std::size_t>> rules_of(const std::vector<SeoIssueGroupRow>& rows) {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const auto& row : rows) out.emplace_back(std::string(row.first().rule_id()), row.affected);
    return out;
}

using Rules = std::vector<std::pair<std::string, std::size_t>>;

TEST(SeoIssueGroups, RecordsCountOncePerRuleAndRulesGoBySeverityThenIssue) {
    std::vector<SeoFinding> findings;
    for (int i = 0; i < 5; ++i) findings.push_back(product_finding(SeoRuleId::ecom_sku, "P1", "Gömlek"));
    // Three "Uyarı" rules go by their case-folded Turkish issue ("marka…" <
    // "seo…" < "sku…") whatever the interface language.
    findings.push_back(product_finding(SeoRuleId::onpage_title_length, "P2", "Bot"));
    findings.push_back(product_finding(SeoRuleId::ecom_vendor, "P2", "Bot"));
    findings.push_back(product_finding(SeoRuleId::ecom_vendor, "P3", "Çanta"));
    // Added last but expected first, since its severity outranks the others.
    findings.push_back(product_finding(SeoRuleId::onpage_title_missing, "P3", "Çanta"));
    const auto rows = seo_issue_group_rows(pointers(findings), "", false);
    EXPECT_EQ(rules_of(rows), (Rules{{"ONPAGE.TITLE.MISSING", 1}, {"ECOM.VENDOR", 2}, {"ONPAGE.TITLE.LENGTH", 1},
                                     {"ECOM.SKU", 1}}));
    // The row keeps all five findings although it reports one affected record, because they all
    // belong to P1.
    EXPECT_EQ(rows[3].findings.size(), 5u);
    EXPECT_EQ(seo_distinct_record_findings(rows[3].findings).size(), 1u);

    // The language is global to the process and the other tests expect Turkish, so it must be set
    // back. The check in between is an EXPECT for that reason: an ASSERT that failed would return
    // before the restoring line.
    i18n::configure(app_paths().LOCALES_DIR, "en");
    EXPECT_EQ(rules_of(seo_issue_group_rows(pointers(findings), "", false)), rules_of(rows));
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

// Filtering works on single findings before they are grouped, so a rule can stay in the list with
// a smaller count, or vanish when none of its findings pass.
TEST(SeoIssueGroups, TheSearchAndTheFixableFilterCountOnlyThePassingFindings) {
    const std::vector<SeoFinding> findings = {
        product_finding(SeoRuleId::ecom_vendor, "P1", "Keten Gömlek"),
        product_finding(SeoRuleId::ecom_vendor, "P2", "Deri Çanta"),
        product_finding(SeoRuleId::onpage_meta_missing, "P2", "Deri Çanta"),
        product_finding(SeoRuleId::arch_orphan, "P1", "Keten Gömlek", "Koleksiyon yok"),
    };
    // By name, case and Turkish letters aside.
    EXPECT_EQ(rules_of(seo_issue_group_rows(pointers(findings), "CANTA", false)),
              (Rules{{"ECOM.VENDOR", 1}, {"ONPAGE.META.MISSING", 1}}));
    // By the issue text as written and as shown in English.
    EXPECT_EQ(rules_of(seo_issue_group_rows(pointers(findings), "meta", false)), (Rules{{"ONPAGE.META.MISSING", 1}}));
    i18n::configure(app_paths().LOCALES_DIR, "en");
    // "brand" occurs only in the English wording, which is why the language has to be switched for
    // this search.
    EXPECT_EQ(rules_of(seo_issue_group_rows(pointers(findings), "brand", false)), (Rules{{"ECOM.VENDOR", 2}}));
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    // By the current text.
    EXPECT_EQ(rules_of(seo_issue_group_rows(pointers(findings), "koleksiyon yok", false)), (Rules{{"ARCH.ORPHAN", 1}}));
    // Only fixable rules.
    EXPECT_EQ(rules_of(seo_issue_group_rows(pointers(findings), "", true)),
              (Rules{{"ECOM.VENDOR", 2}, {"ONPAGE.META.MISSING", 1}}));
}

TEST(SeoIssueGroups, TheAffectedLineNamesFourRecordsThenCuts) {
    std::vector<SeoFinding> findings;
    for (const char* name : {"A", "", "C", "D", "E"}) {
        // The second record has no name but gets the id "id-B", which must then stand in for the
        // name. All five ids differ, so no record is merged with another.
        findings.push_back(product_finding(SeoRuleId::ecom_vendor, std::string("id-") + (*name ? name : "B"), name));
    }
    const auto records = seo_distinct_record_findings(pointers(findings));
    // Exactly four names need no cut mark; the fifth record is what adds it in the next check.
    EXPECT_EQ(seo_affected_names(std::span(records).first(4)), "A • id-B • C • D");
    EXPECT_EQ(seo_affected_names(records), "A • id-B • C • D …");
}

TEST(SeoIssueGroups, GroupFiguresCountTheGroupsFindings) {
    SeoCenterAnalysis analysis;
    // Set by hand and unrelated to the findings below, so finding 34 in the figures shows that the
    // score is taken from the summary and not worked out again.
    analysis.summary.image.score = 34;
    analysis.findings = {
        product_finding(SeoRuleId::media_missing, "P1", "Bot"),
        product_finding(SeoRuleId::media_alt, "P2", "Çanta"),
        product_finding(SeoRuleId::ecom_vendor, "P2", "Çanta"),
        _seo_finding(SeoRuleId::onpage_meta_missing, SEO_FINDING_COLLECTION, "C1", "Kış", "", "", ""),
    };
    // The media rules belong to the image group even though their findings are on products. That
    // leaves the product group with the vendor finding alone, although three of the four findings
    // name a product.
    const auto images = seo_group_findings(analysis, "image");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(seo_group_figures(analysis, "image", images), (SeoGroupFigures{34, 1, 1, 1}));
    EXPECT_EQ(seo_group_findings(analysis, "collection").size(), 1u);
    EXPECT_EQ(seo_group_findings(analysis, "product").size(), 1u);
}

}  // namespace
}  // namespace tessellor
