// The merge of a new plan into a staged one, in a table of cases, and the
// fixed merge keys that keep every producer's changes in the payload whatever
// the interface language.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/plan_merge.h"
#include "catalog_core/pending/write_keys.h"
#include "tests/support/temp_data_dir.h"

#include "tests/support/json_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace tessellor {
namespace {

using testing::array_from;
using testing::line;
using testing::object_from;

// Plans are written as JSON text and parsed by the test. The expected parts are compared as one
// line of text, so the order of fields and list entries counts, not just their values.
struct MergeCase {
    const char* name;
    const char* staged;  // "" for nothing staged
    const char* fresh;
    // Expected parts of the result, each compared in its one-line form.
    const char* payload;
    const char* diff;
    const char* variant_updates;  // nullptr: not checked
};

// A part of seo is taken from the new plan when the new diff names it. In the second case the new
// seo also carries "Stored D", but its diff names the title alone, so the staged "Staged D" stays.
// A diff entry with a known merge key takes the older one's place; others go to the end. Variant
// entries without an id are dropped. Keys of a variant's payload are replaced whole, so the new
// inventoryItem with sku B loses the staged tracked flag, while optionValues are matched by
// optionName.
const MergeCase MERGE_CASES[] = {
    {"nothing staged: the new plan as it is",
     "",
     R"({"id": "P1", "title": "Yeni", "payload": {"id": "P1", "seo": {"title": "T"}},
         "diff": [{"label": "SEO Başlığı", "old": "", "new": "T", "excel": "SEO Başlığı"}]})",
     R"({"id": "P1", "seo": {"title": "T"}})",
     R"([{"label": "SEO Başlığı", "old": "", "new": "T", "excel": "SEO Başlığı"}])", nullptr},

    {"SEO title onto a staged meta description keeps the description",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {"title": "Eski", "description": "Staged D"}},
         "diff": [{"label": "SEO Meta Açıklaması", "old": "a", "new": "Staged D", "excel": "SEO Meta Açıklaması"}]})",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {"title": "New T", "description": "Stored D"}},
         "diff": [{"label": "SEO Başlığı", "old": "Eski", "new": "New T", "excel": "SEO Başlığı"}]})",
     R"({"id": "P1", "seo": {"title": "New T", "description": "Staged D"}})",
     R"([{"label": "SEO Meta Açıklaması", "old": "a", "new": "Staged D", "excel": "SEO Meta Açıklaması"}, )"
     R"({"label": "SEO Başlığı", "old": "Eski", "new": "New T", "excel": "SEO Başlığı"}])", nullptr},

    {"seo whose diff names neither SEO field leaves the staged seo",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {"title": "A", "description": "B"}}, "diff": []})",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {"title": "X", "description": "Y"}},
         "diff": [{"label": "Marka", "old": "", "new": "V", "excel": "Marka"}]})",
     R"({"id": "P1", "seo": {"title": "A", "description": "B"}})",
     R"([{"label": "Marka", "old": "", "new": "V", "excel": "Marka"}])", nullptr},

    {"seo whose diff names neither, nothing staged for seo: an empty map",
     R"({"id": "P1", "payload": {"id": "P1", "vendor": "V"}, "diff": []})",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {"title": "X"}}, "diff": []})",
     R"({"id": "P1", "vendor": "V", "seo": {}})", "[]", nullptr},

    {"SEO title named, the new seo without a title: the empty text",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {"title": "A", "description": "B"}}})",
     R"({"id": "P1", "payload": {"id": "P1", "seo": {}}, "diff": [{"label": "x", "excel": "SEO Başlığı"}]})",
     R"({"id": "P1", "seo": {"title": "", "description": "B"}})", R"([{"label": "x", "excel": "SEO Başlığı"}])",
     nullptr},

    {"two entries of one merge key: one entry at the older place with the newer values",
     R"({"id": "P1", "payload": {"id": "P1", "title": "A", "vendor": "V"},
         "diff": [{"label": "Ürün Adı", "old": "o", "new": "A", "excel": "Ürün Adı"},
                  {"label": "Marka", "old": "", "new": "V", "excel": "Marka"}]})",
     R"({"id": "P1", "payload": {"id": "P1", "title": "B", "status": "DRAFT"},
         "diff": [{"label": "Durum", "old": "ACTIVE", "new": "DRAFT", "excel": "Durum"},
                  {"label": "Product title", "old": "o", "new": "B", "excel": "Ürün Adı"}]})",
     R"({"id": "P1", "title": "B", "vendor": "V", "status": "DRAFT"})",
     R"([{"label": "Product title", "old": "o", "new": "B", "excel": "Ürün Adı"}, )"
     R"({"label": "Marka", "old": "", "new": "V", "excel": "Marka"}, )"
     R"({"label": "Durum", "old": "ACTIVE", "new": "DRAFT", "excel": "Durum"}])", nullptr},

    {"an entry without excel is known by its label",
     R"({"id": "M1", "payload": {"id": "M1", "alt": "a"}, "diff": [{"label": "ALT Metni", "old": "", "new": "a"}]})",
     R"({"id": "M1", "payload": {"id": "M1", "alt": "b"}, "diff": [{"label": "x", "old": "", "new": "b", "excel": "ALT Metni"}]})",
     R"({"id": "M1", "alt": "b"})", R"([{"label": "x", "old": "", "new": "b", "excel": "ALT Metni"}])", nullptr},

    {"tags, category null and collection lists are replaced whole",
     R"({"id": "P1", "payload": {"id": "P1", "tags": ["a", "b"], "category": "gid://shopify/TaxonomyCategory/aa",
                                 "collectionsToJoin": ["C1", "C2"]}})",
     R"({"id": "P1", "payload": {"id": "P1", "tags": ["c"], "category": null, "collectionsToJoin": ["C3"]}})",
     R"({"id": "P1", "tags": ["c"], "category": null, "collectionsToJoin": ["C3"]})", "[]", nullptr},

    {"metafields merge by id, new ones by namespace and key",
     R"({"id": "P1", "payload": {"id": "P1", "metafields": [
           {"id": "MF1", "value": "a"},
           {"namespace": "shopify", "key": "color-pattern", "type": "list.metaobject_reference", "value": "[\"x\"]"}]},
         "diff": [{"label": "A", "excel": "product_metafield:MF1"},
                  {"label": "Renk", "excel": "category_metafield:shopify:color-pattern"}]})",
     R"({"id": "P1", "payload": {"id": "P1", "metafields": [
           {"id": "MF2", "value": "b"},
           {"namespace": "shopify", "key": "color-pattern", "type": "list.metaobject_reference", "value": "[\"y\"]"},
           {"id": "MF1", "value": "a2"}]},
         "diff": [{"label": "B", "excel": "product_metafield:MF2"}]})",
     R"({"id": "P1", "metafields": [{"id": "MF1", "value": "a2"}, )"
     R"({"namespace": "shopify", "key": "color-pattern", "type": "list.metaobject_reference", "value": "[\"y\"]"}, )"
     R"({"id": "MF2", "value": "b"}]})",
     R"([{"label": "A", "excel": "product_metafield:MF1"}, )"
     R"({"label": "Renk", "excel": "category_metafield:shopify:color-pattern"}, )"
     R"({"label": "B", "excel": "product_metafield:MF2"}])", nullptr},

    {"variant updates: united by id, payload keys one by one, option values by option name",
     R"({"id": "P1", "payload": {"id": "P1"}, "variant_updates": [
           {"id": "V1", "title": "T • S", "payload": {"id": "V1", "inventoryItem": {"sku": "A", "tracked": true},
                                                      "optionValues": [{"name": "S", "optionName": "Beden"}]},
            "diff": [{"label": "SKU", "excel": "variant:V1:sku"}, {"label": "Beden", "excel": "variant:V1:option:Beden"}]},
           {"title": "no id", "payload": {}},
           {"id": "V2", "payload": {"id": "V2", "price": "10.00"}, "diff": [{"label": "Fiyat", "excel": "variant:V2:price"}]}]})",
     R"({"id": "P1", "payload": {"id": "P1"}, "variant_updates": [
           {"id": "V1", "title": "", "payload": {"id": "V1", "inventoryItem": {"sku": "B"}, "barcode": null,
                                                 "optionValues": [{"name": "Kırmızı", "optionName": "Renk"}]},
            "diff": [{"label": "SKU", "excel": "variant:V1:sku", "new": "B"}, {"label": "Renk", "excel": "variant:V1:option:Renk"}]},
           {"payload": {"price": "1"}},
           {"id": "V3", "payload": {"id": "V3", "mediaId": "M9"}, "diff": []}]})",
     R"({"id": "P1"})", "[]",
     R"([{"id": "V1", "title": "T • S", "payload": {"id": "V1", "inventoryItem": {"sku": "B"}, )"
     R"("optionValues": [{"name": "S", "optionName": "Beden"}, {"name": "Kırmızı", "optionName": "Renk"}], "barcode": null}, )"
     R"("diff": [{"label": "SKU", "excel": "variant:V1:sku", "new": "B"}, {"label": "Beden", "excel": "variant:V1:option:Beden"}, )"
     R"({"label": "Renk", "excel": "variant:V1:option:Renk"}]}, )"
     R"({"id": "V2", "payload": {"id": "V2", "price": "10.00"}, "diff": [{"label": "Fiyat", "excel": "variant:V2:price"}]}, )"
     R"({"id": "V3", "payload": {"id": "V3", "mediaId": "M9"}, "diff": []}])"},

    {"a changed option value replaces the staged one of the same option",
     R"({"id": "P1", "variant_updates": [{"id": "V1", "payload": {"id": "V1",
           "optionValues": [{"name": "S", "optionName": "Beden"}, {"name": "Mavi", "optionName": "Renk"}]}}]})",
     R"({"id": "P1", "variant_updates": [{"id": "V1", "title": "Yeni", "payload": {"id": "V1",
           "optionValues": [{"name": "M", "optionName": "Beden"}]}}]})",
     "{}", "[]",
     R"([{"id": "V1", "payload": {"id": "V1", "optionValues": [{"name": "M", "optionName": "Beden"}, )"
     R"({"name": "Mavi", "optionName": "Renk"}]}, "diff": [], "title": "Yeni"}])"},
};

