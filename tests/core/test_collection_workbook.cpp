// The collection workbook: the exported file as Debian's openpyxl sees it
// (sheets, headers, help notes, fills of blank cells, validations, hidden
// metadata); round trips that stage nothing (unedited, re-saved by
// LibreOffice, exported in English and loaded in Turkish); edited cells that
// stage exactly their fields; refused rows; and the staging of a plan.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/collections/collection_rule_text.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/support/json_text.h"
#include "tests/support/shipped_packs.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::line;
using testing::object_from;

// Registration happens during static initialisation, before the test runner starts, and googletest
// takes ownership of the environment.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// Each record carries a trap for the round trip. The first has markup, an entity and a double
// blank in its SEO title. The second has a null count, a handle with capitals and Turkish letters,
// and conditions holding "var" and ";". The third has a category rule and leaves out most fields.
// The fourth has a title that starts with a minus sign. Records are shared as const, so a test
// cannot change one in place.
RecordList stored_collections() {
    const char* records[] = {
        R"({"id": "gid://shopify/Collection/1", "title": "Kalıcı Ojeler", "handle": "kalici-ojeler",
            "descriptionHtml": "<p><strong>Uzun</strong> süre &amp; parlak</p>\n<p></p><p>İkinci satır</p>",
            "productsCount": {"count": 12}, "seo": {"title": "Kalıcı oje  modelleri", "description": "Tüm renkler"},
            "image": {"url": "https://cdn.example.com/oje.jpg"}, "ruleSet": null, "sortOrder": "MANUAL"})",
        R"({"id": "gid://shopify/Collection/2", "title": "İndirim", "handle": "Indirim-Günleri",
            "descriptionHtml": "", "productsCount": {"count": null}, "seo": {"title": null, "description": null},
            "image": null, "ruleSet": {"appliedDisjunctively": true, "rules": [
              {"column": "TAG", "relation": "EQUALS", "condition": "yeni var", "conditionObject": {"value": "yeni var"}},
              {"column": "TITLE", "relation": "CONTAINS", "condition": "a;b"},
              {"column": "VENDOR", "relation": "IS_SET", "condition": ""},
              {"column": "VARIANT_WEIGHT", "relation": "GREATER_THAN", "condition": "2"}]}})",
        R"({"id": "gid://shopify/Collection/3", "title": "Kategori", "handle": "kategori",
            "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "PRODUCT_CATEGORY_ID", "relation": "EQUALS",
              "condition": "gid://shopify/TaxonomyCategory/aa-1", "conditionObject": {"__typename": "CollectionRuleProductCategoryCondition"}}]}})",
        R"({"id": "gid://shopify/Collection/4", "title": "- Eksi ile başlayan", "handle": "eksi"})",
    };
    RecordList out;
    for (const char* r : records) out.push_back(std::make_shared<const json::object>(object_from(r)));
    return out;
}

// Built anew on each call from the same fixed records, so a plan is always compared with unchanged
// data.
RecordMap stored_map() { return index_records_by_id(stored_collections()); }

// Googletest creates a new fixture object for each test, so each has a directory object of its
// own. TearDown undoes the language switches some of the tests make.
class CollectionWorkbook : public ::testing::Test {
protected:
    void TearDown() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    std::filesystem::path path(const std::string& name) const { return dir.path() / name; }

    // Reads a workbook and plans it row by row against the stored records. A row without a change
    // gives no item and is dropped, so an empty result means that nothing would be staged. A
    // refused row throws out of here and fails the calling test.
    json::array review(const std::filesystem::path& file) {
        json::array items;
        for (const auto& row : read_collection_xlsx(file)) {
            if (auto item = _excel_row_to_plan(row, stored_map())) items.push_back(std::move(*item));
        }
        return items;
    }

    testing::TempDir dir;
};

