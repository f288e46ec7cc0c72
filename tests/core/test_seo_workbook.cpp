// The SEO workbook: the file as Debian's openpyxl sees it (sheets in order,
// the report with its fills, the three editable sheets in their own
// workbooks' layouts, the image metadata, the usage sheet, the formula
// guard); which images it takes; round trips that stage nothing unedited
// and exactly an edited SEO title and meta description otherwise, also once
// LibreOffice has saved the file again; and the reader's refusals.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/products/product_row_review.h"
#include "catalog_core/seo/seo_audit.h"
#include "catalog_core/seo/seo_workbook.h"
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

// The initialiser registers the environment before main runs, and googletest sets it up ahead of
// the first test. The pointer exists only to make that call happen; googletest owns the object and
// deletes it, so nothing here may.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

RecordPtr rec(const char* text) { return std::make_shared<const json::object>(object_from(text)); }

// The exported rows follow the order of the records, so these ids also stand for the first, second
// and third product row of the sheet.
const std::string P1 = "gid://shopify/Product/1", P2 = "gid://shopify/Product/2", P3 = "gid://shopify/Product/3";

// Each product and the collection have findings; P2's title begins with "=".
RecordList products() {
    // The three records differ in how much they fill in. P1 has nearly every field, P2 only the
    // bare ones, and P3 has an SEO title but no meta description and a category with a name but no
    // full name. An unedited round trip therefore also has to treat absent fields and empty cells
    // as equal.
    return {
        rec(R"({"id": "gid://shopify/Product/1", "title": "Keten Gömlek Beyaz", "handle": "keten-gomlek-beyaz", "status": "ACTIVE",
            "descriptionHtml": "<p>Yüzde yüz keten kumaştan dikilen bu beyaz gömlek, sıcak yaz günlerinde serin tutar ve rahat bir kesimle dikilmiştir.</p>",
            "seo": {"title": "Keten Gömlek Beyaz, Yazlık Erkek Gömleği",
                    "description": "Nefes alan keten kumaştan, rahat kesimli beyaz erkek gömleği. Yaz günleri için hafif ve şık bir seçim."},
            "category": {"id": "gid://shopify/TaxonomyCategory/aa-1", "fullName": "Giyim > Gömlekler"},
            "vendor": "Tessellor Tekstil", "productType": "Gömlek", "tags": ["keten"],
            "collections": {"nodes": [{"id": "gid://shopify/Collection/1"}]},
            "variants": {"nodes": [{"id": "gid://shopify/ProductVariant/1", "sku": "KG-1", "price": "499.90"}]}})"),
        rec(R"({"id": "gid://shopify/Product/2", "title": "=Kampanya Bot", "handle": "bot", "status": "DRAFT"})"),
        rec(R"({"id": "gid://shopify/Product/3", "title": "Çanta", "handle": "deri-canta", "status": "ACTIVE",
            "descriptionHtml": "<p>Deri çanta, el yapımı; günlük kullanım için sağlam.</p>", "vendor": "Deri Evi",
            "seo": {"title": "Çanta"}, "category": {"id": "gid://shopify/TaxonomyCategory/lb-1", "name": "Çantalar"}})"),
    };
}

RecordList collections() {
    // This is the only collection, so its sheet has exactly one data row. The title is also the
    // input of the formula that the LibreOffice test puts into the SEO title cell.
    return {rec(R"({"id": "gid://shopify/Collection/1", "title": "Kış", "handle": "kis", "productsCount": {"count": 0}})")};
}

// M1 scores 100, M2 20 (no ALT, a camera name), M3 50.
RecordList images() {
    // M2 belongs to two products, which makes the export join several ids and titles in one cell.
    // M3 has neither a file name nor a URL, so its row has gaps.
    return {
        rec(R"({"id": "gid://shopify/MediaImage/1", "alt": "Beyaz keten gömlek önden", "filename": "keten-gomlek-beyaz.jpg",
            "fileStatus": "READY", "image": {"url": "https://cdn.example.com/keten-gomlek-beyaz.jpg"},
            "product_ids": ["gid://shopify/Product/1"], "product_titles": ["Keten Gömlek Beyaz"]})"),
        rec(R"({"id": "gid://shopify/MediaImage/2", "alt": "", "filename": "IMG_1234.jpg", "fileStatus": "READY",
            "image": {"url": "https://cdn.example.com/IMG_1234.jpg"},
            "product_ids": ["gid://shopify/Product/1", "gid://shopify/Product/3"], "product_titles": ["Keten Gömlek Beyaz", "Çanta"]})"),
        rec(R"({"id": "gid://shopify/MediaImage/3", "alt": "Deri çanta", "fileStatus": "READY",
            "product_ids": ["gid://shopify/Product/3"], "product_titles": ["Çanta"]})"),
    };
}

