// The image workbook: the exported file as openpyxl sees it (sheet, headers,
// notes, hidden columns, widths, highlights, metadata); the suggested names
// and ALT texts; the reader's rules; round trips that stage nothing unedited
// and exactly the edits otherwise, also once LibreOffice has saved the file
// again; the review that only judges rows with a change; the writer's cancel checkpoints; and the staging merge.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/media/media_suggestions.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/media/media_workbook_review.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/support/json_text.h"
#include "tests/support/shipped_packs.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace tessellor {
namespace {

using testing::line;

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it while
// the namespace-scope constants are initialized puts it in place before the tests run, which
// matters because the tests below compare Turkish headers and reasons letter for letter.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// The address is built from the id and ends in .jpg whatever filename is given: m6 is called
// IMG_9999.png, yet its address ends in m6.jpg. The plain export test relies on this to tell a
// name taken from the address from a stored one.
json::object image(const std::string& id, const std::string& filename, const std::string& alt,
                   const std::string& product_id, const std::string& title, const std::string& status = "READY") {
    json::object o{{"id", id},
                   {"alt", alt},
                   {"fileStatus", status},
                   {"filename", filename},
                   {"image", json::object{{"url", "https://cdn.example.com/files/" + id + ".jpg"}, {"width", 800},
                                          {"height", 600}}}};
    // An image without a product gets two empty lists, not lists holding one empty text. Both
    // lists depend on the id alone, so a product with an empty title, as for m6, still yields one
    // title and the lists stay equally long.
    o["product_ids"] = product_id.empty() ? json::array{} : json::array{json::value(product_id)};
    o["product_titles"] = product_id.empty() ? json::array{} : json::array{json::value(title)};
    return o;
}

// The vector is taken by value so that its objects can be moved into the shared records. These are
// const from then on: a test that needs a different record copies the object, changes the copy and
// puts a new pointer into the list.
RecordList records(std::vector<json::object> images) {
    RecordList out;
    for (auto& i : images) out.push_back(std::make_shared<const json::object>(std::move(i)));
    return out;
}

// A small store: a dress with two camera-named pictures, a shirt with a
// clean name and three pictures sharing one ALT text, an untitled product,
// and a picture still processing.
RecordList store() {
    // m5 repeats the ALT text of m3 and m4 with a small first letter and two spaces, and still
    // counts as a repeat. Several tests address this list by position: the first two images, the
    // first seven, index 7 for the one still processing, or sheet rows counted from 2. An image
    // inserted in the middle would shift them all.
    return records({
        image("m1", "IMG_1234.JPG", "", "p1", "Kırmızı Elbise"),
        image("m2", "DSC_0001.jpg", "Kırmızı elbise", "p1", "Kırmızı Elbise"),
        image("m3", "keten-gomlek-beyaz.jpg", "Beyaz keten gömlek", "p2", "Beyaz Keten Gömlek"),
        image("m4", "keten-gomlek-beyaz-arka.jpg", "Beyaz keten gömlek", "p2", "Beyaz Keten Gömlek"),
        image("m5", "keten-gomlek-beyaz-yan.jpg", "beyaz  keten gömlek", "p2", "Beyaz Keten Gömlek"),
        image("m6", "IMG_9999.png", "", "p3", ""),
        image("m7", "IMG_5555", "Yeşil elbise", "p4", "Yeşil Elbise"),
        image("m8", "bekleyen.jpg", "Bekleyen", "p5", "Bekleyen Ürün", "PROCESSING"),
    });
}

// The records are copied out, so the result outlives the list. Of two records with one id, the
// later one would win.
std::map<std::string, json::object> by_id(const RecordList& list) {
    std::map<std::string, json::object> out;
    for (const auto& r : list) out[json::get_string(*r, "id")] = *r;
    return out;
}

class MediaWorkbook : public ::testing::Test {
protected:
    // The language is set for the whole process, not for the fixture. Restoring Turkish here also
    // covers a test that ends early while English is active, which would otherwise make the next
    // one fail on its texts.
    void TearDown() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    std::filesystem::path path(const std::string& name) const { return dir.path() / name; }

