// The fixes of the cleaner's findings: the updates for a chosen target over
// the fixture catalog as one table (with staged plans laid over), and the
// pending plans they become.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/cleaner/cleaner_plans.h"
#include "catalog_core/cleaner/suggested_updates.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/pending/pending_map.h"
#include "tests/support/cleaner_fixtures.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessellor {
namespace {

using testing::cleaner_fixture_finding;
using testing::cleaner_fixture_by_id;
using testing::array_from;
using testing::line;
using testing::object_from;

// The updates as [[id, field, value], ...] in one-line JSON.
std::string updates_line(const std::vector<SuggestedUpdate>& updates) {
    // The list keeps the order in which the updates came, so an expected value in a test pins that
    // order as well as the content. A tag update carries a JSON list as its value and stays
    // nested: ["p1", "tags", ["Red", "yaz"]].
    json::array out;
    for (const auto& update : updates) out.push_back(json::array{update.id, update.field, update.value});
    return line(out);
}

// An empty string and a null pointer mean different things here. The two chosen fields are copied
// into the choice as they are, so "" stands for nothing chosen, while a null target_ids or pending
// leaves that part of the choice unset.
struct UpdateCase {
    const char* name;
    const char* finding;
    const char* chosen_value;
    const char* chosen_category_id;
    const char* target_ids;  // JSON list; nullptr: every affected id
    const char* pending;     // JSON map of staged plans; nullptr: none
    const char* expected;    // [[id, field, value], ...]
};

// The vendor rows show how the target moves. With nothing chosen the canonical "Acme" goes to p3
// and p4. With "ACME" chosen and p3 and p4 selected, the updates go to p1, p2 and p6 instead: p3
// is stored as "ACME" already, and the holders of the canonical form now differ from the target.
// With "ACME LTD" and only p3 selected, p3 changes along with those holders, and the deselected p4
// is left out. A typed "  Acme   Ltd " is cleaned to "Acme Ltd" before it is compared or written.
const UpdateCase UPDATE_CASES[] = {
    {"the canonical vendor for every product written otherwise", "vendor_variant:acme", "", "", nullptr, nullptr,
     R"([["p3", "vendor", "Acme"], ["p4", "vendor", "Acme"]])"},
    {"only the selected rows", "vendor_variant:acme", "", "", R"(["p4", "p9"])", nullptr,
     R"([["p4", "vendor", "Acme"]])"},
    {"another chosen form reaches the members that held the canonical form", "vendor_variant:acme", "ACME", "",
     R"(["p3", "p4"])", nullptr, R"([["p1", "vendor", "ACME"], ["p2", "vendor", "ACME"], ["p6", "vendor", "ACME"]])"},
    {"a typed form, cleaned, for the whole group", "vendor_variant:acme", "  Acme   Ltd ", "", nullptr, nullptr,
     R"([["p1", "vendor", "Acme Ltd"], ["p2", "vendor", "Acme Ltd"], ["p3", "vendor", "Acme Ltd"],
         ["p4", "vendor", "Acme Ltd"], ["p6", "vendor", "Acme Ltd"]])"},
    {"deselected rows stay as they are with another form", "vendor_variant:acme", "ACME LTD", "", R"(["p3"])", nullptr,
     R"([["p1", "vendor", "ACME LTD"], ["p2", "vendor", "ACME LTD"], ["p3", "vendor", "ACME LTD"],
         ["p6", "vendor", "ACME LTD"]])"},
    {"a staged vendor that already is the target needs nothing", "vendor_variant:acme", "", "", nullptr,
     R"({"p3": {"id": "p3", "payload": {"id": "p3", "vendor": "Acme"}}})", R"([["p4", "vendor", "Acme"]])"},
    {"the canonical product type", "type_variant:kupa", "", "", nullptr, nullptr,
     R"([["p2", "productType", "Kupa"]])"},
    {"the canonical tag rewrites the group's tags and keeps the others", "tag_variant:red", "", "", nullptr, nullptr,
     R"([["p1", "tags", ["Red", "yaz"]], ["p3", "tags", ["Red"]]])"},
    {"another chosen tag reaches the members that carried the canonical one", "tag_variant:red", "RED", "",
     R"(["p1", "p3"])", nullptr,
     R"([["p1", "tags", ["RED", "yaz"]], ["p2", "tags", ["RED", "blue"]], ["p5", "tags", ["Yaz", "RED"]]])"},
    {"tags build on a staged tag list", "tag_variant:red", "", "", nullptr,
     R"({"p1": {"id": "p1", "payload": {"id": "p1", "tags": ["red", "yaz", "kampanya"]}}})",
     R"([["p1", "tags", ["Red", "yaz", "kampanya"]], ["p3", "tags", ["Red"]]])"},
    {"a staged tag list that already holds the target needs nothing", "tag_variant:yaz", "", "", nullptr,
     R"({"p1": {"id": "p1", "payload": {"id": "p1", "tags": ["Red", "Yaz"]}}})", "[]"},
    {"a missing vendor needs a chosen value", "missing_vendor", "", "", nullptr, nullptr, "[]"},
    {"a chosen vendor for the products without one", "missing_vendor", "Acme", "", nullptr, nullptr,
     R"([["p5", "vendor", "Acme"]])"},
    {"a missing product type for the selected product", "missing_type", "Kupa", "", R"(["p4"])", nullptr,
     R"([["p4", "productType", "Kupa"]])"},
    {"a chosen category for the products still without one", "missing_category", "", " gid://cat/9 ", nullptr,
     R"({"p4": {"id": "p4", "payload": {"id": "p4", "category": "gid://cat/5"}}})",
     R"([["p5", "category", "gid://cat/9"]])"},
    {"a missing category without a chosen category", "missing_category", "Acme", "", nullptr, nullptr, "[]"},
    {"a drift fix skips the products already in the category", "category_drift:kupa", "", "gid://cat/1", nullptr,
     nullptr, R"([["p3", "category", "gid://cat/1"]])"},
    {"a drift fix to a staged category", "category_drift:kupa", "", "gid://cat/2", nullptr,
     R"({"p1": {"id": "p1", "payload": {"id": "p1", "category": "gid://cat/2"}}})",
     R"([["p2", "category", "gid://cat/2"]])"},
    {"review findings have no fix", "duplicate_sku:ab-1", "X", "gid://cat/1", nullptr, nullptr, "[]"},
};

// Each row runs against the same shared fixture catalog. Staged plans are handed in beside it
// through the choice, so a row can change what counts as the current value without touching the
// records that the next row reads.
TEST(CleanerUpdates, UpdatesForAChosenTarget) {
    for (const auto& c : UPDATE_CASES) {
        // The expectation sits in a loop, so a failure would point at the same place for every
        // row; the trace adds the name of the row that failed.
        SCOPED_TRACE(c.name);
        SuggestionChoice choice;
        choice.chosen_value = c.chosen_value;
        choice.chosen_category_id = c.chosen_category_id;
        std::vector<std::string> targets;
        // Only a row with a list sets the choice's target_ids. Filling it with an empty list for
        // the other rows would ask for a selection of nothing rather than leave the selection
        // open.
        if (c.target_ids) {
            for (const auto& id : array_from(c.target_ids)) targets.push_back(json::text_of(id));
            choice.target_ids = targets;
        }
        // The choice keeps only a pointer to this map, so the map has to live until
        // suggested_updates has returned. It is therefore a local of the loop body and not of the
        // if below.
        const PendingMap pending = c.pending ? object_from(c.pending) : PendingMap();
        if (c.pending) choice.pending = &pending;
        // The expected text is parsed and printed again before the compare, so blanks and line
        // breaks in the raw strings of the table don't matter, while the order of updates and of
        // tags does.
        EXPECT_EQ(updates_line(suggested_updates(cleaner_fixture_finding(c.finding), cleaner_fixture_by_id(), choice)),
                  line(array_from(c.expected)));
    }
}

// A finding handed around in its dictionary form, over records of its own.
TEST(CleanerUpdates, TagRebuildDropsRepeatsOfTheGroupAndCleansTheRest) {
    // The finding names "red" as canonical and lists an affected id, "missing", that gets no
    // record below. Both are there on purpose: the choice has to win over the canonical form, and
    // an id without a record must be passed over.
    CleanerFinding finding = finding_from_dict(object_from(
        R"({"id": "tag_variant:red", "code": "tag_variant", "field": "tags", "fixable": true,
            "affected_ids": ["a", "b", "missing"], "variants": ["red", "Red"], "canonical": "red"})"));
    // Record a holds two spellings of the group and a tag with a trailing blank. They become "Red"
    // once, at the place of the first, and "blue". Record b already reads ["Red", "blue"], the
    // list a rewrite would give, so no update is expected for it.
    const RecordMap by_id = index_records_by_id(share_records({
        object_from(R"({"id": "a", "tags": ["red", "Red", "blue "]})"),
        object_from(R"({"id": "b", "tags": ["Red", "blue"]})"),
    }));
    SuggestionChoice choice;
    choice.chosen_value = "Red";
    // A product the cleaner does not hold has no tags to rewrite.
    EXPECT_EQ(updates_line(suggested_updates(finding, by_id, choice)), line(array_from(R"([["a", "tags", ["Red", "blue"]]])")));
}

// Plans carry labels in the interface language, and that language is global state. Tests that
// compare labels need this fixture, which sets Turkish before each test and puts it back
// afterwards.
class CleanerPlans : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    // Needed because a test of this fixture switches to English; without the reset, tests that run
    // later in the same process would read English labels.
    void TearDown() override { i18n::set_language("tr"); }
};

// The category names for the plans. A plan that looked up anything other than the expected
// category id would show "?" in its change row and fail the compare.
std::string named(std::string_view id) { return id == "gid://cat/1" ? "Home > Mugs" : "?"; }

// A change row has two names for its field. "label" is what the user reads and "excel" is the
// fixed key by which rows are merged, so they may differ: productType has "Ürün Tipi" and "Product
// Type", category has "Shopify Kategorisi" and "Shopify Kategori".
TEST_F(CleanerPlans, EachFieldBecomesAPlanWithItsFixedMergeKey) {
    const RecordMap& by_id = cleaner_fixture_by_id();
    struct PlanCase {
        SuggestedUpdate update;
        const char* expected;
    };
    // The payload keeps the raw value while the row shows readable text: tags are joined to "Red,
    // yaz", and the category id appears as "Home > Mugs". An empty old value is shown as a dash.
    // For p9 the id itself is expected as the title.
    const PlanCase cases[] = {
        {{"p3", "vendor", "Acme"},
         R"({"id": "p3", "title": "Çanta Seti", "payload": {"id": "p3", "vendor": "Acme"},
             "diff": [{"label": "Marka", "old": "ACME", "new": "Acme", "excel": "Marka"}]})"},
        {{"p4", "productType", "Kupa"},
         R"({"id": "p4", "title": "canta-seti", "payload": {"id": "p4", "productType": "Kupa"},
             "diff": [{"label": "Ürün Tipi", "old": "—", "new": "Kupa", "excel": "Product Type"}]})"},
        {{"p1", "tags", json::array{"Red", "yaz"}},
         R"({"id": "p1", "title": "Acme Kupa", "payload": {"id": "p1", "tags": ["Red", "yaz"]},
             "diff": [{"label": "Etiketler", "old": "red, yaz", "new": "Red, yaz", "excel": "Etiketler"}]})"},
        {{"p3", "category", "gid://cat/1"},
         R"({"id": "p3", "title": "Çanta Seti", "payload": {"id": "p3", "category": "gid://cat/1"},
             "diff": [{"label": "Shopify Kategorisi", "old": "Bags", "new": "Home > Mugs", "excel": "Shopify Kategori"}]})"},
        {{"p9", "vendor", "Acme"},
         R"({"id": "p9", "title": "p9", "payload": {"id": "p9", "vendor": "Acme"},
             "diff": [{"label": "Marka", "old": "—", "new": "Acme", "excel": "Marka"}]})"},
    };
    for (const auto& c : cases) {
        // A lookup with find and not at, since an update may name a product that the catalog
        // doesn't hold; the plan is then built from a null record instead of the test ending in an
        // exception.
        const auto it = by_id.find(c.update.id);
        const json::object* stored = it == by_id.end() ? nullptr : it->second.get();
        EXPECT_EQ(line(cleaner_update_plan(c.update, stored, named)), line(object_from(c.expected))) << c.update.id;
    }
}