TEST(PlanMerge, TableOfCases) {
    for (const auto& c : MERGE_CASES) {
        SCOPED_TRACE(c.name);
        // An empty text is not valid JSON, so its first character is tested before parsing. The
        // same test below passes a null pointer, which is how the merge is told that nothing is
        // staged.
        const json::object staged = *c.staged ? object_from(c.staged) : json::object();
        const json::object fresh = object_from(c.fresh);
        // Copies taken before the call, so that a merge working directly on either argument would
        // show up at the end of the loop.
        const json::object staged_before = staged, fresh_before = fresh;
        const PendingPlan merged = _merge_pending_plan(*c.staged ? &staged : nullptr, fresh);
        // The last case has no payload on either side and expects an empty object, so a missing
        // payload reads the same as an empty one here.
        EXPECT_EQ(line(json::get_object(merged, "payload")), line(object_from(c.payload)));
        EXPECT_EQ(line(json::get_array(merged, "diff")), line(array_from(c.diff)));
        // Most producers touch no variants, so a case without an expectation leaves this part
        // unchecked instead of demanding an empty list.
        if (c.variant_updates) {
            EXPECT_EQ(line(json::get_array(merged, "variant_updates")), line(array_from(c.variant_updates)));
        }
        EXPECT_EQ(staged, staged_before);  // neither argument changes
        EXPECT_EQ(fresh, fresh_before);
    }
}