// googletest builds a new fixture for each test, so each one starts with its own directory, its
// own copies of the records and freshly built findings. No workbook is carried over from one test
// to another.
class SeoWorkbook : public ::testing::Test {
protected:
    std::filesystem::path path(const std::string& name) const { return dir.path() / name; }

    // The images and their ids go in as pointers; they must stay alive until the export returns,
    // which the member and the caller's set do. Null ids leave the choice of images to their
    // scores, while a set, even an empty one, names exactly the images to export.
    SeoWorkbookCounts write(const std::string& name, const std::set<std::string>* image_ids = nullptr) {
        SeoWorkbookInput input;
        input.findings = findings;
        input.products = product_list;
        input.collections = collection_list;
        input.images = &image_list;
        input.image_ids = image_ids;
        return export_seo_workbook(path(name), input);
    }

    // The product, collection and image plans of a workbook.
    std::array<json::array, 3> plans(const std::filesystem::path& file) {
        // Reads the file back and compares each row with the current record of the same id, as an
        // import would. A row whose cells match its record yields no plan and adds nothing, so an
        // empty array means that nothing of that kind would be staged.
        const SeoWorkbookRows rows = read_seo_workbook(file);
        std::array<json::array, 3> out;
        // The record maps are built from the same lists that were exported, so the only
        // differences a plan can show come from the file.
        const RecordMap p = index_records_by_id(product_list), c = index_records_by_id(collection_list),
                        m = index_records_by_id(image_list);
        // Product and image rows go through review_row_of before they are compared; collection
        // rows are taken as they were read.
        for (const auto& row : rows.products) {
            if (auto plan = _product_row_to_plan(review_row_of(row), p)) out[0].push_back(std::move(*plan));
        }
        for (const auto& row : rows.collections) {
            if (auto plan = _excel_row_to_plan(row, c)) out[1].push_back(std::move(*plan));
        }
        for (const auto& row : rows.images) {
            if (auto plan = _media_row_to_plan(review_row_of(row), m)) out[2].push_back(std::move(*plan));
        }
        return out;
    }

    testing::TempDir dir;
    RecordList product_list = products();
    RecordList collection_list = collections();
    RecordList image_list = images();
    // Must stay below the lists: members are initialised in the order of their declaration, and
    // this one reads the product and collection lists.
    std::vector<SeoFinding> findings = build_seo_findings(product_list, collection_list);
};

// Prints the whole workbook as one JSON object. Row 1 of each sheet goes to "headers" and "rows"
// starts at row 2, so index 0 there is the second row of the sheet. An empty cell becomes null.
// Widths are cut to whole numbers because files may store them with a fraction. "fills" looks at
// column A only. Formulas would appear as their text, not as their results.
const char* const OPENPYXL_CHECK = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def sheet(ws):
    return {
        "state": ws.sheet_state,
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "headers": [c.value for c in ws[1]],
        "header_fill": ws.cell(row=1, column=1).fill.fgColor.rgb,
        "header_bold": bool(ws.cell(row=1, column=1).font.b),
        "notes": sum(1 for c in ws[1] if c.comment),
        "rows": [[c.value for c in row] for row in ws.iter_rows(min_row=2, max_row=ws.max_row)],
        "fills": [ws.cell(row=r, column=1).fill.fgColor.rgb for r in range(2, ws.max_row + 1)],
        "hidden": sorted(k for k, d in ws.column_dimensions.items() if d.hidden),
        "widths": {k: int(d.width) for k, d in ws.column_dimensions.items() if d.width},
    }