    // The review items of the rows with a change, as the load keeps them.
    json::array review(const std::filesystem::path& file, const RecordList& stored) {
        // Rows are compared with the records passed in, not with anything already staged, so an
        // empty result means that the workbook has nothing to stage. A changed row whose image is
        // unknown or still processing makes media_review_item throw, and that fails the calling
        // test.
        const RecordMap map = index_records_by_id(stored);
        json::array items;
        for (const auto& row : read_media_xlsx(file)) {
            json::object item = media_review_item(review_row_of(row), map);
            if (media_item_changed(item)) items.push_back(std::move(item));
        }
        return items;
    }

    testing::TempDir dir;
};

// Prints one JSON object for the test to compare. The letters are cut to the number of columns in
// use, so hidden and widths cover A to G in a plain export and also H when the reason column is
// there. Fills start at column 4, the file name. Colours and bold are keyed by Media ID, so those
// checks don't depend on the row order.
const char* const OPENPYXL_CHECK = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
letters = "ABCDEFGH"[:ws.max_column]
out = {
  "sheets": [[s.title, s.sheet_state] for s in wb.worksheets],
  "headers": [c.value for c in ws[1]],
  "notes": [c.comment.author if c.comment else None for c in ws[1]],
  "header_look": [ws["A1"].fill.fgColor.rgb, ws["A1"].font.color.rgb, ws["A1"].font.b, ws["A1"].alignment.horizontal],
  "hidden": [l for l in letters if ws.column_dimensions[l].hidden],
  "widths": [int(ws.column_dimensions[l].width) for l in letters],
  "freeze": ws.freeze_panes,
  "filter": ws.auto_filter.ref,
  "values": [[c.value for c in row] for row in ws.iter_rows(min_row=2, max_row=ws.max_row)],
  "fills": {ws.cell(row=r, column=1).value: [ws.cell(row=r, column=c).fill.fgColor.rgb for c in range(4, ws.max_column + 1)]
            for r in range(2, ws.max_row + 1)},
  "bold": {ws.cell(row=r, column=1).value: [bool(ws.cell(row=r, column=4).font.b), bool(ws.cell(row=r, column=5).font.b)]
           for r in range(2, ws.max_row + 1)},
  "top": ws["C2"].alignment.vertical,
  "meta": {r[0].value: r[1].value for r in wb["_CatalogManager"].iter_rows() if r[0].value},
}
print(json.dumps(out, ensure_ascii=False))
)py";

// GoogleTest's ASSERT macros need a function returning void, so a failed parse is recorded with
// EXPECT and an empty object is handed back.
json::object openpyxl_view(const std::filesystem::path& file) {
    const auto seen = json::parse(testing::run_python(OPENPYXL_CHECK, {file.string()}));
    EXPECT_TRUE(seen && seen->is_object());
    return seen ? seen->get_object() : json::object{};
}

