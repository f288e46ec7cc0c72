// What the cleaner page shows of the fixture's findings: their groups, list
// titles, affected rows with current values, the search and group filter of
// the issue list, the metrics, and the target of a selected finding.
#include "catalog_core/base/constants.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/cleaner/cleaner_affected.h"
#include "catalog_core/cleaner/cleaner_listing.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/cleaner/cleaner_target.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/cleaner_fixtures.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::cleaner_fixture_finding;
using testing::cleaner_fixture_findings;
using testing::object_from;

// Loads the shipped locale packs, with Turkish as the language, before the first test runs. The
// expected titles and values below are literal Turkish text, and others come from ui_text, so both
// need the packs in place.
class ShippedPacks : public ::testing::Environment {
public:
    // An environment's SetUp runs ahead of the tests' own SetUp, so the packs are configured
    // before CleanerPage::SetUp switches the language.
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};
// Registration happens while this variable is initialised, before main starts the tests.
// GoogleTest takes ownership of the environment, so the pointer must not be deleted; it is kept
// just to give the call a place at namespace scope.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacks);

// Turkish for each test unless it switches.
class CleanerPage : public ::testing::Test {
protected:
    void SetUp() override { set_ui_language("tr"); }
    // Puts Turkish back after a test that switched to English, so tests outside this fixture in
    // the same run don't inherit the switch.
    void TearDown() override { set_ui_language("tr"); }
};

// Builds the listing over a shared, constant vector of the fixture's findings. The listing's
// groups refer to findings by index into that vector, which is why listed() below goes through
// listing.findings to turn an index into an id.
CleanerListingPtr fixture_listing() {
    return build_cleaner_listing(std::make_shared<const std::vector<CleanerFinding>>(cleaner_fixture_findings()));
}

// One finding as the page should show it. Each row holds the record id, its title and its current
// value.
struct RowCase {
    const char* finding;
    const char* group;
    const char* list_title;
    // Compared as a whole vector, so the order of the rows counts as well as their content.
    std::vector<CleanerAffectedRow> rows;
};

// Every finding of the fixture (engine order) as the page lists it.
const RowCase ROW_CASES[] = {
    {"duplicate_barcode:111", "review", "Tekrar eden barkod: 111",
     {{"p1", "Acme Kupa", "111"}, {"p3", "Çanta Seti", "111"}}},
    {"duplicate_sku:ab-1", "review", "Tekrar eden SKU: AB-1", {{"p1", "Acme Kupa", "AB-1"}}},
    {"category_drift:kupa", "choice", "\"Kupa\" tipi 2 kategoriye dağılmış",
     {{"p1", "Acme Kupa", "Home > Mugs"}, {"p2", "Acme Kupa Mavi", "Home > Mugs"}, {"p3", "Çanta Seti", "Bags"}}},
    {"missing_category", "choice", "Shopify kategorisi olmayan ürünler",
     {{"p4", "canta-seti", "—"}, {"p5", "a 1", "—"}}},
    {"missing_type", "choice", "Ürün tipi boş ürünler", {{"p4", "canta-seti", "—"}}},
    {"missing_vendor", "choice", "Markası boş ürünler", {{"p5", "a 1", "—"}}},
    {"tag_variant:red", "bulk", "Etiket yazımları → Red", {{"p1", "Acme Kupa", "red"}, {"p3", "Çanta Seti", "RED"}}},
    {"tag_variant:yaz", "bulk", "Etiket yazımları → Yaz", {{"p1", "Acme Kupa", "yaz"}}},
    {"type_variant:kupa", "bulk", "Ürün tipi yazımları → Kupa", {{"p2", "Acme Kupa Mavi", "kupa"}}},
    {"vendor_variant:acme", "bulk", "Marka yazımları → Acme",
     {{"p3", "Çanta Seti", "ACME"}, {"p4", "canta-seti", "ACME"}}},
    {"duplicate_collection:a 1", "review", "Aynı adlı koleksiyonlar: a 1 (2)",
     {{"c3", "a 1", "1 ürün • —"}, {"c4", "A-1", "0 ürün • —"}}},
    {"duplicate_collection:yaz indirimi", "review", "Aynı adlı koleksiyonlar: yaz indirimi (2)",
     {{"c1", "Yaz İndirimi", "5 ürün • —"}, {"c2", "yaz indirimi", "0 ürün • —"}}},
    {"duplicate_product:acme kupa", "review", "Aynı adlı ürünler: Acme Kupa (2)",
     {{"p1", "Acme Kupa", "Handle: —"}, {"p6", "Acme Kupa", "Handle: —"}}},
    {"duplicate_product:canta seti", "review", "Aynı adlı ürünler: canta-seti (2)",
     {{"p3", "Çanta Seti", "Handle: —"}, {"p4", "canta-seti", "Handle: —"}}},
    {"empty_collections", "review", "Boş koleksiyonlar (1)", {{"c2", "yaz indirimi", "0 ürün • —"}}},
    {"products_without_collections", "review", "Koleksiyonu olmayan ürünler", {{"p2", "Acme Kupa Mavi", "—"}}},
    {"products_without_images", "review", "Görseli olmayan ürünler (1)", {{"p2", "Acme Kupa Mavi", "Görsel yok"}}},
    {"variant_limit", "review", "Varyantları tam okunmamış ürünler", {{"p2", "Acme Kupa Mavi", "1/3 varyant okundu"}}},
};

