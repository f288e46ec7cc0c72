// Staging a cleaner fix over the fixture: the plans of the selected records,
// merged into what is already staged, and the counts of staged changes the
// page shows so a second fix of one field never goes unnoticed.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/cleaner/cleaner_fix.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "tests/support/cleaner_fixtures.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::cleaner_fixture_finding;
using testing::cleaner_fixture_by_id;
using testing::line;
using testing::object_from;

// Loads the language files once, before the first test runs. The expected diff rows contain
// Turkish labels such as "Marka", so the tests here depend on "tr" being the current language.
class ShippedPacks : public ::testing::Environment {
public:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};
// Registered from a global initializer so that it is in place before the tests start. GoogleTest
// takes ownership of the environment and deletes it, so the pointer must not be deleted here.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacks);

// Stands in for the category namer in fixes of other fields, where no category has to be named; it
// gives the id back unchanged.
std::string no_namer(std::string_view id) { return std::string(id); }

// The payload and diff rows of each plan: {"p3": {"payload": ..., "diff": ...}}.
std::string plans_line(const std::vector<PendingPlan>& plans) {
    // Keyed by record id, so a failed comparison shows which record differs. Two plans with the
    // same id would collapse into one entry.
    json::object out;
    for (const auto& plan : plans) {
        out[json::get_string(plan, "id")] =
            json::object{{"payload", plan.at("payload")}, {"diff", plan.at("diff")}, {"title", plan.at("title")}};
    }
    return line(out);
}

TEST(CleanerFix, StagedCountsNameTheRecordsWhoseFieldIsAlreadyStaged) {
    // Each entry tests one reason to count or not. p3 has a staged vendor, p4 only a title, and p1
    // both tags and a category, so it counts for two findings. c2 has a vendor but is a
    // collection.
    const PendingMap pending = object_from(R"({
        "p3": {"id": "p3", "payload": {"id": "p3", "vendor": "Foo"}},
        "p4": {"id": "p4", "payload": {"id": "p4", "title": "Yeni"}},
        "p1": {"id": "p1", "payload": {"id": "p1", "tags": ["red", "yaz", "kampanya"], "category": "gid://cat/2"}},
        "c2": {"id": "c2", "payload": {"id": "c2", "vendor": "x"}}})");
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("vendor_variant:acme"), pending), 1u);  // p3; p4 only a title
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("tag_variant:red"), pending), 1u);
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("category_drift:kupa"), pending), 1u);
    // p4 is the only product this finding affects, and its staged change is a title, not a product
    // type.
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("missing_type"), pending), 0u);
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("duplicate_product:acme kupa"), pending), 0u);
    // Collections are no products.
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("empty_collections"), pending), 0u);
    EXPECT_EQ(cleaner_staged_count(cleaner_fixture_finding("vendor_variant:acme"), PendingMap{}), 0u);
}

TEST(CleanerFix, TargetIdsAreTheSelectedAffectedOnesInListOrder) {
    // The result follows the order of the selection, not of the finding, which lists p3 first. The
    // second p4 is dropped, p9 is not in the finding, and p1 is a member that already has the
    // canonical spelling.
    EXPECT_EQ(cleaner_target_ids(cleaner_fixture_finding("vendor_variant:acme"), {"p9", "p4", "p3", "p4", "p1"}),
              (std::vector<std::string>{"p4", "p3"}));
    // An empty selection means no records; it does not fall back to all affected ones.
    EXPECT_TRUE(cleaner_target_ids(cleaner_fixture_finding("vendor_variant:acme"), {}).empty());
}

