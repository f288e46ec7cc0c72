// The parts of the product editor's plan: the editor's fields as a workbook
// row, the manual collections joined and left, the picked category fields,
// and the staged parts the editor does not show carried into its plan.
#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/editor_plan.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Only the id of this product reaches the payload of an empty plan; the whole object is kept under
// "before".
const json::object STORED{{"id", "p1"}, {"title", "Tişört"}, {"handle", "tisort"}};

// Reads the merge key of each diff entry in plan order, so comparing the result checks order as
// well as content. A key need not equal its label: the entry labelled "Ürün adı" in later_plan()
// comes out as "Ürün Adı".
json::array diff_keys(const PendingPlan& plan) {
    json::array keys;
    for (const auto& e : json::get_array(plan, "diff")) keys.push_back(json::value(merge_key_of(e)));
    return keys;
}

// Pads some inputs with spaces and line ends and leaves others unset, to pin how
// product_editor_row() cleans values and which cells it writes.
TEST(EditorPlan, TheFieldsBecomeAWorkbookRow) {
    ProductEditorFields f;
    f.title = "Tişört";
    f.category_name = "  Giyim > Üst  ";
    f.category_id = " gid://shopify/TaxonomyCategory/aa ";
    f.description = "Bir\nİki\n";
    f.meta_description = "Meta\r\n";
    f.status = "Taslak";
    const LabelledExcelRow row = product_editor_row("p1", f);
    std::vector<std::string> labels;
    // Labels are collected in cell order, so a moved column fails too. Fields left unset here,
    // such as the brand under "Marka", still get a cell.
    for (const auto& [label, value] : row.cells) labels.push_back(label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Product ID", "Ürün Adı", "Marka", "Product Type", "Shopify Kategori",
                                                "Shopify Kategori ID", "Etiketler", "Açıklama", "SEO Başlığı",
                                                "SEO Meta Açıklaması", "URL Tanıtıcısı", "Durum"}));
    EXPECT_EQ(xlsx::cell_text(row["Product ID"]), "p1");
    // Outer spaces are trimmed, while those around the ">" inside the path stay.
    EXPECT_EQ(xlsx::cell_text(row["Shopify Kategori"]), "Giyim > Üst");
    EXPECT_EQ(xlsx::cell_text(row["Shopify Kategori ID"]), "gid://shopify/TaxonomyCategory/aa");
    // Only the final newline goes; the one between the two lines is content and must survive.
    EXPECT_EQ(xlsx::cell_text(row["Açıklama"]), "Bir\nİki");
    // A Windows line end is removed whole, leaving no stray carriage return.
    EXPECT_EQ(xlsx::cell_text(row["SEO Meta Açıklaması"]), "Meta");
    EXPECT_EQ(xlsx::cell_text(row["Durum"]), "Taslak");

    // With no edits added, the payload names the product and nothing else, so later steps can
    // treat any further payload member as a change. The row is kept under "source_row" by label.
    const PendingPlan empty = empty_editor_plan(STORED, row);
    EXPECT_EQ(json::get_string(empty, "title"), "Tişört");
    EXPECT_EQ(json::get_object(empty, "payload"), (json::object{{"id", "p1"}}));
    EXPECT_EQ(json::get_object(empty, "before"), STORED);
    EXPECT_EQ(json::get_string(json::get_object(empty, "source_row"), "Açıklama"), "Bir\nİki");
}