out = {"names": wb.sheetnames, "sheets": {ws.title: sheet(ws) for ws in wb.worksheets},
       "meta": {r[0].value: r[1].value for r in wb["_CatalogManager"].iter_rows() if r[0].value}}
print(json.dumps(out, ensure_ascii=False))
)py";

TEST_F(SeoWorkbook, TheExportAsOpenpyxlSeesIt) {
    const SeoWorkbookCounts counts = write("seo.xlsx");
    const auto seen = json::parse(testing::run_python(OPENPYXL_CHECK, {path("seo.xlsx").string()}));
    ASSERT_TRUE(seen && seen->is_object());
    const json::object& o = seen->get_object();
    // The order is part of what is checked: other tests reach the report as the first sheet
    // instead of by its name, which changes with the language.
    EXPECT_EQ(line(o.at("names")),
              R"(["SEO Sorunları", "Ürünler", "Koleksiyonlar", "Görseller", "_CatalogManager", "KULLANIM"])");
    const json::object& sheets = o.at("sheets").as_object();

    // The report: one row per finding in the given order, filled by severity.
    const json::object& report = sheets.at("SEO Sorunları").as_object();
    EXPECT_EQ(line(report.at("headers")),
              R"(["Önem", "Kategori", "Tür", "Kayıt ID", "Kayıt", "Kural", "Sorun", "Neden Önemli", "Mevcut", )"
              R"("Önerilen Aksiyon", "Alan"])");
    EXPECT_EQ(json::text_of(report.at("header_fill")), "FF1F4E78");
    EXPECT_TRUE(report.at("header_bold").as_bool());
    EXPECT_EQ(json::text_of(report.at("freeze")), "A2");
    // The filter spans the eleven report columns, A to K, and all rows including the header: with
    // 7 findings it would end at K8.
    EXPECT_EQ(json::text_of(report.at("filter")), "A1:K" + std::to_string(findings.size() + 1));
    const json::array& rows = report.at("rows").as_array();
    // Must be an ASSERT, since the loop below indexes the rows by the number of findings and would
    // run past the end of a shorter sheet.
    ASSERT_EQ(rows.size(), findings.size());
    ASSERT_EQ(counts.findings, static_cast<int>(findings.size()));
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const json::array& row = rows[i].as_array();
        EXPECT_EQ(json::text_of(row[3]), findings[i].id());
        EXPECT_EQ(json::text_of(row[5]), std::string(findings[i].rule_id()));
        EXPECT_EQ(json::text_of(row[0]), std::string(findings[i].severity()));
        // Three severities have a fill of their own, and the last value stands for any other
        // severity. The expected colour is chosen from the finding rather than from the sheet, so
        // a wrong severity cell cannot hide a wrong fill.
        const char* fill = findings[i].severity() == "Kritik" ? "FFF4CCCC"
                           : findings[i].severity() == "Uyarı" ? "FFFFF2CC"
                           : findings[i].severity() == "Bilgi" ? "FFD9EAF7"
                                                                : "FFE7E6E6";
        EXPECT_EQ(json::text_of(report.at("fills").as_array()[i]), fill) << findings[i].rule_id();
    }
    EXPECT_EQ(line(report.at("widths")),
              R"({"A": 15, "B": 20, "C": 13, "D": 32, "E": 42, "F": 24, "G": 34, "H": 60, "I": 55, "J": 60, "K": 24})");

    // Products: those a finding names, in the given order; the title
    // beginning with "=" is written as text; F holds the category id.
    const json::object& product_sheet = sheets.at("Ürünler").as_object();
    EXPECT_EQ(json::text_of(product_sheet.at("headers").as_array()[0]), "Product ID");
    // Counts the header cells that carry a cell comment.
    EXPECT_EQ(product_sheet.at("notes").as_int64(), 12);
    const json::array& product_rows = product_sheet.at("rows").as_array();
    std::vector<std::string> ids;
    for (const auto& row : product_rows) ids.push_back(json::text_of(row.as_array()[0]));
    // A product takes one row however many findings name it; a second row with its id would make
    // the reader refuse the file.
    EXPECT_EQ(ids, (std::vector<std::string>{P1, P2, P3}));
    EXPECT_EQ(counts.products, 3);
    // The leading apostrophe keeps a spreadsheet program from running the title as a formula. The
    // reader has to take it off again, otherwise an unedited export would stage a new title for
    // P2.
    EXPECT_EQ(json::text_of(product_rows[1].as_array()[1]), "'=Kampanya Bot");
    // This product's category has only the name Çantalar besides its id, and the cell must hold
    // the id all the same.
    EXPECT_EQ(json::text_of(product_rows[2].as_array()[5]), "gid://shopify/TaxonomyCategory/lb-1");
    EXPECT_EQ(line(product_sheet.at("hidden")), "[]");
    EXPECT_EQ(json::text_of(product_sheet.at("freeze")), "A2");

    const json::object& collection_sheet = sheets.at("Koleksiyonlar").as_object();
    ASSERT_EQ(collection_sheet.at("rows").as_array().size(), 1u);
    EXPECT_EQ(json::text_of(collection_sheet.at("headers").as_array()[0]), "Collection ID");

    // Images below 80 (M2 20, M3 50), with the image workbook's look.
    const json::object& image_sheet = sheets.at("Görseller").as_object();
    EXPECT_EQ(line(image_sheet.at("headers")),
              R"(["Media ID", "Product ID", "Ürün", "Dosya Adı", "ALT Metni", "Görsel URL", "Dosya Durumu"])");
    const json::array& image_rows = image_sheet.at("rows").as_array();
    ASSERT_EQ(image_rows.size(), 2u);
    // Ids are joined with a comma and titles with a bar. The null is M2's empty ALT text: it is
    // left as an empty cell, ready to be filled in.
    EXPECT_EQ(line(image_rows[0]),
              R"(["gid://shopify/MediaImage/2", "gid://shopify/Product/1, gid://shopify/Product/3", )"
              R"("Keten Gömlek Beyaz | Çanta", "IMG_1234.jpg", null, "https://cdn.example.com/IMG_1234.jpg", "READY"])");
    // The id columns are hidden but still written, because a row finds its record through the
    // media id in column A when it is read back.
    EXPECT_EQ(line(image_sheet.at("hidden")), R"(["A", "B", "G"])");
    EXPECT_EQ(line(image_sheet.at("widths")),
              R"({"A": 30, "B": 34, "C": 48, "D": 42, "E": 55, "F": 65, "G": 16})");
    EXPECT_EQ(counts.images, 2);

    // The metadata names the image sheet, so the image workbook's loader reads the file.
    const json::object& meta = o.at("meta").as_object();
    EXPECT_EQ(json::get_string(meta, "entity"), "media");
    EXPECT_EQ(json::get_string(meta, "main_sheet"), "Görseller");
    EXPECT_EQ(json::text_of(sheets.at("_CatalogManager").as_object().at("state")), "hidden");

    const json::object& usage = sheets.at("KULLANIM").as_object();
    const json::array& usage_rows = usage.at("rows").as_array();
    // The check script takes row 1 as the headers, so these five rows are rows 2 to 6 of the usage
    // sheet.
    ASSERT_EQ(usage_rows.size(), 5u);
    // The text carries the version of the rule set, so this line has to change together with that
    // version.
    EXPECT_EQ(line(usage_rows[4]), R"(["5", "Kural seti: 2026.08.2"])");
    EXPECT_EQ(line(usage.at("widths")), R"({"A": 12, "B": 115})");
}