// Walks the table and the fixture's findings side by side by index. A finding added to the fixture
// needs its row at the same position here, otherwise each later pair is shifted and fails on its
// id.
TEST_F(CleanerPage, EveryFindingOfTheFixtureWithItsGroupTitleAndRows) {
    const RecordMap products = index_records_by_id(testing::cleaner_fixture_products());
    const RecordMap collections = index_records_by_id(testing::cleaner_fixture_collections());
    // The maps struct keeps pointers, so both record maps must outlive it. The third pointer is
    // the image map; it can stay null because the rows in this table name products and collections
    // alone.
    const CleanerRecordMaps maps{&products, &collections, nullptr};
    // Must be an ASSERT: the loop takes its bound from the table and uses the same index on the
    // findings, so a shorter findings list would be read past its end.
    ASSERT_EQ(std::size(ROW_CASES), cleaner_fixture_findings().size());
    for (std::size_t i = 0; i < std::size(ROW_CASES); ++i) {
        const RowCase& expected = ROW_CASES[i];
        const CleanerFinding& finding = cleaner_fixture_findings()[i];
        SCOPED_TRACE(expected.finding);
        // Checked first because it pins the engine's order. When this one fails, the mismatches
        // after it usually just mean that two different findings were paired.
        EXPECT_EQ(finding.id, expected.finding);
        EXPECT_EQ(_cleaner_group_key(finding), expected.group);
        EXPECT_EQ(_cleaner_list_title(finding), expected.list_title);
        // A row shows what the record holds now, not what the fix would write. For tag_variant:red
        // the title names the target Red, while the rows show "red" for p1 and "RED" for p3.
        EXPECT_EQ(cleaner_affected_rows(finding, maps), expected.rows);
    }
}

// Pins the precedence of the grouping by adding one flag at a time to the same finding: a known
// review code wins, then requires_choice, then fixable, and what is left goes to review.
TEST_F(CleanerPage, GroupsOfCodesTheEngineDoesNotMake) {
    CleanerFinding other;
    other.code = "new_kind";
    // With an unknown code and neither flag set, the finding falls to review, so a new kind is not
    // offered for a bulk change by accident.
    EXPECT_EQ(_cleaner_group_key(other), cleaner_group::REVIEW);
    other.fixable = true;
    EXPECT_EQ(_cleaner_group_key(other), cleaner_group::BULK);
    other.requires_choice = true;
    // Both flags are set by now, so this shows that requires_choice beats fixable.
    EXPECT_EQ(_cleaner_group_key(other), cleaner_group::CHOICE);
    // A known review code stays for review even when marked fixable.
    CleanerFinding sku = cleaner_fixture_finding("duplicate_sku:ab-1");
    sku.fixable = true;
    EXPECT_EQ(_cleaner_group_key(sku), cleaner_group::REVIEW);
    // An unknown group takes the review texts.
    EXPECT_EQ(_cleaner_group_label("other"), _cleaner_group_label(cleaner_group::REVIEW));
    EXPECT_EQ(_cleaner_action_label("other"), ui_text("cleaner.action.review"));
}