TEST(EditorPlan, JoiningAndLeavingGiveBothListsAndOneEntry) {
    PendingPlan plan = empty_editor_plan(STORED, {});
    const json::array choices = {json::object{{"id", "c1"}, {"title", "Yaz"}},
                                 json::object{{"id", "c2"}, {"title", "Kış"}},
                                 json::object{{"id", "c3"}, {"title", "Bahar"}}};
    // The first list is the membership before, the second the one after. c2 is in both and so is
    // no change; c1 is left, c3 and c9 are joined. c9 has no entry in the choices.
    add_collection_changes(plan, {{"c1", "c2"}, {"c2", "c9", "c3"}, choices});
    const json::object& payload = json::get_object(plan, "payload");
    // The joined ids come out as c3, c9 although the selection listed c9 first.
    EXPECT_EQ(json::get_array(payload, "collectionsToJoin"), (json::array{"c3", "c9"}));
    EXPECT_EQ(json::get_array(payload, "collectionsToLeave"), (json::array{"c1"}));
    // Asserted rather than expected, because the next line indexes the first entry and would read
    // past an empty array.
    ASSERT_EQ(json::get_array(plan, "diff").size(), 1u);
    const json::object& entry = json::get_array(plan, "diff")[0].as_object();
    EXPECT_EQ(json::get_string(entry, "label"), "Manuel Koleksiyonlar");
    // Titles are sorted, not shown in selection order: c1, c2 would otherwise read "Yaz | Kış".
    EXPECT_EQ(json::get_string(entry, "old"), "Kış | Yaz");
    // The entry shows the full new membership, including the unchanged c2. An id without a choice
    // stands in for its own title, hence "c9".
    EXPECT_EQ(json::get_string(entry, "new"), "Bahar | Kış | c9");
    EXPECT_EQ(json::get_string(entry, "excel"), merge_key::PRODUCT_COLLECTIONS);

    // The same membership before and after must leave the plan untouched: no diff entry, and a
    // payload holding just the id.
    PendingPlan same = empty_editor_plan(STORED, {});
    add_collection_changes(same, {{"c1"}, {"c1"}, choices});
    EXPECT_TRUE(json::get_array(same, "diff").empty());
    EXPECT_EQ(json::get_object(same, "payload").size(), 1u);
    // Leaving the last collection shows a dash as the new value instead of an empty text.
    PendingPlan none = empty_editor_plan(STORED, {});
    add_collection_changes(none, {{"c1"}, {}, choices});
    EXPECT_EQ(json::get_string(json::get_array(none, "diff")[0].as_object(), "new"), "—");
}

// Builds one picked category field. The raw value doubles as its display text, which lets a test
// compare the diff entry's "new" with the same string it passed in.
json::object edit(const std::string& key, const std::string& value, const std::string& old_value) {
    return json::object{{"id", ""},         {"namespace", "shopify"}, {"key", key},          {"type", "list.x"},
                        {"value", value},   {"display", value},       {"old_value", old_value}, {"old_display", old_value},
                        {"label", key}};
}

// A workbook plan of the same product: a category field, a product
// metafield, a collection change and a title.
PendingPlan workbook_plan() {
    // Payload and diff describe the same four changes, so a part that is kept or dropped must move
    // in both. The two metafields are identified differently: "fabric" by namespace and key, the
    // other by its id, and their merge keys follow the same split.
    return PendingPlan{
        {"id", "p1"},
        {"payload",
         {{"id", "p1"},
          {"title", "Workbook"},
          {"collectionsToJoin", json::array{"c5"}},
          {"metafields", json::array{json::object{{"namespace", "shopify"}, {"key", "fabric"}, {"type", "list.x"}, {"value", "[\"f\"]"}},
                                     json::object{{"id", "gid://shopify/Metafield/9"}, {"value", "42"}}}}}},
        {"diff", json::array{make_diff_entry("Ürün adı", "Tişört", "Workbook", merge_key::PRODUCT_TITLE),
                             make_diff_entry("Manuel Koleksiyonlar", "—", "Yeni", merge_key::PRODUCT_COLLECTIONS),
                             make_diff_entry("Kategori bilgisi • fabric", "—", "f",
                                             merge_key::category_metafield("shopify", "fabric")),
                             make_diff_entry("Metafield", "1", "42", merge_key::product_metafield("gid://shopify/Metafield/9"))}}};
}

// Every field the merchant edited (a plan that shows every stored value).
std::set<std::string> every_field() {
    // Each std::string is built from a bare pointer, so the constants must be null-terminated.
    // Collections and metafields are missing here because keep_staged_parts_not_edited() takes
    // them as separate arguments.
    return {merge_key::PRODUCT_TITLE.data(),   merge_key::PRODUCT_VENDOR.data(),  merge_key::PRODUCT_TYPE.data(),
            merge_key::PRODUCT_CATEGORY.data(), merge_key::PRODUCT_TAGS.data(),   merge_key::PRODUCT_DESCRIPTION.data(),
            merge_key::PRODUCT_SEO_TITLE.data(), merge_key::PRODUCT_SEO_DESCRIPTION.data(),
            merge_key::PRODUCT_HANDLE.data(),  merge_key::PRODUCT_STATUS.data()};
}