TEST_F(MediaWorkbook, ThePlainExportAsOpenpyxlSeesIt) {
    RecordList images = store();
    // The stored record is const, so the test changes a copy and swaps the pointer at index 0. The
    // second product shows how lists are joined into one cell: ids with a comma, titles with a
    // bar.
    json::object with_products = *images[0];
    with_products["product_ids"] = json::array{"p1", "p9"};
    with_products["product_titles"] = json::array{"Kırmızı Elbise", "Yaz"};
    with_products["filename"] = "";  // the name then comes from the address
    images[0] = std::make_shared<const json::object>(with_products);
    EXPECT_EQ(export_media_xlsx(path("p.xlsx"), images), std::nullopt);
    const json::object o = openpyxl_view(path("p.xlsx"));
    EXPECT_EQ(line(o.at("sheets")), R"([["Görseller", "visible"], ["_CatalogManager", "hidden"]])");
    EXPECT_EQ(line(o.at("headers")),
              R"(["Media ID", "Product ID", "Ürün", "Dosya Adı", "ALT Metni", "Görsel URL", "Dosya Durumu"])");
    EXPECT_EQ(line(o.at("notes")), R"(["Tessellor", "Tessellor", "Tessellor", "Tessellor", "Tessellor", "Tessellor", "Tessellor"])");
    EXPECT_EQ(line(o.at("header_look")), R"(["FF1F4E78", "FFFFFFFF", true, "center"])");
    EXPECT_EQ(line(o.at("hidden")), R"(["A", "B", "G"])");
    EXPECT_EQ(line(o.at("widths")), "[30, 34, 48, 42, 55, 65, 16]");
    EXPECT_EQ(json::text_of(o.at("freeze")), "A2");
    // Seven columns, A to G, and nine rows: the header and eight images. The filter does not reach
    // past the last row written.
    EXPECT_EQ(json::text_of(o.at("filter")), "A1:G9");
    EXPECT_EQ(json::text_of(o.at("top")), "top");
    const json::array& values = o.at("values").as_array();
    ASSERT_EQ(values.size(), 8u);  // in the order given
    // The empty ALT text comes back as null, that is, as an empty cell, and the file name m1.jpg
    // is the last part of the address.
    EXPECT_EQ(line(values[0]), R"(["m1", "p1, p9", "Kırmızı Elbise | Yaz", "m1.jpg", null, )"
                               R"("https://cdn.example.com/files/m1.jpg", "READY"])");
    EXPECT_EQ(json::text_of(values[7].as_array()[6]), "PROCESSING");
    EXPECT_TRUE(values[5].as_array()[1].is_null() || json::text_of(values[5].as_array()[1]) == "p3");
    const json::object& meta = o.at("meta").as_object();
    EXPECT_EQ(json::get_string(meta, "entity"), "media");
    EXPECT_EQ(json::get_string(meta, "main_sheet"), "Görseller");
    // The metadata lists the columns by field name, which doesn't change with the interface
    // language as the headers do. The reason column is listed when it is exported, and the
    // suggested export checks that opposite case.
    EXPECT_NE(json::get_string(meta, "columns").find("media_id"), std::string::npos);
    EXPECT_EQ(json::get_string(meta, "columns").find("suggestion_reason"), std::string::npos);
}

TEST_F(MediaWorkbook, TheSuggestedExportHighlightsWhatItProposes) {
    const RecordList all = store();
    // The first list holds the images to propose changes for, the second the whole store, against
    // which names and ALT texts are checked for repeats. Here both are the same.
    const RecordList suggested = suggest_media_changes(all, all);
    export_media_xlsx(path("s.xlsx"), suggested, {.include_reason = true});
    const json::object o = openpyxl_view(path("s.xlsx"));
    EXPECT_EQ(json::text_of(o.at("headers").as_array()[7]), "Öneri Nedeni");
    EXPECT_EQ(line(o.at("widths")), "[30, 34, 48, 42, 55, 65, 16, 42]");
    EXPECT_EQ(line(o.at("hidden")), R"(["A", "B", "G"])");
    const json::object& fills = o.at("fills").as_object();
    // D, E, F, G, H of each row: green where a name or ALT is proposed, H yellow then.
    EXPECT_EQ(line(fills.at("m1")), R"(["FFC6EFCE", "FFC6EFCE", "00000000", "00000000", "FFFFF2CC"])");
    // m4 keeps its file name and gets a new ALT text, so E is green while D stays plain. openpyxl
    // reports 00000000 for a cell without a fill.
    EXPECT_EQ(line(fills.at("m4")), R"(["00000000", "FFC6EFCE", "00000000", "00000000", "FFFFF2CC"])");
    EXPECT_EQ(line(fills.at("m3")), R"(["00000000", "00000000", "00000000", "00000000", "00000000"])");
    // Bold follows the same choice as green, so a proposal can also be told without colour. Both
    // cells of m1 change and neither of m3 does.
    EXPECT_EQ(line(o.at("bold").at("m1")), "[true, true]");
    EXPECT_EQ(line(o.at("bold").at("m3")), "[false, false]");
    for (const auto& row : o.at("values").as_array()) {
        if (json::text_of(row.as_array()[0]) == "m3") EXPECT_EQ(json::text_of(row.as_array()[7]), "Değişiklik önerilmedi");
        if (json::text_of(row.as_array()[0]) == "m1") {
            // All reasons that apply are joined with a semicolon. IMG_1234.JPG with an empty ALT
            // text meets three of them: a camera name, not a slug, and no ALT text.
            EXPECT_EQ(json::text_of(row.as_array()[7]), "Kamera / sistem dosya adı; SEO-dostu slug değil; ALT eksik");
        }
    }
    EXPECT_NE(json::get_string(o.at("meta").as_object(), "columns").find("suggestion_reason"), std::string::npos);
}

TEST_F(MediaWorkbook, SuggestionsTableOfCases) {
    const RecordList all = store();
    const auto s = by_id(suggest_media_changes(all, all));
    struct Case {
        const char* id;
        const char* filename;
        const char* alt;
        const char* changed;
    };
    // A proposed name is the product title as a slug: Kırmızı Elbise becomes kirmizi-elbise. The
    // second picture of the product, m2, gets its place as a suffix, hence kirmizi-elbise-2. The
    // same place appears in ALT texts: m4 and m5 are pictures 2 and 3 of the shirt, so they get
    // Görsel 2 and Görsel 3. m6 has no title to use and falls back on a general name, keeping its
    // .png.
    const Case cases[] = {
        {"m1", "kirmizi-elbise.jpg", "Kırmızı Elbise", R"(["filename", "alt"])"},  // .JPG becomes .jpg
        {"m2", "kirmizi-elbise-2.jpg", "Kırmızı elbise", R"(["filename"])"},
        {"m3", "keten-gomlek-beyaz.jpg", "Beyaz keten gömlek", "[]"},  // the first with that ALT keeps it
        {"m4", "keten-gomlek-beyaz-arka.jpg", "Beyaz Keten Gömlek - Görsel 2", R"(["alt"])"},
        {"m5", "keten-gomlek-beyaz-yan.jpg", "Beyaz Keten Gömlek - Görsel 3", R"(["alt"])"},
        {"m6", "urun-gorseli.png", "urun-gorseli", R"(["filename", "alt"])"},
        {"m7", "yesil-elbise", "Yeşil elbise", R"(["filename"])"},  // no extension: none proposed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const json::object& copy = s.at(c.id);
        EXPECT_EQ(json::get_string(copy, "filename"), c.filename);
        EXPECT_EQ(json::get_string(copy, "alt"), c.alt);
        // The list of changed fields is present even when nothing is proposed, as an empty list.
        // The file name comes before the ALT text, and since the texts are compared, that order
        // counts.
        EXPECT_EQ(line(copy.at(MEDIA_SUGGESTED_FIELDS)), c.changed);
    }
    EXPECT_EQ(json::get_string(s.at("m3"), MEDIA_SUGGESTION_REASON), "Değişiklik önerilmedi");
    EXPECT_EQ(json::get_string(s.at("m4"), MEDIA_SUGGESTION_REASON), "Tekrarlanan ALT");
    EXPECT_EQ(json::get_string(s.at("m5"), MEDIA_SUGGESTION_REASON), "Tekrarlanan ALT");
    EXPECT_EQ(json::get_string(*all[0], "filename"), "IMG_1234.JPG") << "the stored records are left alone";
}

TEST_F(MediaWorkbook, ATakenNameGetsTheImagesPlaceAndACounter) {
    RecordList all = store();
    all.push_back(std::make_shared<const json::object>(
        image("m9", "kirmizi-elbise.jpg", "Elbise", "p7", "Başka Ürün")));
    all.push_back(std::make_shared<const json::object>(
        image("m10", "kirmizi-elbise-12.jpg", "Elbise", "p8", "Üçüncü Ürün")));
    // Just m1 and m2 are ticked, while the two added images stay in the full list. Their names
    // must block a proposal although no change is proposed for them.
    const RecordList ticked(all.begin(), all.begin() + 2);
    const auto s = by_id(suggest_media_changes(ticked, all));
    // kirmizi-elbise.jpg is taken; kirmizi-elbise-1-2.jpg counts as kirmizi-elbise-12.jpg, also taken.
    EXPECT_EQ(json::get_string(s.at("m1"), "filename"), "kirmizi-elbise-1-3.jpg");
    // The place alone is enough for m2, because kirmizi-elbise-2.jpg is free. The counter is added
    // where the plainer name is taken, as for m1.
    EXPECT_EQ(json::get_string(s.at("m2"), "filename"), "kirmizi-elbise-2.jpg");
}

TEST_F(MediaWorkbook, SuggestedWorkbooksLoadBackAndStageTheProposals) {
    const RecordList all = store();
    // A proposal for m8 would be a changed row of an image still processing, which the review
    // refuses by throwing, and then none of the other rows could be checked.
    const RecordList ticked(all.begin(), all.begin() + 7);  // not the image still processing
    export_media_xlsx(path("s.xlsx"), suggest_media_changes(ticked, all), {.include_reason = true});
    const json::array items = review(path("s.xlsx"), all);
    std::vector<std::string> ids;
    for (const auto& i : items) ids.push_back(json::get_string(i.as_object(), "id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"m1", "m2", "m4", "m5", "m6", "m7"}))
        << "every proposal loads, the one for a name without extension too";
    json::array copy = items;
    const json::array plan = rebuild_media_excel_plan(copy, index_records_by_id(all));
    // Seven images were exported, and m3 has no proposal, which leaves six plans. Each payload
    // holds the id and the changed fields: m7 keeps its ALT text, so alt is not sent.
    ASSERT_EQ(plan.size(), 6u);
    EXPECT_EQ(line(plan[5].at("payload")), R"({"id": "m7", "filename": "yesil-elbise"})");
}

// Two of these edits must count: the file name of m3 and the ALT text of m4. The title, address
// and status cells are not read back, and the added last row has no Media ID. Rows are looked up
// by id, so the script doesn't depend on the sheet's order.
const char* const OPENPYXL_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
ws.cell(row=rows["m3"], column=4).value = "beyaz-keten-gomlek.JPG"
ws.cell(row=rows["m4"], column=5).value = "  Arkadan   görünüm "
ws.cell(row=rows["m6"], column=3).value = "Başka bir ürün adı"
ws.cell(row=rows["m6"], column=6).value = "https://example.com/x.png"
ws.cell(row=rows["m8"], column=7).value = "READY"
n = ws.max_row + 1
ws.cell(row=n, column=4).value = "kimliksiz.jpg"
wb.save(sys.argv[1])
)py";

TEST_F(MediaWorkbook, RoundTripsStageNothingUneditedAndExactlyTheEdits) {
    const RecordList all = store();
    export_media_xlsx(path("tr.xlsx"), all);
    EXPECT_TRUE(review(path("tr.xlsx"), all).empty()) << "the image still processing changes nothing either";

    i18n::configure(app_paths().LOCALES_DIR, "en");
    // The workbook is written under one language and read under another, so the reader cannot
    // depend on the headers matching its own language.
    export_media_xlsx(path("en.xlsx"), all);
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    EXPECT_TRUE(review(path("en.xlsx"), all).empty()) << "a workbook exported in English loads in Turkish";

    export_media_xlsx(path("e.xlsx"), all);
    testing::run_python(OPENPYXL_EDIT, {path("e.xlsx").string()});
    json::array items = review(path("e.xlsx"), all);
    const json::array plan = rebuild_media_excel_plan(items, index_records_by_id(all));
    ASSERT_EQ(plan.size(), 2u) << "only the two read-back columns count; a row without Media ID is left out";
    // The typed extension stays .JPG. Lower case is applied when a name is suggested, not when one
    // is read back.
    EXPECT_EQ(line(plan[0].at("payload")), R"({"id": "m3", "filename": "beyaz-keten-gomlek.JPG"})");
    // Spaces at the ends are cut and runs inside become one, so an ALT text that differs from the
    // stored one in spacing alone is no edit.
    EXPECT_EQ(line(plan[1].at("payload")), R"({"id": "m4", "alt": "Arkadan görünüm"})");
    EXPECT_EQ(json::get_string(plan[1].at("diff").as_array()[0].as_object(), "label"), "ALT Metni");
}

TEST_F(MediaWorkbook, ReaderRulesForIdsAndColumns) {
    const RecordList all = store();
    export_media_xlsx(path("d.xlsx"), all);
    // Row 1 holds the headers and the images follow in store order, so row 4 is m3. Writing m1
    // there repeats the id of row 2.
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
ws.cell(row=4, column=1).value = "m1"
wb.save(sys.argv[1])
)py", {path("d.xlsx").string()});
    // The error is caught by hand because its text is checked too: it has to name both rows, 2 and
    // 4, so that the user can find them.
    try {
        read_media_xlsx(path("d.xlsx"));
        ADD_FAILURE() << "a repeated Media ID must fail";
    } catch (const ShopifyError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find('2'), std::string::npos) << text;
        EXPECT_NE(text.find('4'), std::string::npos) << text;
    }

    // Without the metadata sheet, headers decide: moved columns are read by their texts.
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Görseller"
ws.append(["ALT Metni", "Media ID", "Dosya Adı", "Ürün", "Product ID", "Görsel URL", "Dosya Durumu"])
ws.append(["Yeni ALT", "m3", "keten-gomlek-beyaz.jpg", "", "", "", ""])
ws.append(["", "   ", "bos.jpg", "", "", "", ""])
wb.save(sys.argv[1])
)py", {path("h.xlsx").string()});
    const auto rows = read_media_xlsx(path("h.xlsx"));
    // The second row has an id of spaces alone, which counts as no id, so the row is skipped
    // without an error.
    ASSERT_EQ(rows.size(), 1u);
    json::array items;
    json::object item = media_review_item(review_row_of(rows[0]), index_records_by_id(all));
    // The file name equals the stored one and the ALT text differs, hence one field. The empty
    // product, address and status cells don't count as changes.
    EXPECT_EQ(media_item_changed_fields(item), 1u);
}