// Looks at the workbook through an independent reader and prints one JSON object for the C++ side
// to check. Validations are sorted so that their order in the file does not matter, and
// ensure_ascii is off so Turkish letters are printed as they are. The fills are those of columns
// A, C and D in the first two data rows.
const char* const OPENPYXL_CHECK = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
main = wb[wb.sheetnames[0]]
out = {
  "sheets": [[ws.title, ws.sheet_state] for ws in wb.worksheets],
  "headers": [c.value for c in main[1]],
  "notes": [[c.comment.text if c.comment else None, c.comment.author if c.comment else None] for c in main[1]],
  "freeze": main.freeze_panes,
  "height": main.row_dimensions[1].height,
  "fills": [main.cell(row=r, column=col).fill.fgColor.rgb for r in (2, 3) for col in (1, 3, 4)],
  "blank_count": main["C3"].value,
  "values": [[c.value for c in row] for row in main.iter_rows(min_row=2, max_row=main.max_row)],
  "validations": sorted([str(dv.sqref) + " " + str(dv.formula1) for dv in main.data_validations.dataValidation]),
  "usage": [wb[wb.sheetnames[1]]["A1"].value, wb[wb.sheetnames[1]]["B7"].value],
  "meta": {r[0].value: r[1].value for r in wb["_CatalogManager"].iter_rows() if r[0].value},
}
print(json.dumps(out, ensure_ascii=False))
)py";

TEST_F(CollectionWorkbook, TheExportAsOpenpyxlSeesIt) {
    const std::string left_out = export_collections_xlsx(path("c.xlsx"), stored_collections());
    EXPECT_EQ(left_out, "");
    // The script's printed output is the return value. The assertion below stops the test before
    // the reference is taken if that output is not a JSON object.
    const auto seen = json::parse(testing::run_python(OPENPYXL_CHECK, {path("c.xlsx").string()}));
    ASSERT_TRUE(seen && seen->is_object());
    const json::object& o = seen->get_object();
    EXPECT_EQ(line(o.at("sheets")), R"([["Koleksiyonlar", "visible"], ["KULLANIM", "visible"], ["_CatalogManager", "hidden"]])");
    EXPECT_EQ(line(o.at("headers")),
              R"(["Collection ID", "Tip", "Ürün Sayısı", "Koleksiyon Adı", "Koleksiyon Açıklaması", "SEO Başlığı", )"
              R"("SEO Meta Açıklaması", "URL Tanıtıcısı", "Koleksiyon Görsel URL", "Eşleşme", "Koşullar"])");
    // Each header cell must carry a help note, and with a fixed author.
    for (const auto& note : o.at("notes").as_array()) {
        EXPECT_FALSE(note.as_array()[0].is_null());
        EXPECT_EQ(json::text_of(note.as_array()[1]), "Tessellor");
    }
    EXPECT_EQ(json::text_of(o.at("freeze")), "A2");
    EXPECT_EQ(json::double_of(o.at("height")), 34.0);
    // Rows are sorted by title: "- Eksi...", "İndirim", "Kalıcı Ojeler", "Kategori". A2 and C2 grey, D white;
    // the blank count of the row with a null count keeps its fill.
    EXPECT_EQ(line(o.at("fills")), R"(["FFE7E6E6", "FFE7E6E6", "00000000", "FFE7E6E6", "FFE7E6E6", "00000000"])");
    const json::array& values = o.at("values").as_array();
    ASSERT_EQ(values.size(), 4u);
    // A title that starts with "-" is written with an apostrophe in front, so that a spreadsheet
    // does not take it for a formula. The load has to remove it again, or the unedited round trip
    // would stage a new title. A record with no count at all shows 0, unlike the null count in the
    // next row.
    EXPECT_EQ(line(values[0]), R"(["gid://shopify/Collection/4", "MANUEL", 0, "'- Eksi ile başlayan", null, null, null, "eksi", null, null, null])");
    EXPECT_TRUE(values[1].as_array()[2].is_null());  // the count itself is null: a blank cell
    EXPECT_EQ(json::text_of(values[1].as_array()[9]), "HERHANGİ BİRİ");
    // Quotes appear only where they are needed: "a;b" would otherwise split into two rules, while
    // "yeni var" is plain because the "=" before it already settles the relation. IS_SET is
    // written without a value.
    EXPECT_EQ(json::text_of(values[1].as_array()[10]),
              "Etiket = yeni var\nBaşlık içerir \"a;b\"\nMarka var\nVARIANT_WEIGHT > 2");
    // The description is exported as plain text: tags go, the entity is decoded, and paragraph
    // ends become line breaks, with the empty paragraph adding to them.
    EXPECT_EQ(json::text_of(values[2].as_array()[4]), "Uzun süre & parlak\n\n\nİkinci satır");
    // Four collections fill rows 2 to 5, but the choice lists reach down to row 100, so rows a
    // merchant adds get them too.
    EXPECT_EQ(line(o.at("validations")), R"(["B2:B100 \"OTOMATİK,MANUEL\"", "J2:J100 \"TÜMÜ,HERHANGİ BİRİ\""])");
    EXPECT_EQ(json::text_of(o.at("usage").as_array()[0]), ui_text("excel.collection.workbook_title"));
    // The language and the sheet name describe the workbook as it was at export; they need not
    // match the interface language at a later load.
    const json::object& meta = o.at("meta").as_object();
    EXPECT_EQ(json::get_string(meta, "schema"), "tessellor-excel-v1");
    EXPECT_EQ(json::get_string(meta, "entity"), "collections");
    EXPECT_EQ(json::get_string(meta, "language"), "tr");
    EXPECT_EQ(json::get_string(meta, "main_sheet"), "Koleksiyonlar");
}