TEST(CleanerFix, AVendorFixJoinsAStagedTitleChangeAndDropsItsWriteKeys) {
    const CleanerFinding& finding = cleaner_fixture_finding("vendor_variant:acme");
    PendingMap pending = object_from(R"({"p3": {"id": "p3", "title": "Çanta Seti",
        "payload": {"id": "p3", "title": "Çanta Seti Yeni"},
        "diff": [{"label": "Ürün Adı", "old": "Çanta Seti", "new": "Çanta Seti Yeni", "excel": "Ürün Adı"}],
        "_write_keys": {"product": "tl54-product-0123"}}})");
    // The plans hold only what this fix changes. The staged title of p3 is not in them, since
    // joining the two is left to stage_cleaner_fix.
    const CleanerFix fix =
        cleaner_fix_plans(finding, cleaner_fixture_by_id(), cleaner_initial_target(finding), {"p3", "p4"}, pending,
                          no_namer);
    // restaged counts records whose same field is already staged. p3 has only a staged title, so
    // the vendor fix replaces nothing.
    EXPECT_EQ(fix.restaged, 0u);
    EXPECT_EQ(plans_line(fix.plans),
              line(object_from(R"({
        "p3": {"payload": {"id": "p3", "vendor": "Acme"},
               "diff": [{"label": "Marka", "old": "ACME", "new": "Acme", "excel": "Marka"}], "title": "Çanta Seti"},
        "p4": {"payload": {"id": "p4", "vendor": "Acme"},
               "diff": [{"label": "Marka", "old": "ACME", "new": "Acme", "excel": "Marka"}], "title": "canta-seti"}})")));

    // Passes a copy, so fix itself stays intact. The result, 2, is the number of plans staged: p3
    // merged into its entry and p4 added as a new one.
    EXPECT_EQ(stage_cleaner_fix(pending, CleanerFix(fix)), 2u);
    ASSERT_EQ(pending.size(), 2u);
    const PendingPlan& merged = pending.at("p3").as_object();
    EXPECT_EQ(line(merged.at("payload")), R"({"id": "p3", "title": "Çanta Seti Yeni", "vendor": "Acme"})");
    EXPECT_EQ(merged.at("diff").as_array().size(), 2u);
    // The merged payload is no longer the one these keys were stored with, so they must not
    // survive the merge.
    EXPECT_FALSE(merged.contains("_write_keys"));
    EXPECT_EQ(pending.begin()->key(), "p3");  // a staged plan keeps its place
}

TEST(CleanerFix, ASecondFixOfOneFieldIsCountedAndTagFixesBuildOnTheStagedTags) {
    // p3 already has a vendor staged and p1 a longer tag list, so each of the two fixes below
    // meets one record whose field it would stage again.
    PendingMap pending = object_from(R"({
        "p3": {"id": "p3", "payload": {"id": "p3", "vendor": "Foo"},
               "diff": [{"label": "Marka", "old": "ACME", "new": "Foo", "excel": "Marka"}]},
        "p1": {"id": "p1", "payload": {"id": "p1", "tags": ["red", "yaz", "kampanya"]},
               "diff": [{"label": "Etiketler", "old": "red, yaz", "new": "red, yaz, kampanya", "excel": "Etiketler"}]}})");

    const CleanerFinding& vendor = cleaner_fixture_finding("vendor_variant:acme");
    const CleanerFix vendor_fix =
        cleaner_fix_plans(vendor, cleaner_fixture_by_id(), cleaner_initial_target(vendor), {"p3", "p4"}, pending, no_namer);
    EXPECT_EQ(vendor_fix.plans.size(), 2u);
    EXPECT_EQ(vendor_fix.restaged, 1u);  // p3's staged "Foo" is replaced

    const CleanerFinding& tags = cleaner_fixture_finding("tag_variant:red");
    const CleanerFix tag_fix =
        cleaner_fix_plans(tags, cleaner_fixture_by_id(), cleaner_initial_target(tags), {"p1", "p3"}, pending, no_namer);
    // Only p1 has staged tags. p3 also gets the tag fix, but its staged change is a vendor and
    // does not count.
    EXPECT_EQ(tag_fix.restaged, 1u);
    stage_cleaner_fix(pending, CleanerFix(tag_fix));
    const PendingPlan& p1 = pending.at("p1").as_object();
    // The fix starts from the staged tags, turning red into Red and keeping "kampanya". Starting
    // from the stored list "red, yaz" would silently lose the tag the user had added.
    EXPECT_EQ(line(p1.at("payload")), R"({"id": "p1", "tags": ["Red", "yaz", "kampanya"]})");
    // One tag row: old is the stored list, new the staged list with the fix.
    EXPECT_EQ(line(p1.at("diff")),
              R"([{"label": "Etiketler", "old": "red, yaz", "new": "Red, yaz, kampanya", "excel": "Etiketler"}])");
}