TEST_F(MediaWorkbook, OnlyARowWithAChangeIsJudgedForItsImage) {
    const RecordMap map = index_records_by_id(store());
    ReviewRow same;
    // The cells are keyed by the Turkish headers and hold exactly what the store has for m8.
    same.cells = json::object{{"Media ID", "m8"}, {"Dosya Adı", "bekleyen.jpg"}, {"ALT Metni", "Bekleyen"}};
    EXPECT_FALSE(media_item_changed(media_review_item(same, map))) << "an unchanged row of a processing image passes";
    ReviewRow changed = same;
    changed.cells["ALT Metni"] = "Yeni";
    EXPECT_THROW(media_review_item(changed, map), ShopifyError);
    // No stored image has this id, so there is nothing to compare with and the row is refused.
    ReviewRow unknown = same;
    unknown.cells["Media ID"] = "m404";
    EXPECT_THROW(media_review_item(unknown, map), ShopifyError);
}

TEST_F(MediaWorkbook, TheWriterChecksForACancelWhileWritingRows) {
    std::vector<json::object> many;
    for (int i = 0; i < 1000; ++i) {
        many.push_back(image("m" + std::to_string(i), "a" + std::to_string(i) + ".jpg", "x", "p", "P"));
    }
    const RecordList images = records(std::move(many));
    int checks = 0;
    MediaExportOptions counting;
    counting.checkpoint = [&checks] { ++checks; };
    export_media_xlsx(path("n.xlsx"), images, counting);
    // This is a lower bound: at least three checks besides those of the rows, and one for each
    // full block of rows. The division rounds down, so a part block at the end asks for no check
    // of its own.
    EXPECT_GE(checks, 3 + 1000 / static_cast<int>(MEDIA_EXPORT_ROWS_PER_CHECK));

    int seen = 0;
    MediaExportOptions cancelling;
    cancelling.checkpoint = [&seen] {
        if (++seen == 3) throw OperationCancelled();  // inside the row loop
    };
    EXPECT_THROW(export_media_xlsx(path("c.xlsx"), images, cancelling), OperationCancelled);
    // A cancelled export must leave nothing under the target name, or a partly written workbook
    // could be taken for a finished one.
    EXPECT_FALSE(std::filesystem::exists(path("c.xlsx")));
}