TEST_F(SeoWorkbook, GivenImageIdsAreExportedWhateverTheirScores) {
    // M1 scores 100 and would be left out if the scores decided, so the one exported row proves
    // that the ids took precedence.
    const std::set<std::string> ids = {"gid://shopify/MediaImage/1"};
    EXPECT_EQ(write("ids.xlsx", &ids).images, 1);
    EXPECT_EQ(read_seo_workbook(path("ids.xlsx")).images.size(), 1u);
    // An empty set is not the same as null: it asks for no images, while null in the last check
    // selects the two that score below 80.
    const std::set<std::string> none;
    EXPECT_EQ(write("none.xlsx", &none).images, 0);
    EXPECT_EQ(seo_workbook_images(image_list, nullptr).size(), 2u);
}

TEST_F(SeoWorkbook, AnUneditedRoundTripStagesNothing) {
    write("seo.xlsx");
    const auto rows = read_seo_workbook(path("seo.xlsx"));
    EXPECT_EQ(rows.products.size(), 3u);
    EXPECT_EQ(rows.collections.size(), 1u);
    EXPECT_EQ(rows.images.size(), 2u);
    // The export changes some values on the way out, such as the guarded title of P2 and the
    // joined products of M2. Each change that the reader or the comparison failed to undo would
    // show up here as an edit nobody made.
    const auto staged = plans(path("seo.xlsx"));
    for (const auto& kind : staged) EXPECT_TRUE(kind.empty()) << line(kind);

    // Saved by openpyxl (edits only in the report) it still stages nothing.
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
wb[wb.sheetnames[0]]["J2"] = "Not: sonra bak"
wb.save(sys.argv[1])
)py", {path("seo.xlsx").string()});
    // Cell J2 is the suggested action of the first finding. The report is output only, so a note
    // there must not reach any plan, and openpyxl's own way of writing the file must not look like
    // an edit either.
    for (const auto& kind : plans(path("seo.xlsx"))) EXPECT_TRUE(kind.empty()) << line(kind);
}