// The export loses detail on purpose-built records: tags, the double blank in the SEO title and
// the rules' conditionObject do not reach the sheet. The load must not take such losses for edits,
// whichever program saved the file last.
TEST_F(CollectionWorkbook, UneditedRoundTripsStageNothing) {
    export_collections_xlsx(path("tr.xlsx"), stored_collections());
    EXPECT_TRUE(review(path("tr.xlsx")).empty());

    // The re-saved copy goes to a directory of its own under the same name, so the original stays
    // as exported.
    testing::libreoffice_resave({path("tr.xlsx")}, dir.path() / "lo");
    EXPECT_TRUE(review(dir.path() / "lo" / "tr.xlsx").empty());

    i18n::configure(app_paths().LOCALES_DIR, "en");
    // One English file is loaded twice, so between the two checks only the interface language
    // differs.
    export_collections_xlsx(path("en.xlsx"), stored_collections());
    EXPECT_TRUE(review(path("en.xlsx")).empty());  // and in English itself
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    EXPECT_TRUE(review(path("en.xlsx")).empty()) << "a workbook exported in English loads in Turkish";
}

// Rows are found by collection id because the export sorts by title, and the numbers are sheet
// columns: 4 title, 7 meta description, 8 handle, 9 image, 10 match, 11 rules. The added row has
// no id, which makes it a new collection. The C++ raw string leaves the backslashes alone, so the
// escapes are Python's.
const char* const OPENPYXL_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
r = rows["gid://shopify/Collection/1"]
ws.cell(row=r, column=7).value = "Yeni meta açıklama"
ws.cell(row=r, column=8).value = "Kalıcı Ojeler 2025"
ws.cell(row=r, column=9).value = None
r = rows["gid://shopify/Collection/2"]
ws.cell(row=r, column=10).value = "TÜMÜ"
ws.cell(row=r, column=11).value = "Etiket = yeni var\nBaşlık içerir \"a;b\"; Stok < 5"
r = rows["gid://shopify/Collection/3"]
ws.cell(row=r, column=4).value = "Kategori Yeni"
n = ws.max_row + 1
ws.cell(row=n, column=2).value = "Otomatik"
ws.cell(row=n, column=4).value = "Oje Setleri"
ws.cell(row=n, column=11).value = "Başlık ile başlar Set"
wb.save(sys.argv[1])
)py";