TEST(PlanMerge, KeepsTheStagedIdentityAndTakesTheNewTitleAndRow) {
    // The staged plan carries one field of each kind that the merge treats differently: the stored
    // values in before, the workbook row, a field the merge has no rule for, and the write keys.
    const json::object staged = object_from(R"({"id": "P1", "title": "Eski", "before": {"title": "Stored"},
        "source_row": {"Ürün Adı": "Eski"}, "payload": {"id": "P1", "title": "Eski"}, "custom": 7,
        "_write_keys": {"product": "tl54-product-aaaa"}})");
    PendingPlan merged = _merge_pending_plan(staged, object_from(R"({"id": "P1", "title": "", "payload": {"id": "P1"},
        "before": {"title": "Other"}})"));
    EXPECT_EQ(json::get_string(merged, "title"), "Eski");  // an empty title keeps the staged one
    // The staged before wins over the new one, so the plan keeps describing the values from which
    // its first change started.
    EXPECT_EQ(line(merged.at("before")), R"({"title": "Stored"})");
    EXPECT_EQ(line(merged.at("source_row")), R"({"Ürün Adı": "Eski"})");
    // A field without a rule of its own is carried over from the staged plan as it is.
    EXPECT_EQ(json::get_int(merged, "custom"), 7);
    // The keys were made for the staged payload. The merged plan may send something else, so it
    // must not reuse them.
    EXPECT_FALSE(merged.contains("_write_keys"));

    // The merge starts again from the same staged plan, which the first call left unchanged. This
    // time the new plan has a title and a row, and both replace the staged ones; it has no
    // payload, so the staged payload stays complete.
    merged = _merge_pending_plan(staged, object_from(R"({"id": "P1", "title": "Yeni", "source_row": {"Ürün Adı": "Yeni"}})"));
    EXPECT_EQ(json::get_string(merged, "title"), "Yeni");
    EXPECT_EQ(line(merged.at("source_row")), R"({"Ürün Adı": "Yeni"})");
    EXPECT_EQ(line(merged.at("payload")), R"({"id": "P1", "title": "Eski"})");

    // An empty staged plan counts as nothing staged: the new plan comes back unchanged.
    const json::object fresh = object_from(R"({"id": "P1", "_write_keys": {"product": "k"}})");
    // The write keys survive here because nothing was merged: the payload is still the one they
    // were made for.
    EXPECT_EQ(_merge_pending_plan(json::object(), fresh), fresh);
}