TEST(CleanerFix, CategoryFixesNameTheChosenCategoryAndSkipTheProductsAlreadyInIt) {
    const CleanerFinding& drift = cleaner_fixture_finding("category_drift:kupa");
    const CleanerTarget target = cleaner_category_target("gid://cat/2", "Luggage & Bags > Bags");
    // Knows only the target category and gives other ids back unchanged, so a diff row that shows
    // a raw id would point to a category that was never resolved.
    const auto namer = [](std::string_view id) {
        return id == "gid://cat/2" ? std::string("Luggage & Bags > Bags") : std::string(id);
    };
    // p3 is selected too but already has the target category, so it gets no plan. The payload
    // carries the category id, while the diff shows readable names.
    const CleanerFix fix =
        cleaner_fix_plans(drift, cleaner_fixture_by_id(), target, {"p1", "p2", "p3"}, PendingMap{}, namer);
    EXPECT_EQ(plans_line(fix.plans), line(object_from(R"({
        "p1": {"payload": {"id": "p1", "category": "gid://cat/2"},
               "diff": [{"label": "Shopify Kategorisi", "old": "Home > Mugs", "new": "Luggage & Bags > Bags",
                         "excel": "Shopify Kategori"}], "title": "Acme Kupa"},
        "p2": {"payload": {"id": "p2", "category": "gid://cat/2"},
               "diff": [{"label": "Shopify Kategorisi", "old": "Home > Mugs", "new": "Luggage & Bags > Bags",
                         "excel": "Shopify Kategori"}], "title": "Acme Kupa Mavi"}})")));
}

TEST(CleanerFix, EveryFixUsesTheFixedMergeKeysInAnEnglishInterface) {
    set_ui_language("en");
    const CleanerFinding& type = cleaner_fixture_finding("type_variant:kupa");
    const CleanerFix fix =
        cleaner_fix_plans(type, cleaner_fixture_by_id(), cleaner_initial_target(type), {"p2"}, PendingMap{}, no_namer);
    // Switched back before the assertions, because a failed ASSERT leaves the test at once and
    // later tests would then run in English.
    set_ui_language("tr");
    ASSERT_EQ(fix.plans.size(), 1u);
    // The label follows the interface language, while "excel" is the same "Product Type" as under
    // Turkish. That stable key lets rows staged in different languages be matched.
    EXPECT_EQ(line(fix.plans[0].at("diff")),
              R"([{"label": "Product type", "old": "kupa", "new": "Kupa", "excel": "Product Type"}])");
}

TEST(CleanerFix, NothingToStageWithoutATargetOrForReviewFindings) {
    const RecordMap& products = cleaner_fixture_by_id();
    const CleanerFinding& missing = cleaner_fixture_finding("missing_type");
    // A value of only white space cleans to nothing, which counts as no target, so the selected
    // product gets no plan.
    EXPECT_TRUE(cleaner_fix_plans(missing, products, cleaner_value_target(" "), {"p4"}, {}, no_namer).plans.empty());
    const CleanerFinding& sku = cleaner_fixture_finding("duplicate_sku:ab-1");
    // A duplicate SKU is not fixable, so even a valid target and an affected product give no plan.
    EXPECT_TRUE(cleaner_fix_plans(sku, products, cleaner_value_target("X"), {"p1"}, {}, no_namer).plans.empty());
    // A typed value, cleaned; a product the cleaner does not hold still gets it.
    CleanerFinding wider = missing;
    // p9 is added to a copy of the finding because only affected ids can be targets. It has no
    // record in products, so its title falls back to the id and its old value is shown as a dash.
    wider.affected_ids.push_back("p9");
    // The typed value is trimmed and its inner run of spaces reduced to one, so "  Kupa  Seti " is
    // staged as "Kupa Seti" in both the payload and the diff.
    const CleanerFix fix =
        cleaner_fix_plans(wider, products, cleaner_value_target("  Kupa  Seti "), {"p4", "p9"}, {}, no_namer);
    EXPECT_EQ(plans_line(fix.plans), line(object_from(R"({
        "p4": {"payload": {"id": "p4", "productType": "Kupa Seti"},
               "diff": [{"label": "Ürün Tipi", "old": "—", "new": "Kupa Seti", "excel": "Product Type"}],
               "title": "canta-seti"},
        "p9": {"payload": {"id": "p9", "productType": "Kupa Seti"},
               "diff": [{"label": "Ürün Tipi", "old": "—", "new": "Kupa Seti", "excel": "Product Type"}],
               "title": "p9"}})")));
}

}  // namespace
}  // namespace tessellor