TEST_F(CollectionWorkbook, AnEditedWorkbookStagesExactlyTheEditedFields) {
    export_collections_xlsx(path("e.xlsx"), stored_collections());
    testing::run_python(OPENPYXL_EDIT, {path("e.xlsx").string()});
    const json::array items = review(path("e.xlsx"));
    ASSERT_EQ(items.size(), 4u);
    std::map<std::string, json::object> by_title;
    // Items are keyed by the stored title, even when the title itself was edited: the renamed
    // third collection is still found as "Kategori", with the new name only in its payload.
    for (const auto& i : items) by_title[json::get_string(i.as_object(), "title")] = i.as_object();

    // The typed handle is turned into "kalici-ojeler-2025" and a redirect is requested with it.
    // SEO travels as a pair, so the unedited title is sent along, with its double blank reduced to
    // one. The emptied image cell becomes an explicit null, and the description is absent because
    // it was not touched.
    EXPECT_EQ(line(by_title["Kalıcı Ojeler"].at("payload")),
              R"({"id": "gid://shopify/Collection/1", "handle": "kalici-ojeler-2025", "redirectNewHandle": true, )"
              R"("seo": {"title": "Kalıcı oje modelleri", "description": "Yeni meta açıklama"}, "image": null})");
    // The diff lists only what the merchant changed. The SEO title that travels in the payload
    // must not show up here as an edit.
    std::vector<std::string> keys;
    for (const auto& d : by_title["Kalıcı Ojeler"].at("diff").as_array()) keys.push_back(json::get_string(d.as_object(), "key"));
    EXPECT_EQ(keys, (std::vector<std::string>{"handle", "seo_desc", "image"}));
    EXPECT_EQ(json::get_string(by_title["Kalıcı Ojeler"].at("diff").as_array()[2].as_object(), "new"), "(sil)");

    // The rule list is replaced as a whole: the two rules left out of the cell are gone and the
    // new stock rule is in. TÜMÜ turns the stored "any" match into appliedDisjunctively false.
    EXPECT_EQ(line(by_title["İndirim"].at("payload").at("ruleSet")),
              R"({"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "yeni var"}, )"
              R"({"column": "TITLE", "relation": "CONTAINS", "condition": "a;b"}, {"column": "VARIANT_INVENTORY", "relation": "LESS_THAN", "condition": "5"}]})");
    // Only the id and the rule set, so nothing else of this collection would be written.
    EXPECT_EQ(by_title["İndirim"].at("payload").as_object().size(), 2u);

    // A collection with a category rule can still be renamed: its rules were not edited, so they
    // are neither refused nor sent.
    EXPECT_EQ(line(by_title["Kategori"].at("payload")), R"({"id": "gid://shopify/Collection/3", "title": "Kategori Yeni"})");

    // The type is read without regard to case, the handle is made from the title, and the blank
    // match cell means that all rules must hold.
    const json::object& created = by_title["Oje Setleri"];
    EXPECT_EQ(json::get_string(created, "action"), "create");
    EXPECT_EQ(line(created.at("payload")),
              R"({"title": "Oje Setleri", "handle": "oje-setleri", "ruleSet": {"appliedDisjunctively": false, )"
              R"("rules": [{"column": "TITLE", "relation": "STARTS_WITH", "condition": "Set"}]}})");
}

struct Refusal {
    const char* name;
    const char* row;  // label -> text
    // A std::string rather than a literal, because the expected messages are put together by
    // ui_text while the test runs.
    std::string message;
};