TEST_F(MediaWorkbook, StagingMergesIntoWhatTheEditorStaged) {
    const RecordList all = store();
    const RecordMap map = index_records_by_id(all);
    PendingMap pending;
    ReviewRow editor;
    editor.cells = json::object{{"Media ID", "m3"}, {"Dosya Adı", "beyaz-gomlek.jpg"}, {"ALT Metni", "Beyaz keten gömlek"}};
    // The editor's plan changes the file name of m3 and repeats its stored ALT text, so it stages
    // the name alone.
    replace_in_pending(pending, *_media_row_to_plan(editor, map));

    json::array review_items;
    ReviewRow alt_only;
    // The workbook row still shows the stored file name, not the one the editor staged. Rows are
    // compared with the store, so this one changes the ALT text alone and does not take the staged
    // name back.
    alt_only.cells = json::object{{"Media ID", "m3"}, {"Dosya Adı", "keten-gomlek-beyaz.jpg"}, {"ALT Metni", "Önden"}};
    review_items.push_back(media_review_item(alt_only, map));
    const json::array plan = rebuild_media_excel_plan(review_items, map);
    EXPECT_EQ(stage_media_excel_plan(pending, plan), 1u);
    EXPECT_EQ(line(pending.at("m3").at("payload")), R"({"id": "m3", "filename": "beyaz-gomlek.jpg", "alt": "Önden"})")
        << "a field the workbook leaves unchanged stays staged";
    // The two changes have different merge keys, so the preview shows a row for each.
    EXPECT_EQ(pending.at("m3").at("diff").as_array().size(), 2u);
}