TEST(PlanMerge, AMergeDropsTheWriteKeysAndTheNextRequestMakesNewOnes) {
    PendingMap pending;
    // Nothing is staged under P1 yet, so this merge simply stores the plan. It has no write keys
    // until the first request for one.
    ASSERT_TRUE(merge_into_pending(pending, object_from(R"({"id": "P1", "payload": {"id": "P1", "title": "A"}})")));
    json::object& plan = pending.at("P1").as_object();
    // The first request makes the key and keeps it in the plan itself, which is why the plan is
    // reached through a non-const reference. Product and variants have a slot each, so each write
    // can be repeated under its own key.
    const std::string product_key = _pending_write_key(plan, WRITE_SLOT_PRODUCT);
    const std::string variants_key = _pending_write_key(plan, WRITE_SLOT_VARIANTS);
    // The user declines the confirmation: nothing changes the plan, so the next
    // run asks again and gets the same keys.
    EXPECT_EQ(_pending_write_key(plan, WRITE_SLOT_PRODUCT), product_key);
    EXPECT_EQ(_pending_write_key(pending.at("P1").as_object(), WRITE_SLOT_VARIANTS), variants_key);

    ASSERT_TRUE(merge_into_pending(pending, object_from(R"({"id": "P1", "payload": {"id": "P1", "vendor": "V"}})")));
    // The plan is looked up again because the merge may have put a new object in the map, and the
    // earlier reference must not be relied on after it.
    json::object& merged = pending.at("P1").as_object();
    EXPECT_FALSE(merged.contains("_write_keys"));
    const std::string fresh_key = _pending_write_key(merged, WRITE_SLOT_PRODUCT);
    // The payload now also holds the vendor, so a request sent under the earlier key would not be
    // the same request. A retry needs an equal key, a changed plan a different one.
    EXPECT_NE(fresh_key, product_key);
    EXPECT_EQ(line(merged.at("payload")), R"({"id": "P1", "title": "A", "vendor": "V"})");
}