// Titles are put together from the canonical value or the params, either of which can be absent.
// Each gap must still give a readable title: a dash for a text and 0 for a count.
TEST_F(CleanerPage, ListTitlesWithMissingTextsAndCountsAndInEnglish) {
    CleanerFinding vendor = cleaner_fixture_finding("vendor_variant:acme");
    // Two spaces, not an empty string: a canonical value of blanks counts as no value.
    vendor.canonical = "  ";
    EXPECT_EQ(_cleaner_list_title(vendor), "Marka yazımları → —");
    CleanerFinding drift = cleaner_fixture_finding("category_drift:kupa");
    // Dropping the params takes away both the type name and the category count, hence the dash and
    // the 0 in one title.
    drift.params = {};
    EXPECT_EQ(_cleaner_list_title(drift), "\"—\" tipi 0 kategoriye dağılmış");
    CleanerFinding duplicate = cleaner_fixture_finding("duplicate_product:acme kupa");
    duplicate.params = {};
    EXPECT_EQ(_cleaner_list_title(duplicate), "Aynı adlı ürünler: — (0)");

    // The titles follow the language set at the time of the call, so the same fixture findings now
    // read in English without being built again. TearDown restores Turkish.
    set_ui_language("en");
    EXPECT_EQ(_cleaner_list_title(cleaner_fixture_finding("category_drift:kupa")),
              "Type \"Kupa\" spread over 2 categories");
    EXPECT_EQ(_cleaner_list_title(cleaner_fixture_finding("missing_vendor")), "Products without a vendor");
    EXPECT_EQ(_cleaner_field_label("productType"), "Product type");
    // A field without a label of its own falls back to a general text around the raw field name.
    EXPECT_EQ(_cleaner_field_label("media"), "Field: media");
}

// Rows must still come out when a record, or a whole map, is missing. An affected id is kept as a
// row with its id as the title, so the number of rows matches the number of affected ids.
TEST_F(CleanerPage, RecordsMissingFromTheirMapsAndImageRows) {
    // m1 has a file name and product titles but no height. m2 has neither titles nor a file name,
    // so its name must come from the last part of the URL, with %20 decoded to a space:
    // "y%20z.png" becomes "y z.png".
    const RecordMap media = index_records_by_id(share_records({
        object_from(R"({"id": "m1", "filename": "kupa.jpg", "product_titles": ["Acme Kupa", "Mavi"],
                        "image": {"url": "https://cdn.example.com/x/kupa.jpg", "width": 800}})"),
        object_from(R"({"id": "m2", "product_titles": [],
                        "image": {"url": "https://cdn.example.com/x/y%20z.png", "width": 10, "height": 20}})"),
    }));
    const RecordMap products;
    // An empty product map and a null collection map stand side by side on purpose: looking up a
    // record in either must end in the same fallback.
    const CleanerRecordMaps maps{&products, nullptr, &media};
    CleanerFinding images;
    images.code = "image_kind";
    images.entity_type = "image";
    // m9 is in no map, which gives the third row its id as title and placeholders for file name
    // and size.
    images.affected_ids = {"m1", "m2", "m9"};
    // The title joins the product titles with " | " and adds the file name after a bullet; without
    // titles the file name stands alone. A side of the image that is not known shows as "?", so a
    // width of 800 without a height gives "800×?".
    EXPECT_EQ(cleaner_affected_rows(images, maps),
              (std::vector<CleanerAffectedRow>{{"m1", "Acme Kupa | Mavi • kupa.jpg", "kupa.jpg • 800×?"},
                                               {"m2", "y z.png", "y z.png • 10×20"},
                                               {"m9", "m9", "— • ?×?"}}));

    // A product the cleaner does not hold shows its id and an empty value.
    CleanerFinding vendor = cleaner_fixture_finding("vendor_variant:acme");
    vendor.affected_ids = {"p9"};
    EXPECT_EQ(cleaner_affected_rows(vendor, maps), (std::vector<CleanerAffectedRow>{{"p9", "p9", "—"}}));
    // A collection map that is not there holds nothing.
    CleanerFinding empty = cleaner_fixture_finding("empty_collections");
    // The value equals the one the real c2 gets in ROW_CASES, since an absent count reads as 0.
    // The title tells the two apart: "c2" here, "yaz indirimi" when the record is found.
    EXPECT_EQ(cleaner_affected_rows(empty, maps), (std::vector<CleanerAffectedRow>{{"c2", "c2", "0 ürün • —"}}));
}

