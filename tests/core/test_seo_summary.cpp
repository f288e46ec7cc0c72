// The findings summary and the dimension scores, worked out by hand: the
// section figures, the overall figure weighted by checks, the technical
// section of a storefront scan, and rounding with halves to even.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/seo/seo_dimensions.h"
#include "catalog_core/seo/seo_summary.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tessellor {
namespace {

RecordPtr record(std::string_view text) { return std::make_shared<const json::object>(json::parse(text)->get_object()); }

// Only the rule, the type and the record id vary between these tests; the other texts are fixed.
// No severity is passed, so the severity counts and penalties below follow from the rule alone.
SeoFinding finding(SeoRuleId rule, std::string id, std::string_view type = SEO_FINDING_PRODUCT) {
    return _seo_finding(rule, type, std::move(id), "name", "", "", "");
}

// SetUpTestSuite runs once, before the first test of this suite, and the language it sets applies
// to the whole process. The plain TEST suites in this file do without it because they compute no
// image scores.
class SeoSummaryTest : public ::testing::Test {
protected:
    // The image score's review reasons are translated when it is computed.
    static void SetUpTestSuite() { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

TEST(RoundHalfEven, NearestWholeNumberWithHalvesToTheEvenNeighbour) {
    // Each row holds numerator, denominator and expected result. 145/2 is 72.5 and goes down to
    // the even 72, while 147/2 is 73.5 and goes up to 74. The negative rows matter because C++
    // integer division truncates toward zero: -5/2 is -2.5 and must give -2, -7/2 is -3.5 and must
    // give -4. 5/3 and 4/3 are not halves and go to the nearest number.
    const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
        {145, 2, 72}, {147, 2, 74}, {1, 2, 0}, {3, 2, 2}, {5, 3, 2}, {4, 3, 1}, {0, 7, 0},
        {-5, 2, -2}, {-7, 2, -4}, {-4, 3, -1}, {550, 10, 55}, {250, 3, 83},
    };
    for (const auto& [numerator, denominator, rounded] : cases) {
        EXPECT_EQ(round_half_even(numerator, denominator), rounded) << numerator << "/" << denominator;
    }
}

TEST_F(SeoSummaryTest, NoRecordsGiveNoScoresAndNoGood) {
    // A section without records has no score at all rather than 0, so that "nothing to measure"
    // stays distinct from "everything failed". The overall figure has nothing to weigh then and is
    // empty too.
    const SeoSummary summary = seo_center_summary({}, {}, {}, nullptr, nullptr);
    EXPECT_EQ(summary.product.score, std::nullopt);
    EXPECT_EQ(summary.collection.score, std::nullopt);
    EXPECT_EQ(summary.image.score, std::nullopt);
    EXPECT_EQ(summary.overall, std::nullopt);
    EXPECT_EQ(summary.good, 0);
    EXPECT_FALSE(summary.technical.scanned);
}

TEST_F(SeoSummaryTest, ProductsWithoutImagesCountAsImagesScoringZero) {
    // One image with an ALT text and a name that fits its product: 100.
    const RecordList products = {
        record(R"({"id": "p1", "title": "Keten Gömlek Beyaz", "media": {"nodes": [
            {"id": "m1", "alt": "Beyaz keten gömlek", "image": {"url": "https://cdn.example.com/keten-gomlek-beyaz.jpg"}}]}})"),
        record(R"({"id": "p2", "title": "Bot"})"),
        record(R"({"id": "p3", "title": "Çanta", "media": {"nodes": [{"alt": "no id"}]}})"),
    };
    // The list has one entry for each image and a single 0 for a product without a usable one. p3
    // does have a media node, but a node without an id does not count, so p3 is treated like p2.
    EXPECT_EQ(seo_summary_image_scores(products), (std::vector<int>{100, 0, 0}));
    const SeoSummary summary = seo_center_summary(products, {}, {}, nullptr, nullptr);
    // The fields are score, checks, good, failed, maximum, penalty and scanned. The mean 100/3 is
    // 33.3 and shows as 33. In a section made of scores the maximum equals the checks and the
    // penalty equals the failed count.
    EXPECT_EQ(summary.image, (SeoSectionFigure{33, 3, 1, 2, 3, 2, false}));
    // Every product lacks most criteria.
    EXPECT_EQ(summary.product.checks, 3);
    EXPECT_EQ(summary.product.failed, 3);
}