TEST_F(CollectionWorkbook, RefusedRowsNameTheirCollection) {
    // An empty type counts as automated, so it is refused for a stored manual collection and asks
    // a new one for at least one rule. For the category collection only the match differs, ALL
    // against ANY, while the rule text is the same; that alone is enough for a refusal. A handle
    // of one blank counts as emptied.
    const Refusal cases[] = {
        {"a type the program does not know", R"({"Collection ID": "gid://shopify/Collection/1", "Tip": "Bazen", "Koleksiyon Adı": "Kalıcı Ojeler"})",
         ui_text("{name}: Tip yalnız OTOMATİK veya MANUEL olabilir.", {{"name", "Kalıcı Ojeler"}})},
        {"an empty type is automated: a manual collection refuses it",
         R"({"Collection ID": "gid://shopify/Collection/1", "Tip": "", "Koleksiyon Adı": "Kalıcı Ojeler"})",
         ui_text("{title}: mevcut koleksiyon tipi güvenlik nedeniyle Excel'den dönüştürülmez ({stored} → {requested}). "
                 "Yeni koleksiyon oluşturmak için yeni satır kullanın.",
                 {{"title", "Kalıcı Ojeler"}, {"stored", "MANUEL"}, {"requested", "OTOMATİK"}})},
        {"an id the store does not have", R"({"Collection ID": "gid://shopify/Collection/99", "Tip": "MANUEL"})",
         ui_text("Excel'deki Collection ID mağazada bulunamadı: {cid}", {{"cid", "gid://shopify/Collection/99"}})},
        {"an emptied handle", R"({"Collection ID": "gid://shopify/Collection/1", "Tip": "MANUEL", "Koleksiyon Adı": "Kalıcı Ojeler", "URL Tanıtıcısı": " "})",
         ui_text("{title}: mevcut koleksiyonun URL tanıtıcısı boş bırakılamaz.", {{"title", "Kalıcı Ojeler"}})},
        {"a category rule edited", R"({"Collection ID": "gid://shopify/Collection/3", "Tip": "OTOMATİK", "Koleksiyon Adı": "Kategori", "URL Tanıtıcısı": "kategori", "Eşleşme": "HERHANGİ BİRİ", "Koşullar": "PRODUCT_CATEGORY_ID = gid://shopify/TaxonomyCategory/aa-1"})",
         ui_text("{title}: gelişmiş kategori/metafield koşulu Excel'den değiştirilmez.", {{"title", "Kategori"}})},
        {"a new automated collection without rules", R"({"Tip": "", "Koleksiyon Adı": "Boş Kural"})",
         ui_text("{title}: yeni otomatik koleksiyon için en az bir koşul gerekir.", {{"title", "Boş Kural"}})},
        {"a rule field that names no column", R"({"Tip": "OTOMATİK", "Koleksiyon Adı": "Renkli", "Koşullar": "Renk = mavi"})",
         ui_text("Koşul alanı tanınmadı: {field}", {{"field", "Renk"}})},
        {"an unreadable match", R"({"Collection ID": "gid://shopify/Collection/2", "Tip": "OTOMATİK", "Koleksiyon Adı": "İndirim", "URL Tanıtıcısı": "Indirim-Günleri", "Eşleşme": "bazen"})",
         ui_text("Eşleşme yalnız TÜMÜ veya HERHANGİ BİRİ olabilir.")},
    };
    for (const auto& c : cases) {
        // A row that is accepted by mistake leaves this text in place, so the failure shows it
        // beside the expected message.
        std::string message = "(no refusal)";
        try {
            _excel_row_to_plan(object_from(c.row), {}, stored_map());
        } catch (const ShopifyError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(CollectionWorkbook, RowsThatChangeNothingOrCreateAManualCollection) {
    // No id and a blank title: there is nothing to create, so the row is skipped and not refused.
    EXPECT_FALSE(_excel_row_to_plan(object_from(R"({"Tip": "MANUEL", "Koleksiyon Adı": "  "})"), {}, stored_map()));
    // An existing title does not stop the creation; it only sets title_taken on the item. Because
    // the type is manual, the rules cell has no effect.
    const auto manual = _excel_row_to_plan(
        object_from(R"({"Tip": "MANUEL", "Koleksiyon Adı": "Kalıcı Ojeler", "URL Tanıtıcısı": "%%%", "Koşullar": "Etiket = x"})"),
        {}, stored_map());
    ASSERT_TRUE(manual);
    EXPECT_EQ(line(manual->at("payload")), R"({"title": "Kalıcı Ojeler"})");  // symbols give no handle, rules ignored
    EXPECT_TRUE(json::get_bool(*manual, "title_taken"));
    // A left-out cell is never a change, whatever it holds.
    EXPECT_FALSE(_excel_row_to_plan(
        object_from(R"({"Collection ID": "gid://shopify/Collection/4", "Tip": "MANUEL", "Koleksiyon Adı": "- Eksi ile başlayan", "URL Tanıtıcısı": "eksi", "Koleksiyon Açıklaması": ""})"),
        json::array{"Koleksiyon Açıklaması"}, stored_map()));
}

// The function edits the pending object in place and also writes into the plan, which is why both
// are checked after the call.
TEST_F(CollectionWorkbook, StagingReplacesEarlierWorkbookEntriesAndKeepsOthersInPlace) {
    const RecordMap stored = stored_map();
    // One entry for each outcome: 9 came from an earlier workbook and is not in the new plan, so
    // it goes; 1 was made on screen and is in the plan, so it is replaced; the create that was
    // already sent has to keep its identity; 2 was made on screen and is not in the plan, so it
    // stays.
    json::object pending = object_from(R"({
        "gid://shopify/Collection/9": {"id": "gid://shopify/Collection/9", "source": "excel", "payload": {}},
        "gid://shopify/Collection/1": {"id": "gid://shopify/Collection/1", "source": "screen", "payload": {"id": "x"}},
        "new:aaaaaaaaaaaaaaaa": {"action": "create", "source": "excel", "create_sent": true, "title": "Gönderilmiş",
            "payload": {"title": "Gönderilmiş"}, "_write_keys": {"collection": "tl54-collection-kept"}},
        "gid://shopify/Collection/2": {"id": "gid://shopify/Collection/2", "source": "screen", "payload": {"id": "y"}}})");
    json::array plan;
    plan.push_back(*_excel_row_to_plan(object_from(R"({"Collection ID": "gid://shopify/Collection/1", "Tip": "MANUEL", "Koleksiyon Adı": "Yeni Ad", "URL Tanıtıcısı": "kalici-ojeler", "Koleksiyon Açıklaması": "Uzun süre & parlak\nİkinci satır", "SEO Başlığı": "Kalıcı oje modelleri", "SEO Meta Açıklaması": "Tüm renkler", "Koleksiyon Görsel URL": "https://cdn.example.com/oje.jpg"})"), {}, stored));
    // The symbols give no handle, so this payload is just the title, the same as that of the
    // create already sent.
    plan.push_back(*_excel_row_to_plan(object_from(R"({"Tip": "MANUEL", "Koleksiyon Adı": "Gönderilmiş", "URL Tanıtıcısı": "%%"})"), {}, stored));
    plan.push_back(*_excel_row_to_plan(object_from(R"({"Tip": "MANUEL", "Koleksiyon Adı": "Taze"})"), {}, stored));
    // Three plan items staged, though four entries remain pending, since the untouched entry of 2
    // is not counted.
    EXPECT_EQ(stage_collection_excel_plan(pending, plan, stored), 3u);

    // Walking the object gives its entries in order, so the indexes below check positions as well
    // as keys. New creates go to the end.
    std::vector<std::string> keys;
    for (const auto& m : pending) keys.emplace_back(m.key());
    ASSERT_EQ(keys.size(), 4u);  // the old workbook entry of 9 is gone
    EXPECT_EQ(keys[0], "gid://shopify/Collection/1");  // replaced in its place
    EXPECT_EQ(keys[1], "new:aaaaaaaaaaaaaaaa");        // the sent create kept with its key
    EXPECT_EQ(keys[2], "gid://shopify/Collection/2");
    // rfind with position 0 tests the prefix only, since the rest of a new key is not fixed.
    EXPECT_EQ(keys[3].rfind("new:", 0), 0u);
    const json::object& replaced = pending.at("gid://shopify/Collection/1").as_object();
    EXPECT_EQ(json::get_string(replaced, "source"), "excel");
    EXPECT_EQ(json::get_string(json::get_object(replaced, "draft"), "title"), "Yeni Ad");
    // The sent create must keep its write key: with a new one, a repeat of the request would no
    // longer carry the key it was first sent with.
    EXPECT_EQ(json::get_string(json::get_object(pending.at("new:aaaaaaaaaaaaaaaa").as_object(), "_write_keys"), "collection"),
              "tl54-collection-kept");
    // The plan item learns which pending entry it belongs to, so later steps can find the entry
    // from the plan.
    EXPECT_EQ(json::get_string(plan[1].as_object(), "_pending_key"), "new:aaaaaaaaaaaaaaaa");
    // A fresh create repeats its map key in temp_id, as it has no store id yet. Its draft is a
    // full record with empty defaults, so it has the fields of a stored collection: no
    // description, an empty SEO object, a count of 0 and no rule set.
    const json::object& fresh = pending.at(keys[3]).as_object();
    EXPECT_EQ(json::get_string(fresh, "temp_id"), keys[3]);
    EXPECT_EQ(line(fresh.at("draft")),
              R"({"id": "", "title": "Taze", "handle": "taze", "descriptionHtml": "", "seo": {}, "image": null, )"
              R"("productsCount": {"count": 0}, "ruleSet": null})");

    // Staging the same plan again keeps every key.
    EXPECT_EQ(stage_collection_excel_plan(pending, plan, stored), 3u);
    // The fresh entry itself came from a workbook, so the second staging could have dropped it and
    // made another key. Finding keys[3] again shows that the create kept its key and was not
    // duplicated.
    std::vector<std::string> again;
    for (const auto& m : pending) again.emplace_back(m.key());
    EXPECT_EQ(again.size(), 4u);
    EXPECT_NE(std::find(again.begin(), again.end(), keys[3]), again.end());
}

// The old file holds plain text that is no workbook, so any write to the target would show in the
// bytes read back.
TEST_F(CollectionWorkbook, ACancelBeforeTheRenameLeavesTheEarlierFile) {
    testing::write_bytes(path("keep.xlsx"), "earlier");
    int checks = 0;
    // The callback is asked repeatedly during the export and cancels at the fourth call. If the
    // export ever made fewer than four checks, nothing would be thrown and the test would fail
    // here.
    EXPECT_THROW(export_collections_xlsx(path("keep.xlsx"), stored_collections(), [&checks] {
                     if (++checks == 4) throw OperationCancelled();
                 }),
                 OperationCancelled);
    EXPECT_EQ(testing::read_bytes(path("keep.xlsx")), "earlier");
    // Counts what is left in the directory: one file means the cancelled export also removed its
    // unfinished output.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
// A merchant's edits: typed numbers, a reference column changed, a rule
// appended, new rows; then the file is re-saved by LibreOffice.
const char* const OPENPYXL_MERCHANT_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
r = rows["gid://shopify/Collection/1"]
ws.cell(row=r, column=3).value = 999
ws.cell(row=r, column=5).value = "Uzun süre & parlak\n\nİkinci satır değişti"
r = rows["gid://shopify/Collection/4"]
ws.cell(row=r, column=6).value = 2025
ws.cell(row=r, column=7).value = 1.5
r = rows["gid://shopify/Collection/2"]
ws.cell(row=r, column=11).value = ws.cell(row=r, column=11).value + "\n" + sys.argv[2]
n = ws.max_row + 1
ws.cell(row=n, column=2).value = sys.argv[3]
ws.cell(row=n, column=4).value = 2027
ws.cell(row=n, column=8).value = 2026
wb.save(sys.argv[1])
)py";

// The fixture and helpers come from the unnamed namespace closed above and remain visible in this
// source file.
TEST_F(CollectionWorkbook, AMerchantsEditsSurviveALibreOfficeResave) {
    struct Language {
        const char* code;
        const char* rule_line;
        const char* manual;
    };
    // The appended rule and the type word are typed in the language of the workbook, and both
    // passes must end in the same payloads.
    for (const Language& language : {Language{"tr", "Fiyat > 100.5", "MANUEL"}, Language{"en", "price > 100.5", "manual"}}) {
        SCOPED_TRACE(language.code);
        i18n::configure(app_paths().LOCALES_DIR, language.code);
        // The name carries the language code, so the second pass does not overwrite the first
        // one's files.
        const std::string name = std::string("m-") + language.code + ".xlsx";
        export_collections_xlsx(path(name), stored_collections());
        testing::run_python(OPENPYXL_MERCHANT_EDIT, {path(name).string(), language.rule_line, language.manual});
        testing::libreoffice_resave({path(name)}, dir.path() / "lo");
        // The hidden metadata sheet survives the re-save, so the load reads the columns by their keys.
        EXPECT_EQ(testing::run_python(R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["_CatalogManager"]
print(ws.sheet_state, {r[0].value: r[1].value for r in ws.iter_rows()}["entity"])
)py", {(dir.path() / "lo" / name).string()}),
                  "hidden collections\n");
        const json::array items = review(dir.path() / "lo" / name);
        std::map<std::string, std::string> payloads;
        for (const auto& i : items) payloads[json::get_string(i.as_object(), "title")] = line(i.as_object().at("payload"));
        // Four payloads: three edited collections and the new row. The untouched category
        // collection gives none.
        EXPECT_EQ(payloads.size(), 4u);
        // Cells typed as numbers arrive as the text a merchant sees, "2025" and "1.5", with no
        // ".0" added to the whole number.
        EXPECT_EQ(payloads["- Eksi ile başlayan"],
                  R"({"id": "gid://shopify/Collection/4", "seo": {"title": "2025", "description": "1.5"}})");
        // The product count was changed to 999, yet only the description is sent: that column is
        // for reference. Once edited, the description is rebuilt from the cell's text, so the
        // blank line separates paragraphs, the ampersand is escaped again and the former strong
        // tag is gone.
        EXPECT_EQ(payloads["Kalıcı Ojeler"],
                  R"({"id": "gid://shopify/Collection/1", "descriptionHtml": "<p>Uzun süre &amp; parlak</p><p>İkinci satır değişti</p>"})");
        // Both the title and the handle were numeric cells. The typed handle is used, not one made
        // from the title, and a manual collection sends no rule set.
        EXPECT_EQ(payloads["2027"], R"({"title": "2027", "handle": "2026"})");
        // Adding one line sends the complete list, the four earlier rules in their order and then
        // the new one, with the "any" match unchanged. The price rule ends up under the same
        // column key whether it was typed as "Fiyat" or "price".
        EXPECT_EQ(payloads["İndirim"],
                  R"({"id": "gid://shopify/Collection/2", "ruleSet": {"appliedDisjunctively": true, "rules": [)"
                  R"({"column": "TAG", "relation": "EQUALS", "condition": "yeni var"}, {"column": "TITLE", "relation": "CONTAINS", "condition": "a;b"}, )"
                  R"({"column": "VENDOR", "relation": "IS_SET", "condition": ""}, {"column": "VARIANT_WEIGHT", "relation": "GREATER_THAN", "condition": "2"}, )"
                  R"({"column": "VARIANT_PRICE", "relation": "GREATER_THAN", "condition": "100.5"}]}})");
    }
}

}  // namespace tessellor