// Covers the fallbacks for a current value: the record's own SKUs when the finding names no
// target, and the category id when the category has no usable name.
TEST_F(CleanerPage, CurrentValuesOfSkusWithoutTargetAndOfCategoriesById) {
    const json::object product = object_from(R"({"id": "p", "title": "T",
        "category": {"id": "gid://cat/9", "name": "", "fullName": " "},
        "variants": {"nodes": [{"sku": "A"}, {"sku": " "}, {"sku": "B"}, {"sku": "C"}, {"sku": "D"}, {"sku": "E"}]}})");
    CleanerFinding sku = cleaner_fixture_finding("duplicate_sku:ab-1");
    // Without params there is no target SKU to show. With it, the row would read like the
    // duplicate_sku line of ROW_CASES, which shows just "AB-1".
    sku.params = {};
    // At most four SKUs are listed, and a blank one doesn't use up a place: of A, blank, B, C, D,
    // E the blank is skipped and E is cut off.
    EXPECT_EQ(_cleaner_record_current_value(sku, product), "A, B, C, D");
    // The full name is a space and the name is empty, so both count as missing and the id is
    // shown.
    EXPECT_EQ(_cleaner_record_current_value(cleaner_fixture_finding("missing_category"), product), "gid://cat/9");
    // White space runs of a stored value are collapsed for the row.
    const json::object spaced = object_from(R"({"id": "q", "vendor": "  Acme \n Ltd "})");
    EXPECT_EQ(_cleaner_record_current_value(cleaner_fixture_finding("vendor_variant:acme"), spaced), "Acme Ltd");
}

// The card starts with the finding's detail and adds one paragraph chosen by group: the current
// values for bulk, a selection hint for choice, a note that there is no automatic fix for review.
TEST_F(CleanerPage, DetailCardTextsByGroupAndWithStagedChanges) {
    const CleanerFinding& vendor = cleaner_fixture_finding("vendor_variant:acme");
    EXPECT_EQ(cleaner_card_detail(vendor), _cleaner_detail(vendor) + "\n\n" + "Şu anki değerler: ACME • Acme");
    const CleanerFinding& missing = cleaner_fixture_finding("missing_vendor");
    EXPECT_EQ(cleaner_card_detail(missing), _cleaner_detail(missing) + "\n\n" + ui_text("cleaner.choice.selection_hint"));
    const CleanerFinding& empty = cleaner_fixture_finding("empty_collections");
    EXPECT_EQ(cleaner_card_detail(empty), _cleaner_detail(empty) + "\n\n" + ui_text("cleaner.review.no_auto_fix"));
    // A staged count adds its paragraph after the normal card and replaces nothing, so the
    // one-argument card must be an exact prefix of this one.
    EXPECT_EQ(cleaner_card_detail(vendor, 2),
              cleaner_card_detail(vendor) + "\n\n" +
                  ui_text("cleaner.staged.detail", {{"count", "2"}, {"field", "Marka"}}));
    const CleanerFinding& tags = cleaner_fixture_finding("tag_variant:red");
    const std::string staged_tags = ui_text("cleaner.staged.detail_tags", {{"count", "1"}, {"field", "Etiketler"}});
    // Tags use their own staged text key instead of the general one. Just the presence of that
    // text is checked, as the rest of the card is covered above.
    EXPECT_NE(cleaner_card_detail(tags, 1).find(staged_tags), std::string::npos);
}