TEST(EditorPlan, StagedMetafieldsAndUnchangedCollectionsAreKeptInTheEditorPlan) {
    PendingPlan plan = empty_editor_plan(STORED, {});
    // A brand edit written by hand into both payload and diff, as the editor's own change that the
    // merge has to leave in place.
    plan["payload"].as_object()["vendor"] = "Yeni marka";
    plan["diff"].as_array().push_back(make_diff_entry("Marka", "", "Yeni marka", merge_key::PRODUCT_VENDOR));
    // The last argument holds the edited field keys, whether collections were edited, and the
    // category fields picked. Here every plain field counts as edited, but collections and
    // metafields do not.
    keep_staged_parts_not_edited(plan, workbook_plan(), STORED, {every_field(), false, {}});
    const json::object& payload = json::get_object(plan, "payload");
    EXPECT_EQ(json::get_array(payload, "metafields").size(), 2u);
    EXPECT_EQ(json::get_array(payload, "collectionsToJoin"), (json::array{"c5"}));
    // The title was edited (back to its stored value): the editor's, so it goes.
    EXPECT_FALSE(json::find(payload, "title"));
    // The editor's own entry stays first and the kept ones follow in the order of the workbook
    // plan. The title entry is gone along with its payload value.
    EXPECT_EQ(diff_keys(plan), (json::array{"Marka", "Manuel Koleksiyonlar", "category_metafield:shopify:fabric",
                                            "product_metafield:gid://shopify/Metafield/9"}));

    // Collections edited in the editor are the editor's.
    PendingPlan edited = empty_editor_plan(STORED, {});
    // With the collections flag set, the staged joining of c5 is dropped even though this plan has
    // no collection change of its own. The metafields are still carried over.
    keep_staged_parts_not_edited(edited, workbook_plan(), STORED, {every_field(), true, {}});
    EXPECT_FALSE(json::find(json::get_object(edited, "payload"), "collectionsToJoin"));
    EXPECT_EQ(diff_keys(edited), (json::array{"category_metafield:shopify:fabric", "product_metafield:gid://shopify/Metafield/9"}));
}

TEST(EditorPlan, AFieldPickedInTheEditorIsTheEditorsEvenWhenPickedBackToItsStoredValue) {
    // The picked value differs from the old one, so this edit is a real change and competes with
    // the staged "fabric" value.
    const json::array edits = {edit("fabric", "[\"g\"]", "[]")};
    PendingPlan plan = empty_editor_plan(STORED, {});
    add_category_field_changes(plan, edits);
    // The edits are passed a second time so the merge knows which staged category fields to skip.
    // The staged "f" gives way to "g", while metafield 9, which was not picked, is added behind
    // it.
    keep_staged_parts_not_edited(plan, workbook_plan(), STORED, {every_field(), true, edits});
    const json::array& items = json::get_array(json::get_object(plan, "payload"), "metafields");
    // Both items are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(json::get_string(items[0].as_object(), "value"), "[\"g\"]");
    EXPECT_EQ(json::get_string(items[1].as_object(), "id"), "gid://shopify/Metafield/9");
    EXPECT_EQ(diff_keys(plan), (json::array{"category_metafield:shopify:fabric", "product_metafield:gid://shopify/Metafield/9"}));
    EXPECT_EQ(json::get_string(json::get_array(plan, "diff")[0].as_object(), "new"), "[\"g\"]");

    // Value and old value are equal, so adding this edit changes nothing in the plan. Passing it
    // to the merge still matters: it is the only sign that "fabric" was picked, and without it the
    // staged "f" would return.
    const json::array back = {edit("fabric", "[]", "[]")};
    PendingPlan unchanged = empty_editor_plan(STORED, {});
    add_category_field_changes(unchanged, back);
    keep_staged_parts_not_edited(unchanged, workbook_plan(), STORED, {every_field(), true, back});
    EXPECT_EQ(json::get_array(json::get_object(unchanged, "payload"), "metafields").size(), 1u);
    EXPECT_EQ(diff_keys(unchanged), (json::array{"product_metafield:gid://shopify/Metafield/9"}));
}

// A plan staged elsewhere after the editor was filled: the editor still
// shows the values it was filled with.
PendingPlan later_plan() {
    // One payload object covers two editor fields. Just the title differs from the stored product,
    // so only the title has a diff entry below.
    const json::object seo{{"title", "Yeni SEO"}, {"description", "Kayıtlı açıklama"}};
    return PendingPlan{{"id", "p1"},
                       {"payload", {{"id", "p1"}, {"title", "Temizlendi"}, {"handle", "temiz"}, {"redirectNewHandle", true},
                                    {"seo", seo}}},
                       {"diff", json::array{make_diff_entry("Ürün adı", "Tişört", "Temizlendi", merge_key::PRODUCT_TITLE),
                                            make_diff_entry("URL", "tisort", "temiz", merge_key::PRODUCT_HANDLE),
                                            make_diff_entry("SEO Başlığı", "", "Yeni SEO", merge_key::PRODUCT_SEO_TITLE)}}};
}