TEST_F(SeoWorkbook, AnEditedSeoTitleAndMetaDescriptionStageExactlyThose) {
    write("seo.xlsx");
    // The row is looked up by its id instead of a fixed position. Columns 9 and 10 are the SEO
    // title and the meta description, as the diff keys below confirm.
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Ürünler"]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
r = rows["gid://shopify/Product/3"]
ws.cell(row=r, column=9).value = "Deri Çanta, El Yapımı Günlük Çanta"
ws.cell(row=r, column=10).value = "El yapımı deri çanta: günlük kullanım için sağlam, şık ve uzun ömürlü bir seçim."
wb.save(sys.argv[1])
)py", {path("seo.xlsx").string()});
    const auto staged = plans(path("seo.xlsx"));
    // An ASSERT, because the first plan is taken out of this array right after.
    ASSERT_EQ(staged[0].size(), 1u);
    EXPECT_TRUE(staged[1].empty());
    EXPECT_TRUE(staged[2].empty());
    const json::object& plan = staged[0][0].as_object();
    EXPECT_EQ(json::get_string(plan, "id"), P3);
    // Besides the id the payload holds only the seo object. Title, vendor, category and the other
    // cells of the same row are unchanged and must not be sent along.
    EXPECT_EQ(line(plan.at("payload")),
              R"({"id": "gid://shopify/Product/3", "seo": {"title": "Deri Çanta, El Yapımı Günlük Çanta", )"
              R"("description": "El yapımı deri çanta: günlük kullanım için sağlam, şık ve uzun ömürlü bir seçim."}})");
    // Each diff entry keeps the column header it came from under "excel". Two entries in column
    // order show that no third column was seen as changed.
    std::vector<std::string> keys;
    for (const auto& entry : plan.at("diff").as_array()) keys.push_back(json::get_string(entry.as_object(), "excel"));
    EXPECT_EQ(keys, (std::vector<std::string>{"SEO Başlığı", "SEO Meta Açıklaması"}));
}