// A merchant's edits: a file name, an ALT text typed over two lines, an ALT
// text cleared, one typed as a number, one made by a formula from the product
// title, and a product title (a column that is not read back); then
// LibreOffice saves the file again, with the formula's result.
const char* const OPENPYXL_MERCHANT_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
ws.cell(row=rows["m3"], column=4).value = "beyaz-keten-gomlek.jpg"
ws.cell(row=rows["m2"], column=5).value = "Kırmızı elbise\nönden görünüm"
ws.cell(row=rows["m4"], column=5).value = None
ws.cell(row=rows["m5"], column=5).value = 2025
ws.cell(row=rows["m6"], column=3).value = "Başka bir ürün adı"
ws.cell(row=rows["m7"], column=5).value = '=C%d&" önden"' % rows["m7"]
wb.save(sys.argv[1])
)py";

TEST_F(MediaWorkbook, AMerchantsEditsSurviveALibreOfficeResave) {
    const RecordList all = store();
    const RecordList ticked(all.begin(), all.begin() + 7);  // not the image still processing
    export_media_xlsx(path("plain.xlsx"), all);
    MediaExportOptions with_reason;
    with_reason.include_reason = true;
    export_media_xlsx(path("suggested.xlsx"), suggest_media_changes(ticked, all), with_reason);
    i18n::configure(app_paths().LOCALES_DIR, "en");
    export_media_xlsx(path("english.xlsx"), all);
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    export_media_xlsx(path("edited.xlsx"), all);
    testing::run_python(OPENPYXL_MERCHANT_EDIT, {path("edited.xlsx").string()});
    // The proposals are read before the second save, as the measure for what the saved copy must
    // give.
    const json::array suggested_before = review(path("suggested.xlsx"), all);

    const std::filesystem::path lo = dir.path() / "lo";
    // The copies go to a folder of their own under the same names, so the files openpyxl and the
    // writer made stay as they were.
    testing::libreoffice_resave({path("plain.xlsx"), path("suggested.xlsx"), path("english.xlsx"), path("edited.xlsx")}, lo);

    EXPECT_EQ(line(review(lo / "plain.xlsx", all)), "[]") << "an unedited re-saved workbook stages nothing";
    EXPECT_EQ(line(review(lo / "english.xlsx", all)), "[]") << "nor one exported in English";
    json::array suggested = review(lo / "suggested.xlsx", all);
    json::array before_copy = suggested_before;
    EXPECT_EQ(line(rebuild_media_excel_plan(suggested, index_records_by_id(all))),
              line(rebuild_media_excel_plan(before_copy, index_records_by_id(all))))
        << "a re-saved suggested workbook stages the same proposals";

    json::array items = review(lo / "edited.xlsx", all);
    PendingMap pending;
    // Six cells were edited, but the title of m6 is not read back, which leaves five plans.
    EXPECT_EQ(stage_media_excel_plan(pending, rebuild_media_excel_plan(items, index_records_by_id(all))), 5u);
    std::map<std::string, std::string> payloads;
    for (const auto& [id, plan] : pending) payloads[id] = line(plan.at("payload"));
    // The line break in m2 becomes a space. The emptied cell of m4 is a real change and sends an
    // empty ALT text. The number in m5 is read as 2025, without decimals. openpyxl stores a
    // formula without a result; LibreOffice works it out on saving, so m7 arrives as the title
    // Yeşil Elbise followed by önden.
    EXPECT_EQ(payloads, (std::map<std::string, std::string>{
                            {"m2", R"({"id": "m2", "alt": "Kırmızı elbise önden görünüm"})"},
                            {"m3", R"({"id": "m3", "filename": "beyaz-keten-gomlek.jpg"})"},
                            {"m4", R"({"id": "m4", "alt": ""})"},
                            {"m5", R"({"id": "m5", "alt": "2025"})"},
                            {"m7", R"({"id": "m7", "alt": "Yeşil Elbise önden"})"},
                        }));
}

}  // namespace
}  // namespace tessellor