TEST(EditorPlan, AFieldNotEditedKeepsWhatIsStagedForItAndAnEditedOneTakesTheEditorsValue) {
    json::object stored = STORED;
    stored["seo"] = json::object{{"title", ""}, {"description", "Kayıtlı açıklama"}};
    // The merchant edited the handle (back to the stored one) and the meta
    // description; title and SEO title were not touched.
    PendingPlan plan = empty_editor_plan(stored, {});
    // The object carries both SEO fields although the description alone was edited; the title in
    // it is the stored one.
    plan["payload"].as_object()["seo"] = json::object{{"title", ""}, {"description", "Yeni meta"}};
    plan["diff"].as_array().push_back(
        make_diff_entry("SEO Meta Açıklaması", "Kayıtlı açıklama", "Yeni meta", merge_key::PRODUCT_SEO_DESCRIPTION));
    const std::set<std::string> edited{merge_key::PRODUCT_HANDLE.data(), merge_key::PRODUCT_SEO_DESCRIPTION.data()};
    keep_staged_parts_not_edited(plan, later_plan(), stored, {edited, false, {}});

    const json::object& payload = json::get_object(plan, "payload");
    EXPECT_EQ(json::get_string(payload, "title"), "Temizlendi");
    // The edited handle matches the stored one, so the plan has no handle change and the staged
    // one must not come back. The redirect flag belongs to that handle and goes with it.
    EXPECT_FALSE(json::find(payload, "handle"));
    EXPECT_FALSE(json::find(payload, "redirectNewHandle"));
    // The two SEO fields are merged one by one: the title comes from the staged plan, the
    // description from the editor. Taking either object whole would lose a change.
    EXPECT_EQ(json::get_object(payload, "seo"), (json::object{{"title", "Yeni SEO"}, {"description", "Yeni meta"}}));
    EXPECT_EQ(diff_keys(plan), (json::array{"SEO Meta Açıklaması", "Ürün Adı", "SEO Başlığı"}));

    // With nothing staged, a field not edited stages nothing, even when the
    // editor's value differs from the stored one (the store changed since
    // the editor was filled).
    PendingPlan stale = empty_editor_plan(stored, {});
    stale["payload"].as_object()["vendor"] = "Eski marka";
    stale["payload"].as_object()["seo"] = json::object{{"title", "Eski"}, {"description", "Kayıtlı açıklama"}};
    stale["diff"].as_array().push_back(make_diff_entry("Marka", "", "Eski marka", merge_key::PRODUCT_VENDOR));
    stale["diff"].as_array().push_back(make_diff_entry("SEO Başlığı", "", "Eski", merge_key::PRODUCT_SEO_TITLE));
    // The edited set and the staged plan are both empty, so neither gives the brand or the SEO
    // title a reason to stay.
    keep_staged_parts_not_edited(stale, empty_editor_plan(stored, {}), stored, {{}, false, {}});
    // The whole SEO object is removed, not left behind with stored values, and its diff entry goes
    // too.
    EXPECT_EQ(json::get_object(stale, "payload"), (json::object{{"id", "p1"}}));
    EXPECT_TRUE(json::get_array(stale, "diff").empty());
}

TEST(EditorPlan, EditedFieldKeysNameTheFieldsThatDifferFromTheFill) {
    ProductEditorFields filled;
    filled.title = "A";
    filled.category_id = "gid://shopify/TaxonomyCategory/aa";
    // Starting from a copy makes each later assignment the sole difference from the fill.
    ProductEditorFields now = filled;
    EXPECT_TRUE(edited_field_keys(filled, now).empty());
    now.title = "B";
    // A new category name is enough to report the category key, although the category id is
    // unchanged.
    now.category_name = "Giyim";
    now.meta_description = "m";
    EXPECT_EQ(edited_field_keys(filled, now),
              (std::set<std::string>{merge_key::PRODUCT_TITLE.data(), merge_key::PRODUCT_CATEGORY.data(),
                                     merge_key::PRODUCT_SEO_DESCRIPTION.data()}));
}

}  // namespace
}  // namespace tessellor