TEST_F(SeoWorkbook, TheReaderRefusesMissingColumnsRepeatedRecordsAndAFileWithoutRows) {
    write("seo.xlsx");
    // Applies a script to a fresh copy of the good workbook and returns the reader's message.
    // Copying anew each time keeps the edits of one case out of the next, and overwriting is
    // needed because all cases use the same file name. Only ShopifyError counts as a refusal;
    // another exception leaves the lambda and fails the test.
    const auto refusal = [this](const std::string& script) {
        std::filesystem::copy_file(path("seo.xlsx"), path("edit.xlsx"), std::filesystem::copy_options::overwrite_existing);
        testing::run_python(script, {path("edit.xlsx").string()});
        try {
            read_seo_workbook(path("edit.xlsx"));
        } catch (const ShopifyError& e) {
            // The text is copied into a string because the exception, and with it the buffer of
            // what(), is gone once the handler ends.
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Deletes two columns starting at the sixth, which are the two SEO columns of the collection
    // sheet. The message has to name the sheet and list both columns, not just the first one
    // missing.
    EXPECT_EQ(refusal(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
wb["Koleksiyonlar"].delete_cols(6, 2)
wb.save(sys.argv[1])
)py"),
              "SEO Excel Koleksiyonlar sayfasında eksik sütunlar: SEO Başlığı, SEO Meta Açıklaması");
    // Appends a copy of the first data row, so one product id occurs twice with equal values. It
    // is refused even without a contradiction between the two rows. Only a part of the message is
    // compared here.
    EXPECT_NE(refusal(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Ürünler"]
ws.append([c.value for c in ws[2]])
wb.save(sys.argv[1])
)py").find("aynı kayıt kimliği"),
              std::string::npos);
    // The headers stay in place, so no column is missing and the refusal is about the rows alone.
    // The report still has its rows, but they cannot be edited and do not count. One sheet with
    // rows is enough, as the case after this one shows.
    EXPECT_EQ(refusal(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for name in ("Ürünler", "Koleksiyonlar", "Görseller"):
    ws = wb[name]
    ws.delete_rows(2, ws.max_row)
wb.save(sys.argv[1])
)py"),
              "SEO çalışma dosyasında düzenlenebilir Ürünler, Koleksiyonlar veya Görseller satırı bulunamadı.");
    // A missing sheet gives no rows of its kind.
    EXPECT_EQ(refusal(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
del wb["Koleksiyonlar"]
wb.save(sys.argv[1])
)py"),
              "no error");
}

TEST_F(SeoWorkbook, HeadersWrittenInEnglishAreRecognised) {
    // The language holds for the whole process, so it is switched only around the export.
    i18n::configure(app_paths().LOCALES_DIR, "en");
    write("en.xlsx");
    // Back to Turkish before reading: the reader must recognise English headers while the
    // interface runs in another language. It also keeps the following tests, which expect Turkish
    // texts, from starting in English.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    const auto rows = read_seo_workbook(path("en.xlsx"));
    EXPECT_EQ(rows.products.size(), 3u);
    EXPECT_EQ(rows.images.size(), 2u);
    // Recognising the columns is not enough; the cells must also compare equal to the records, or
    // a change of language would stage edits.
    for (const auto& kind : plans(path("en.xlsx"))) EXPECT_TRUE(kind.empty()) << line(kind);

    // The report names each record's kind in the singular of the interface language.
    const auto seen = json::parse(testing::run_python(OPENPYXL_CHECK, {path("en.xlsx").string()}));
    ASSERT_TRUE(seen && seen->is_object());
    const json::object& o = seen->get_object();
    const std::string report_name = json::text_of(o.at("names").as_array().at(0));  // the report comes first
    const json::array& report_rows = o.at("sheets").as_object().at(report_name).as_object().at("rows").as_array();
    ASSERT_EQ(report_rows.size(), findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
        // Index 2 is the Tür column of the report, which holds a word for the reader of the sheet
        // and not the type constant of the finding.
        const std::string kind = json::text_of(report_rows[i].as_array()[2]);
        if (findings[i].type() == SEO_FINDING_PRODUCT) EXPECT_EQ(kind, "Product");
        if (findings[i].type() == SEO_FINDING_COLLECTION) EXPECT_EQ(kind, "Collection");
    }
}

// A merchant's edits of the SEO cells: a product's SEO title and meta
// description rewritten, another product's meta description cleared, a
// collection's SEO title made by a formula from its title and its meta
// description typed over two lines, an image's ALT text; and a note in the
// report; then LibreOffice saves the file again, with the formula's result.
const char* const OPENPYXL_MERCHANT_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def row_of(ws, record):
    return next(r for r in range(2, ws.max_row + 1) if ws.cell(row=r, column=1).value == record)
ws = wb["Ürünler"]
r = row_of(ws, "gid://shopify/Product/3")
ws.cell(row=r, column=9).value = "Deri Çanta, El Yapımı Günlük Çanta"
ws.cell(row=r, column=10).value = "El yapımı deri çanta: günlük kullanım için sağlam, şık ve uzun ömürlü bir seçim."
ws.cell(row=row_of(ws, "gid://shopify/Product/1"), column=10).value = None
ws = wb["Koleksiyonlar"]
r = row_of(ws, "gid://shopify/Collection/1")
ws.cell(row=r, column=6).value = '=D%d&" Koleksiyonu"' % r
ws.cell(row=r, column=7).value = "Kışa sıcak  montlar\nve botlar"
ws = wb["Görseller"]
ws.cell(row=row_of(ws, "gid://shopify/MediaImage/2"), column=5).value = "Beyaz keten gömlek yakın çekim"
wb[wb.sheetnames[0]]["J2"] = "Not: sonra bak"
wb.save(sys.argv[1])
)py";

TEST_F(SeoWorkbook, AMerchantsEditsSurviveALibreOfficeResave) {
    // The untouched workbook is the control: if LibreOffice's own rewriting caused differences,
    // they would show up here and not be taken for the merchant's edits.
    write("plain.xlsx");
    write("edited.xlsx");
    // openpyxl stores the formula without a result. Until LibreOffice has calculated and saved the
    // file there is no value to read, so the edited workbook is read only from its re-saved copy.
    testing::run_python(OPENPYXL_MERCHANT_EDIT, {path("edited.xlsx").string()});
    i18n::configure(app_paths().LOCALES_DIR, "en");
    write("english.xlsx");
    i18n::configure(app_paths().LOCALES_DIR, "tr");

    const std::filesystem::path lo = dir.path() / "lo";
    // The copies land in a directory of their own under the same names, so the originals are not
    // overwritten and each result is found by its old name.
    testing::libreoffice_resave({path("plain.xlsx"), path("edited.xlsx"), path("english.xlsx")}, lo);

    for (const char* name : {"plain.xlsx", "english.xlsx"}) {
        SCOPED_TRACE(name);
        const auto rows = read_seo_workbook(lo / name);
        EXPECT_EQ(rows.products.size(), 3u);
        EXPECT_EQ(rows.collections.size(), 1u);
        EXPECT_EQ(rows.images.size(), 2u);
        // Comparing the printed array instead of testing for emptiness shows the unwanted plans in
        // the failure message.
        for (const auto& kind : plans(lo / name)) EXPECT_EQ(line(kind), "[]") << "an unedited re-saved workbook stages nothing";
    }

    const auto staged = plans(lo / "edited.xlsx");
    std::vector<std::string> payloads;
    for (const auto& kind : staged) {
        // The payloads are collected by kind, and within a kind in row order, so the expected list
        // runs products, collections, images, with P1 before P3.
        for (const auto& plan : kind) payloads.push_back(line(plan.at("payload")));
    }
    // P1's cleared cell becomes an empty description, not an ignored one, and the unchanged title
    // travels with it in the seo object. The formula gives "Kış" plus " Koleksiyonu". In the
    // collection's description the double space and the line break each become one space. The
    // image payload holds nothing but the id and the new ALT text.
    EXPECT_EQ(payloads, (std::vector<std::string>{
                            R"({"id": "gid://shopify/Product/1", "seo": {"title": "Keten Gömlek Beyaz, Yazlık Erkek Gömleği", )"
                            R"("description": ""}})",
                            R"({"id": "gid://shopify/Product/3", "seo": {"title": "Deri Çanta, El Yapımı Günlük Çanta", )"
                            R"("description": "El yapımı deri çanta: günlük kullanım için sağlam, şık ve uzun ömürlü bir seçim."}})",
                            R"({"id": "gid://shopify/Collection/1", "seo": {"title": "Kış Koleksiyonu", )"
                            R"("description": "Kışa sıcak montlar ve botlar"}})",
                            R"({"id": "gid://shopify/MediaImage/2", "alt": "Beyaz keten gömlek yakın çekim"})",
                        }));
    // The image workbook's loader reads the image sheet of the re-saved file as well.
    const auto image_rows = read_media_xlsx(lo / "edited.xlsx");
    // M2 comes first, as in the export, and the ASSERT guards the access to that row.
    ASSERT_EQ(image_rows.size(), 2u);
    // The other loader has to find the sheet among several and see the same edited cell that the
    // plan above was made from.
    EXPECT_EQ(xlsx::cell_text(image_rows[0]["ALT Metni"]), "Beyaz keten gömlek yakın çekim");
}

}  // namespace
}  // namespace tessellor