// The 18 issues are the rows of ROW_CASES, and the 8 fixable ones match its four bulk and four
// choice findings. Records are counted by distinct id, so p1 adds one although many findings name
// it.
TEST_F(CleanerPage, MetricsCountEveryFindingAndEachRecordOnce) {
    const CleanerListingPtr listing = fixture_listing();
    // p1 to p6 and c1 to c4; a product named by several findings counts once.
    EXPECT_EQ(listing->metrics, (CleanerMetrics{.issues = 18, .critical = 2, .fixable = 8, .records = 10}));
    // A null findings pointer must still give a listing that can be dereferenced and filtered,
    // with metrics at zero and no groups.
    EXPECT_EQ(build_cleaner_listing(nullptr)->metrics, CleanerMetrics{});
    EXPECT_TRUE(filter_cleaner_listing(*build_cleaner_listing(nullptr), "", "").empty());
}

// The ids of the listed findings, group by group: "bulk: a b | review: c".
std::string listed(const CleanerListing& listing, std::string_view search, std::string_view group) {
    std::string out;
    // Groups left without findings by the filter do not come back from the call, so no bare
    // "choice:" appears in the text; a search that matches nothing gives "".
    for (const auto& listed_group : filter_cleaner_listing(listing, search, group)) {
        if (!out.empty()) out += " | ";
        out += std::string(listed_group.group) + ":";
        for (const std::size_t index : listed_group.findings) out += " " + (*listing.findings)[index].id;
    }
    return out;
}

// Search text and group filter are applied together. Unfiltered, the groups come as bulk, choice,
// review, and inside a group the findings keep the engine's order; duplicate_barcode:111 is first
// in ROW_CASES but opens the last group here.
TEST_F(CleanerPage, SearchAndGroupFilter) {
    const CleanerListingPtr listing = fixture_listing();
    // Must stay alive and unchanged until the loop ends, because several cases hold a pointer to
    // its characters through c_str().
    const std::string all = listed(*listing, "", "");
    EXPECT_EQ(all,
              "bulk: tag_variant:red tag_variant:yaz type_variant:kupa vendor_variant:acme | "
              "choice: category_drift:kupa missing_category missing_type missing_vendor | "
              "review: duplicate_barcode:111 duplicate_sku:ab-1 duplicate_collection:a 1 "
              "duplicate_collection:yaz indirimi duplicate_product:acme kupa duplicate_product:canta seti "
              "empty_collections products_without_collections products_without_images variant_limit");
    struct Case {
        const char* search;
        const char* group;
        const char* expected;
    };
    // The search reads the finding's own texts, not the titles of its affected rows. "ACME" finds
    // the vendor finding and the duplicate product named Acme Kupa, but not duplicate_sku:ab-1,
    // although its one row is titled Acme Kupa. Adding the group "choice" to that search leaves
    // nothing, since neither match is in it.
    const Case cases[] = {
        {"?!. -", "", all.c_str()},  // punctuation only: an empty key
        {"nothing like it", "", ""},
        {"ACME", "", "bulk: vendor_variant:acme | review: duplicate_product:acme kupa"},
        {"ÇANTA", "", "review: duplicate_product:canta seti"},  // Turkish letters and case folded
        {"", "choice", "choice: category_drift:kupa missing_category missing_type missing_vendor"},
        {"acme", "choice", ""},
        {"", "Tümü", all.c_str()},  // any other filter text: every group
        {"collection", "review",  // the entity word, and the field label "Alan: collections"
         "review: duplicate_collection:a 1 duplicate_collection:yaz indirimi empty_collections "
         "products_without_collections"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listed(*listing, c.search, c.group), c.expected) << c.search << " / " << c.group;
    }
}