TEST_F(CleanerPlans, TheMergeKeyStaysInAnEnglishInterface) {
    // Switches the language for the whole process; TearDown of the fixture restores it even when
    // an expectation below fails.
    i18n::set_language("en");
    const PendingPlan plan =
        cleaner_update_plan({"p2", "productType", "Kupa"}, cleaner_fixture_by_id().at("p2").get(), named);
    // Only the label follows the language. If "excel" were translated too, a plan staged in one
    // language could not be matched with a row staged in another.
    EXPECT_EQ(line(plan.at("diff")),
              line(array_from(R"([{"label": "Product type", "old": "kupa", "new": "Kupa", "excel": "Product Type"}])")));
}

// Two tag fixes of one product staged one after the other: the second starts
// from the first, so both stay in the staged tag list.
TEST_F(CleanerPlans, TwoTagFixesOfOneProductAreBothKept) {
    const RecordMap& by_id = cleaner_fixture_by_id();
    // The product starts with a staged title change, so the test also shows that merging a tag
    // plan adds to the payload and the rows and doesn't replace what is staged.
    PendingMap pending{{"p1", object_from(R"({"id": "p1", "title": "Acme Kupa", "payload": {"id": "p1", "title": "Yeni Ad"},
                                              "diff": [{"label": "Ürün Adı", "old": "Acme Kupa", "new": "Yeni Ad", "excel": "Ürün Adı"}]})")}};
    // The order gives the trace. The first finding turns the stored ["red", "yaz"] into ["Red",
    // "yaz"] and stages it; the second reads that staged list and makes ["Red", "Yaz"]. Starting
    // from the stored tags again would bring "red" back.
    for (const char* finding : {"tag_variant:red", "tag_variant:yaz"}) {
        SuggestionChoice choice;
        // Points at the live map and not at a copy, which is how the second round sees the plan
        // merged in the first.
        choice.pending = &pending;
        // The updates of one finding are all computed before the first of them is merged, as the
        // range of the loop is evaluated once. Changing pending in the body therefore doesn't
        // alter the list being walked.
        for (const auto& update : suggested_updates(cleaner_fixture_finding(finding), by_id, choice)) {
            merge_into_pending(pending, cleaner_update_plan(update, by_id.at(update.id).get(), named));
        }
    }
    const PendingPlan& plan = *find_pending_plan(pending, "p1");
    EXPECT_EQ(line(plan.at("payload")), line(object_from(R"({"id": "p1", "title": "Yeni Ad", "tags": ["Red", "Yaz"]})")));
    // The two tag plans end as one row with the stored "red, yaz" as its old value. The value
    // between them, "Red, yaz", must not appear, or the user would be shown a state the shop never
    // had.
    EXPECT_EQ(line(plan.at("diff")),
              line(array_from(R"([{"label": "Ürün Adı", "old": "Acme Kupa", "new": "Yeni Ad", "excel": "Ürün Adı"},
                                  {"label": "Etiketler", "old": "red, yaz", "new": "Red, Yaz", "excel": "Etiketler"}])")));
}

}  // namespace
}  // namespace tessellor