TEST(PlanMerge, PendingMapsKeepTheirOrderAndReplacedPlansKeepTheirPlace) {
    PendingMap pending;
    for (const char* id : {"P1", "P2", "P3"}) {
        ASSERT_TRUE(merge_into_pending(pending, json::object{{"id", id}, {"payload", json::object{{"id", id}}}}));
    }
    // P1 is the first entry and P2 the middle one. Taking a plan out and adding it again would
    // move it to the end, and the order check below would then fail.
    ASSERT_TRUE(merge_into_pending(pending, object_from(R"({"id": "P1", "payload": {"id": "P1", "title": "x"}})")));
    ASSERT_TRUE(replace_in_pending(pending, object_from(R"({"id": "P2", "payload": {"id": "P2", "vendor": "y"}})")));
    // A plan without an id, or with an empty one, can't be stored under a key. Both calls report
    // this with false and leave the map alone, as the three ids below confirm.
    EXPECT_FALSE(merge_into_pending(pending, object_from(R"({"payload": {"title": "no id"}})")));
    EXPECT_FALSE(replace_in_pending(pending, object_from(R"({"id": ""})")));
    std::vector<std::string> order;
    for (const auto& entry : pending) order.emplace_back(entry.key());
    EXPECT_EQ(order, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(json::get_string(json::get_object(pending.at("P1").as_object(), "payload"), "title"), "x");
    // Replacing discards the staged payload, where merging would have combined the two.
    EXPECT_EQ(line(pending.at("P2").as_object().at("payload")), R"({"id": "P2", "vendor": "y"})");
    // An unknown id gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(find_pending_plan(pending, "P9"), nullptr);
}

TEST(PendingMaps, RemovingWrittenEntriesKeepsTheOrderOfTheRest) {
    PendingMap pending;
    for (const char* id : {"P1", "P2", "P3", "P4", "P5"}) {
        ASSERT_TRUE(replace_in_pending(pending, json::object{{"id", id}, {"payload", json::object{{"id", id}}}}));
    }
    // The lambda captures the map by reference, so each call reads the order as it is at that
    // moment.
    auto order = [&] {
        std::vector<std::string> out;
        for (const auto& entry : pending) out.emplace_back(entry.key());
        return out;
    };
    EXPECT_EQ(remove_pending_entry(pending, "P2"), 1u);
    // An erase that fills the gap with the last entry would give P1, P5, P3, P4 here. The user
    // would see the remaining plans change places after a write.
    EXPECT_EQ(order(), (std::vector<std::string>{"P1", "P3", "P4", "P5"}));
    // The result counts entries that were really removed: P9 is not in the map, so three ids give
    // 2. An unknown id is no error.
    EXPECT_EQ(remove_pending_entries(pending, {"P1", "P4", "P9"}), 2u);
    EXPECT_EQ(order(), (std::vector<std::string>{"P3", "P5"}));
    EXPECT_EQ(remove_pending_entry(pending, "P9"), 0u);
    EXPECT_EQ(json::get_string(*find_pending_plan(pending, "P5"), "id"), "P5");  // the plans themselves stay whole
    EXPECT_EQ(remove_pending_entries(pending, {}), 0u);

    // A merge removes the write keys without moving the plan's other fields.
    const PendingPlan merged = _merge_pending_plan(
        object_from(R"({"id": "P1", "_write_keys": {"product": "k"}, "title": "A", "payload": {"id": "P1"}, "before": {}})"),
        object_from(R"({"id": "P1"})"));
    std::vector<std::string> keys;
    for (const auto& field : merged) keys.emplace_back(field.key());
    // The staged fields keep their order with the gap closed. Filling the gap with the last field
    // would have put before in second place. The empty diff and variant_updates come last, because
    // the merge adds them when neither plan has them.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "payload", "before", "diff", "variant_updates"}));
}

// Plans as the producers build them: the label in the interface language, the
// merge key from the fixed table.
PendingPlan seo_title_plan(const std::string& title) {
    // This producer sends the title alone. Its payload has no description, so a merge that
    // replaced seo whole would lose one that is already staged.
    return {{"id", "P1"},
            {"payload", json::object{{"id", "P1"}, {"seo", json::object{{"title", title}}}}},
            {"diff", json::array{make_diff_entry(ui_text("SEO Başlığı"), "Eski", title, merge_key::PRODUCT_SEO_TITLE)}}};
}

// The editor sends both parts of seo, the title with its stored value, but its diff names the
// description alone. The diff therefore tells the merge which part was really edited.
PendingPlan editor_seo_plan() {
    return {{"id", "P1"},
            {"payload", json::object{{"id", "P1"}, {"seo", json::object{{"title", "Eski"}, {"description", "Yeni D"}}}}},
            {"diff", json::array{make_diff_entry(ui_text("SEO Meta Açıklaması"), "", "Yeni D",
                                                 merge_key::PRODUCT_SEO_DESCRIPTION)}}};
}

// The label is a parameter because two tools describe the same change differently, while the merge
// key is the same for both. The old and new texts are fixed, so the test tells the rows apart by
// label.
PendingPlan tags_plan(const std::string& action_label, json::array tags) {
    return {{"id", "P1"},
            {"payload", json::object{{"id", "P1"}, {"tags", std::move(tags)}}},
            {"diff", json::array{make_diff_entry(action_label, "a", "a, b", merge_key::PRODUCT_TAGS)}}};
}

// Packs in which the field labels translate, as the workbook columns' will.
class ProducersInBothLanguages : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::ofstream(packs.path() / "tr.json") << R"({"meta": {"code": "tr", "name": "Türkçe", "order": 1}})";
        // Each stream is a temporary that closes its file at the end of the statement. The packs
        // are therefore complete on disk before configure reads them. The Turkish pack has no
        // phrases, since the phrases are themselves the Turkish texts.
        std::ofstream(packs.path() / "en.json")
            << R"({"meta": {"code": "en", "name": "English", "order": 2}, "phrases": {"SEO Başlığı": "SEO Title",
                  "SEO Meta Açıklaması": "Meta Description", "Etiketler": "Tags"}})";
        i18n::configure(packs.path(), GetParam());
    }
    // The shipped packs are set again while the temporary folder still exists: GoogleTest calls
    // TearDown before it destroys the fixture and its members.
    void TearDown() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    testing::TempDir packs;
};