// Follows a target from the moment a finding is selected to the new value shown for a product,
// with one finding per situation: a suggested value, a category to choose, a value to choose, and
// manual review.
TEST_F(CleanerPage, TargetsOfASelectedFinding) {
    const CleanerFinding& vendor = cleaner_fixture_finding("vendor_variant:acme");
    const CleanerFinding& drift = cleaner_fixture_finding("category_drift:kupa");
    const CleanerFinding& missing = cleaner_fixture_finding("missing_type");
    const CleanerFinding& sku = cleaner_fixture_finding("duplicate_sku:ab-1");
    const std::string none = ui_text("cleaner.target.none");
    const std::string manual = ui_text("cleaner.new.manual_review");

    // The three parts are the value, the category id and the display text. A spelling finding
    // starts with its canonical form as the target, so it is ready to apply without any input.
    EXPECT_EQ(cleaner_initial_target(vendor), (CleanerTarget{"Acme", "", "Acme"}));
    // Findings that need a choice start with no value and no id. The display text says so, but
    // readiness must not be taken from it.
    EXPECT_EQ(cleaner_initial_target(drift), (CleanerTarget{"", "", none}));
    EXPECT_EQ(cleaner_initial_target(missing), (CleanerTarget{"", "", none}));
    EXPECT_EQ(cleaner_initial_target(sku), (CleanerTarget{"", "", manual}));

    struct Case {
        // Points at the findings bound above, which outlive the table.
        const CleanerFinding* finding;
        CleanerTarget target;
        bool ready;
        std::string new_value;
    };
    // Readiness depends on the part the finding needs. A category finding needs the id: "Bags" as
    // a plain value is not ready, while an id with a blank display is ready even though its new
    // value still reads as the prompt. A value finding needs text left after trimming, so "  Kupa
    // Seti " is ready as "Kupa Seti" and two spaces are not. A SKU finding stays unready whatever
    // value it is given.
    const Case cases[] = {
        {&vendor, cleaner_initial_target(vendor), true, "Acme"},
        {&vendor, cleaner_value_target("  "), false, ui_text("cleaner.new.choose_value")},
        {&missing, cleaner_value_target("  Kupa   Seti "), true, "Kupa Seti"},
        {&drift, cleaner_initial_target(drift), false, ui_text("cleaner.new.choose_category")},
        {&drift, cleaner_category_target("gid://cat/2", "Home > Bags"), true, "Home > Bags"},
        {&drift, cleaner_category_target("gid://cat/2", ""), true, "gid://cat/2"},
        {&drift, CleanerTarget{"", "gid://cat/2", " "}, true, ui_text("cleaner.new.choose_category")},
        {&drift, cleaner_value_target("Bags"), false, ui_text("cleaner.new.choose_category")},
        {&sku, cleaner_value_target("AB-1"), false, manual},
    };
    for (const auto& c : cases) {
        // Several cases share a finding, so the display text is added to tell them apart in a
        // failure.
        SCOPED_TRACE(c.finding->id + " / " + c.target.display);
        EXPECT_EQ(_cleaner_target_ready(*c.finding, c.target), c.ready);
        EXPECT_EQ(_cleaner_new_value_for_product(*c.finding, c.target), c.new_value);
    }
    EXPECT_EQ(cleaner_category_target("", "").display, none);
    // The confirmation must name what will be written even when the display text is blank, so it
    // falls back to the category id; with no value and no id either, it shows a dash.
    EXPECT_EQ(cleaner_target_confirmation_text(CleanerTarget{"", "gid://cat/2", " "}), "gid://cat/2");
    EXPECT_EQ(cleaner_target_confirmation_text(CleanerTarget{" a  b ", "", ""}), "a b");
    EXPECT_EQ(cleaner_target_confirmation_text(CleanerTarget{}), "—");
}

}  // namespace
}  // namespace tessellor