TEST_F(SeoSummaryTest, SectionsFromScoresAndTheOverallWeightedByChecks) {
    // The images hold 79 and 81 around six 80s: the mean stays exactly 80, while the 79 alone
    // falls below the limit for good. That gives 7 good and 1 failed.
    const std::vector<int> products(10, 90), collections = {20, 40};
    std::vector<int> images = {80, 80, 80, 80, 79, 81, 80, 80};
    const SeoSummary summary = seo_summary_of_scores(products, collections, images, {}, nullptr, nullptr);
    EXPECT_EQ(summary.product, (SeoSectionFigure{90, 10, 10, 0, 10, 0, false}));
    EXPECT_EQ(summary.collection, (SeoSectionFigure{30, 2, 0, 2, 2, 2, false}));
    EXPECT_EQ(summary.image, (SeoSectionFigure{80, 8, 7, 1, 8, 1, false}));
    EXPECT_EQ(summary.overall, 80);  // (90*10 + 30*2 + 80*8) / 20
    // The good counts of the sections add up: 10 products, 0 collections and 7 images.
    EXPECT_EQ(summary.good, 17);

    // Means: 72.5 shows 72, 73.5 shows 74; a score of 80 is good.
    EXPECT_EQ(seo_section_of_scores({72, 73}).score, 72);
    EXPECT_EQ(seo_section_of_scores({73, 74}).score, 74);
    EXPECT_EQ(seo_section_of_scores({80}).good, 1);
    EXPECT_EQ(seo_section_of_scores({79}).failed, 1);

    // A section without records does not weigh in the overall figure.
    EXPECT_EQ(seo_summary_of_scores({}, {50}, {}, {}, nullptr, nullptr).overall, 50);
}

TEST_F(SeoSummaryTest, FindingCountsBySeverityAndFixableRule) {
    // The fifth finding is neither critical nor a warning and must raise none of the three
    // counters. Fixable is counted apart from severity: one critical and one warning rule make up
    // its 2.
    const std::vector<SeoFinding> findings = {
        finding(SeoRuleId::onpage_dup_title, "p1"),     // Kritik, fixable
        finding(SeoRuleId::ecom_price, "p1"),           // Kritik
        finding(SeoRuleId::media_alt, "p2"),            // Uyarı, fixable
        finding(SeoRuleId::ecom_sku, "p2"),             // Uyarı
        finding(SeoRuleId::tech_robots, "p3"),          // Kontrol Bekliyor
    };
    // With empty score lists the counts can only come from the findings.
    const SeoSummary summary = seo_summary_of_scores({}, {}, {}, findings, nullptr, nullptr);
    EXPECT_EQ(summary.critical, 2);
    EXPECT_EQ(summary.warnings, 2);
    EXPECT_EQ(summary.fixable, 2);
}

TEST_F(SeoSummaryTest, TechnicalSectionOfAScan) {
    // Only the two critical entries cost anything here. The Bilgi entry is free, and the plain
    // string must be passed over without an error because the array may hold values that are not
    // objects.
    const json::array two_critical = json::parse(R"([{"severity": "Kritik"}, {"severity": "Kritik"},
                                                     {"severity": "Bilgi"}, "not a finding"])")->get_array();
    const json::object unscanned = json::parse(R"({"scanned_at": "", "pages": [{}, {}]})")->get_object();
    // Without a completed scan the section keeps its default figure, even though pages and
    // critical findings are at hand. A null scan gives the same.
    EXPECT_EQ(seo_technical_section(&unscanned, &two_critical), SeoSectionFigure{});
    EXPECT_EQ(seo_technical_section(nullptr, &two_critical), SeoSectionFigure{});

    // No graded checks: four checks per page.
    const json::object three_pages =
        json::parse(R"({"scanned_at": "2026-03-01T10:00:00", "pages": [{}, {}, {}],
                        "checks": [{"severity": "Bilgi"}, {"severity": "Kontrol Bekliyor"}]})")->get_object();
    // Neither severity in this scan's checks is a graded one, so the count falls back to 3 pages *
    // 4 = 12 checks. Each check is worth 2 points, a maximum of 24. The two critical findings cost
    // 2 each: (24 - 4) / 24 is 83.3, shown as 83, with 12 - 2 = 10 good.
    EXPECT_EQ(seo_technical_section(&three_pages, &two_critical), (SeoSectionFigure{83, 12, 10, 2, 24, 4, true}));
    const json::object no_pages = json::parse(R"({"scanned_at": "2026-03-01T10:00:00"})")->get_object();
    // A scan without pages still counts as one check, which keeps the maximum at 2 and the
    // division defined. Null findings mean no penalty.
    EXPECT_EQ(seo_technical_section(&no_pages, nullptr), (SeoSectionFigure{100, 1, 1, 0, 2, 0, true}));
    // A penalty beyond the maximum stops at 0.
    json::array many;
    for (int i = 0; i < 5; ++i) many.emplace_back(json::object{{"severity", "Kritik"}});
    // Five critical findings cost 10 against a maximum of 2. Failed and penalty keep their full
    // values, but good stops at 0 instead of 1 - 5 = -4, as does the score.
    EXPECT_EQ(seo_technical_section(&no_pages, &many), (SeoSectionFigure{0, 1, 0, 5, 2, 10, true}));

    // Graded checks are taken in place of the findings.
    const json::object graded = json::parse(R"({"scanned_at": "2026-03-01T10:00:00", "pages": [{}],
        "checks": [{"severity": "Kritik"}, {"severity": "İyi"}, {"severity": "Uyarı"}, {"severity": "Bilgi"}]})")
                                    ->get_object();
    // Bilgi is not graded, which leaves 3 checks and a maximum of 6. Kritik costs 2, Uyarı 1 and
    // İyi nothing, so (6 - 3) / 6 is 50. Had the findings been added, the penalty would be 7.
    EXPECT_EQ(seo_technical_section(&graded, &two_critical), (SeoSectionFigure{50, 3, 1, 2, 6, 3, true}));

    // The technical section never weighs in the overall figure.
    const SeoSummary summary = seo_summary_of_scores({60}, {}, {}, {}, &graded, &two_critical);
    // If its 3 checks did weigh in, the figure would be (60*1 + 50*3) / 4 = 52.5, shown as 52.
    EXPECT_EQ(summary.overall, 60);
    EXPECT_EQ(summary.technical.score, 50);
}