TEST_P(ProducersInBothLanguages, EveryStagedChangeIsInThePayloadItsDiffShows) {
    // Without this check the English run could pass with labels that had stayed Turkish, and it
    // would then prove nothing about keys being independent of the language.
    if (std::string(GetParam()) == "en") {
        ASSERT_EQ(ui_text("SEO Başlığı"), "SEO Title");  // labels do translate
    }

    // The editor staged a meta description; the bulk tool then stages an SEO title.
    PendingMap pending;
    ASSERT_TRUE(merge_into_pending(pending, editor_seo_plan()));
    ASSERT_TRUE(merge_into_pending(pending, seo_title_plan("Yeni T")));
    const json::object& plan = pending.at("P1").as_object();
    // The editor's plan came first and was stored whole, with the title Eski. The second plan's
    // diff names the title, so Yeni T replaces it, and the description stays because that diff
    // does not name it.
    EXPECT_EQ(line(json::get_object(plan, "payload").at("seo")), R"({"title": "Yeni T", "description": "Yeni D"})");
    ASSERT_EQ(json::get_array(plan, "diff").size(), 2u);

    // The cleaner and the tags centre change the same tag list: they share its
    // key, so the preview shows one row, the one whose list is sent.
    ASSERT_TRUE(merge_into_pending(pending, tags_plan(ui_text("Etiketler"), json::array{"a", "b"})));
    // This entry has the key of the one just staged, so it replaces that one in place, and the tag
    // list in the payload is replaced whole. Keyed by label, both rows would stay, and the first
    // would show a list that is no longer sent.
    ASSERT_TRUE(merge_into_pending(pending, tags_plan("+ indirim", json::array{"a", "b", "indirim"})));
    const json::object& tagged = pending.at("P1").as_object();
    const json::array& diff = json::get_array(tagged, "diff");
    // Two rows for seo and one for the tags, although two tag plans were merged. The tag row was
    // added last, so it sits at index 2.
    ASSERT_EQ(diff.size(), 3u);
    EXPECT_EQ(json::get_string(diff[2].as_object(), "label"), "+ indirim");
    EXPECT_EQ(line(json::get_object(tagged, "payload").at("tags")), R"(["a", "b", "indirim"])");
    // The expected keys are the same Turkish texts in both runs. Under English the labels read SEO
    // Title or Meta Description, so a key taken from a label would fail here.
    for (const auto& entry : diff) {
        const std::string key = merge_key_of(entry);
        EXPECT_TRUE(key == "SEO Başlığı" || key == "SEO Meta Açıklaması" || key == "Etiketler") << key;
    }
}

// Each TEST_P above runs once per language, and the value reaches SetUp through GetParam.
INSTANTIATE_TEST_SUITE_P(Languages, ProducersInBothLanguages, ::testing::Values("tr", "en"));

TEST(MergeKeys, OneFixedKeyPerPayloadField) {
    // The views point into the text of the table, which outlives the set, so nothing needs to be
    // copied.
    std::set<std::pair<std::string_view, std::string_view>> fields;
    for (const auto& entry : merge_key::PAYLOAD_FIELD_KEYS) {
        // emplace reports false for a pair that is already there, so a field listed twice within a
        // kind fails with its name.
        EXPECT_TRUE(fields.emplace(entry.kind, entry.field).second) << entry.field;
        EXPECT_EQ(merge_key::for_field(entry.kind, entry.field), entry.key);
        // for_field answers an unknown field with the empty text, so an empty key in the table
        // could not be told from a missing entry.
        EXPECT_FALSE(entry.key.empty());
    }
    // Within a kind, two fields share a key only as the two sides of manual collection membership.
    for (const auto& a : merge_key::PAYLOAD_FIELD_KEYS) {
        // Both loops take references on purpose: an entry is recognised as itself by its address,
        // and copies would have different ones. Equal keys in different kinds are allowed and
        // skipped. Within a kind, an unplanned shared key would let one field's diff row replace
        // the other's while both changes stay in the payload.
        for (const auto& b : merge_key::PAYLOAD_FIELD_KEYS) {
            if (&a == &b || a.kind != b.kind || a.key != b.key) continue;
            EXPECT_EQ(a.key, merge_key::PRODUCT_COLLECTIONS) << a.field << " " << b.field;
        }
    }
    // The keys are fixed texts, some Turkish and some English. They serve to identify a field, so
    // translating or tidying one would break the match with plans staged under the earlier text.
    EXPECT_EQ(merge_key::for_field("product", "seo.title"), "SEO Başlığı");
    EXPECT_EQ(merge_key::for_field("product", "productType"), "Product Type");
    EXPECT_EQ(merge_key::for_field("image", "title"), "");
    EXPECT_EQ(merge_key::category_metafield("shopify", "color"), "category_metafield:shopify:color");
    EXPECT_EQ(merge_key::product_metafield("gid://shopify/Metafield/1"), "product_metafield:gid://shopify/Metafield/1");
    EXPECT_EQ(merge_key::variant_field("V1", "compareAtPrice"), "variant:V1:compareAtPrice");
    // The extra option part keeps names chosen by a merchant apart from field names: an option
    // called sku gives variant:V1:option:sku, while the field gives variant:V1:sku.
    EXPECT_EQ(merge_key::variant_option("V1", "Beden"), "variant:V1:option:Beden");
    EXPECT_EQ(merge_key::variant_metafield("V1", "MF"), "variant:V1:metafield:MF");
}

TEST(DiffEntries, KeyOfEachRowForm) {
    // With an empty key the entry gets no excel field at all, and it is then known by its label.
    EXPECT_EQ(line(make_diff_entry("Etiket", "a", "b", "")), R"({"label": "Etiket", "old": "a", "new": "b"})");
    // The excel key wins over the label, so an English label leads to the same key as a Turkish
    // one.
    EXPECT_EQ(merge_key_of(make_diff_entry("Tags", "a", "b", merge_key::PRODUCT_TAGS)), "Etiketler");
    // An excel field that is present but empty counts as missing, and the label is used.
    EXPECT_EQ(merge_key_of(object_from(R"({"label": "Marka", "excel": ""})")), "Marka");
    EXPECT_EQ(merge_key_of(json::array{"Koleksiyon adı", "a", "b"}), "Koleksiyon adı");  // a (label, old, new) triple
    // A value that is neither an object nor a list has no key; the answer is the empty text and
    // not an error.
    EXPECT_EQ(merge_key_of(json::value(3)), "");
}

}  // namespace
}  // namespace tessellor