TEST(SeoDimensionScore, TablesHoldTheirDimensionsAndWeights) {
    // The sum of the weights is the maximum penalty of one record, which is where the 20 per
    // product and 10 per collection in the tests below come from.
    const auto weights = [](SeoDimensionTable table) {
        return std::accumulate(table.begin(), table.end(), 0, [](int sum, const SeoDimension& d) { return sum + d.weight; });
    };
    EXPECT_EQ(SEO_PRODUCT_DIMENSIONS.size(), 15u);
    EXPECT_EQ(weights(SEO_PRODUCT_DIMENSIONS), 20);
    EXPECT_EQ(SEO_COLLECTION_DIMENSIONS.size(), 8u);
    EXPECT_EQ(weights(SEO_COLLECTION_DIMENSIONS), 10);
    for (SeoDimensionTable table : {SeoDimensionTable(SEO_PRODUCT_DIMENSIONS), SeoDimensionTable(SEO_COLLECTION_DIMENSIONS)}) {
        for (const auto& d : table) {
            // No dimension may list a media rule or one outside the admin scope. A finding of such
            // a rule then matches no dimension and costs nothing, as the media_alt case in the
            // next test expects.
            for (const SeoRuleId rule : d.rule_ids()) {
                EXPECT_FALSE(seo_rule(rule).id.starts_with("MEDIA.")) << d.name;
                EXPECT_EQ(seo_rule(rule).scope, "admin") << d.name;
            }
        }
    }
}

TEST(SeoDimensionScore, FailedDimensionsCostTheirWorstSeverityUpToTheirWeight) {
    const RecordList one = {record(R"({"id": "p1"})")};
    const SeoDimensionResult two_dimensions = _dimension_score(
        one, {finding(SeoRuleId::onpage_dup_title, "p1"), finding(SeoRuleId::onpage_title_length, "p1")},
        SEO_PRODUCT_DIMENSIONS);
    // The fields are score, penalty, maximum, checks, good and failed. One product has 15 checks
    // worth 20 points; the two failed dimensions cost 3 together, and 17/20 is 85.
    EXPECT_EQ(two_dimensions, (SeoDimensionResult{85, 3, 20, 15, 13, 2}));

    // Two findings of one dimension count once, at the worse severity.
    const SeoDimensionResult one_dimension = _dimension_score(
        one, {finding(SeoRuleId::onpage_title_missing, "p1"), finding(SeoRuleId::onpage_title_length, "p1"),
              finding(SeoRuleId::onpage_meta_missing, "p1")},
        SEO_PRODUCT_DIMENSIONS);
    // Three findings fail only two dimensions here, hence the same figure as above. Counting each
    // finding would give 3 failed and 12 good.
    EXPECT_EQ(one_dimension, (SeoDimensionResult{85, 3, 20, 15, 13, 2}));

    // Findings of other records, of image rules, of records without ids.
    const RecordList records = {record(R"({"id": "p1"})"), record(R"({"title": "no id"})"), record(R"({"id": "p2"})")};
    const SeoDimensionResult others = _dimension_score(
        records, {finding(SeoRuleId::media_alt, "p1"), finding(SeoRuleId::ecom_price, "p9"),
                  finding(SeoRuleId::ecom_price, "p2")},
        SEO_PRODUCT_DIMENSIONS);
    // The record without an id is left out of the base: two products give 2 * 20 = 40 points and 2
    // * 15 = 30 checks. Only the price finding of p2 counts and costs 2, so 38/40 is 95.
    EXPECT_EQ(others, (SeoDimensionResult{95, 2, 40, 30, 29, 1}));

    const RecordList collections = {record(R"({"id": "c1"})")};
    // The collection table has its own base of 10 points and 8 checks, and the one failed
    // dimension costs 1: 9/10 is 90.
    EXPECT_EQ(_dimension_score(collections, {finding(SeoRuleId::arch_empty_collection, "c1", SEO_FINDING_COLLECTION)},
                               SEO_COLLECTION_DIMENSIONS),
              (SeoDimensionResult{90, 1, 10, 8, 7, 1}));
}

TEST(SeoDimensionScore, NoRecordsScoreOneHundredWithNoChecks) {
    // Unlike a section, which has no score without records, this function answers 100, and it must
    // not divide by the maximum of 0. The finding names a record that is not in the list and is
    // ignored.
    EXPECT_EQ(_dimension_score({}, {finding(SeoRuleId::ecom_price, "p1")}, SEO_PRODUCT_DIMENSIONS),
              (SeoDimensionResult{100, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tessellor
