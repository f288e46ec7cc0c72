// The product workbook as other programs see it: sheets, headers with their
// notes, hidden and grey columns, the category lookup formula with its
// defined name, the validations, the variant sheet and the metadata, checked
// with Debian's python3 and openpyxl; and the writer's cancel.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "tests/support/product_workbook_fixtures.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// The taxonomy installed by the fixture knows this id, so the export replaces the record's own
// path "Apparel > T-Shirts" with the taxonomy's Turkish path.
const std::string CAT_TEES = "gid://shopify/TaxonomyCategory/aa-1-13-8";

// The script opens the workbook twice, because openpyxl gives either the formula of a cell or its
// stored result, not both in one load. Sheets are picked by position (0 main, 1 lookup, 2
// variants), so a change in sheet order breaks the checks, and the variant block is filled only
// when there are more than three sheets. Everything goes out as a single JSON object on stdout,
// with letters outside ASCII unescaped, and check() parses it.
const char* OPENPYXL_CHECK = R"py(
import json, sys
import openpyxl
from openpyxl.utils import get_column_letter

path = sys.argv[1]
wb = openpyxl.load_workbook(path)
values = openpyxl.load_workbook(path, data_only=True)
out = {"sheets": [[ws.title, ws.sheet_state] for ws in wb.worksheets]}

def rows(ws, first, last_col):
    return [[c.value for c in r] for r in ws.iter_rows(min_row=first, max_col=last_col)]

def hidden(ws):
    return sorted(k for k, d in ws.column_dimensions.items() if d.hidden)

def fill(cell):
    return cell.fill.fgColor.rgb if cell.fill and cell.fill.fill_type == "solid" else None

main = wb.worksheets[0]
out["main"] = {
    "headers": [c.value for c in main[1]],
    "notes": [[c.comment.text, c.comment.author] if c.comment else None for c in main[1]],
    "hidden": hidden(main),
    "widths": {k: d.width for k, d in main.column_dimensions.items()},
    "freeze": main.freeze_panes,
    "filter": main.auto_filter.ref,
    "rows": rows(main, 2, 12),
    "cached_f": [r[5].value for r in values.worksheets[0].iter_rows(min_row=2)],
    "grey": [fill(main["A2"]), fill(main["F2"]), fill(main["F" + str(main.max_row)]), fill(main["B2"])],
    "header_fill": fill(main["A1"]),
    "validations": sorted([str(v.sqref), v.type, v.formula1, bool(v.allow_blank), v.showInputMessage,
                           v.promptTitle, v.prompt, v.errorTitle, v.error] for v in main.data_validations.dataValidation),
}
names = wb.defined_names
out["names"] = {n.name: n.attr_text for n in (names.definedName if hasattr(names, "definedName") else names.values())}
calc = wb.calculation
out["calc"] = [calc.fullCalcOnLoad, calc.forceFullCalc, calc.calcMode]

look = wb.worksheets[1]
out["lookup"] = {
    "b1": [look["B1"].value, look["B1"].font.sz, look["B1"].font.b, look["B1"].font.color.rgb],
    "b2": [look["B2"].value, look["B2"].alignment.wrap_text, look["B2"].alignment.vertical],
    "merged": [str(m) for m in look.merged_cells.ranges],
    "header": [c.value for c in look[4]][:3],
    "header_fill": fill(look["B4"]),
    "first": [c.value for c in look[5]][:3],
    "rows": look.max_row,
    "freeze": look.freeze_panes,
    "filter": look.auto_filter.ref,
    "hidden": hidden(look),
    "widths": [look.column_dimensions["B"].width, look.column_dimensions["C"].width],
}
if len(wb.worksheets) > 3:
    var = wb.worksheets[2]
    out["variants"] = {"headers": [c.value for c in var[1]], "rows": rows(var, 2, 11), "hidden": hidden(var),
                       "grey": fill(var["J2"]), "notes": [c.comment is not None for c in var[1]], "freeze": var.freeze_panes}
meta = wb["_CatalogManager"]
out["meta"] = {"state": meta.sheet_state, "rows": [[c.value for c in r] for r in meta.iter_rows()]}
print(json.dumps(out, ensure_ascii=False))
)py";

// Each test exports sample records into its own temporary folder, has Python describe the saved
// workbook as JSON and compares parts of that. Nothing is taken from the writer's memory, so what
// passes here is what another program reads from the file. The interface language is state shared
// between tests, therefore it is set before and after each one.
class ProductWorkbookExport : public ::testing::Test {
protected:
    // The expected sheet names, headers and status words are Turkish, so the language must be set
    // before a test exports anything.
    void SetUp() override { i18n::configure(built_locales, "tr"); }
    // Some tests switch to English or to a language pack in a temporary folder that is gone once
    // the test body ends; going back to the built locales keeps later tests from depending on it.
    void TearDown() override { i18n::configure(built_locales, "tr"); }

    // One record for each category case: an id the taxonomy knows with a different stored path, no
    // category at all, and an id the taxonomy does not know. The statuses cover all three words of
    // the status list, and the second title looks like a formula to exercise the guard.
    static RecordList sample_products() {
        return share_records({
            testing::sample_product_record({.id = "gid://shopify/Product/11", .title = "Pamuk Tişört",
                                            .category_id = CAT_TEES, .category_name = "Apparel > T-Shirts",
                                            .description_html = "<p>Yumuşak pamuk.</p><p>- İndirimli ürün</p>"}),
            testing::sample_product_record({.id = "gid://shopify/Product/12", .title = "=HYPERLINK(\"x\")", .status = "DRAFT"}),
            testing::sample_product_record({.id = "gid://shopify/Product/13", .title = "Eski Kupa", .status = "ARCHIVED",
                                            .category_id = "gid://shopify/TaxonomyCategory/zz-9", .category_name = "Eski > Kupalar"}),
        });
    }

    // ASSERT macros need a function returning void, so output that does not parse is recorded as a
    // failure here and an empty object goes back to the caller.
    json::object check(const fs::path& file) const {
        const auto parsed = json::parse(testing::run_python(OPENPYXL_CHECK, {file.string()}));
        EXPECT_TRUE(parsed && parsed->is_object());
        return parsed && parsed->is_object() ? parsed->get_object() : json::object{};
    }

    // Whole arrays and objects are compared as one line of text, so the order of elements and the
    // space after each comma are part of the expectation.
    static std::string line(const json::value& v) { return json::dump_line(v); }

    // Members are initialised in the order they are declared: the locale folder is looked up
    // before the temporary data folder exists, and program must come before taxonomy, which is
    // built from its path.
    const fs::path built_locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir program;
    testing::ProgramWithTaxonomy taxonomy{program.path()};
    testing::TempDir files;
};

// One export with all four sections, checked sheet by sheet: main, lookup, variants, then
// metadata. Three products and 21 categories give the ranges their numbers: product rows 2 to 4
// and category rows 5 to 25.
TEST_F(ProductWorkbookExport, OpenpyxlSeesTheSheetsColumnsFormulaAndMetadata) {
    ProductExportOptions options;
    // The order given here differs from the order expected in the metadata at the end, basic,
    // category, seo, variants, so the stored order does not follow the caller's.
    options.sections = {"basic", "seo", "category", "variants"};
    // Variant rows come from the details, not from the records. The third product gets no entry
    // here and is still written to the main sheet.
    options.details.emplace("gid://shopify/Product/11", testing::sample_product_detail("gid://shopify/Product/11", 2, 2));
    json::object single = testing::sample_product_detail("gid://shopify/Product/12", 1, 0);
    // Shopify gives a product without options a single variant with this title. Renaming the only
    // node makes the second product such a case, which must not produce a variant row.
    single["variants"].as_object()["nodes"].as_array()[0].as_object()["title"] = "Default Title";
    options.details.emplace("gid://shopify/Product/12", std::move(single));
    const fs::path file = files.path() / "urunler.xlsx";
    const ProductExportResult result = export_products_xlsx(file, sample_products(), options);
    EXPECT_EQ(result.products, 3);
    // Both rows belong to product 11: product 12 has only its default variant and product 13 has
    // no details.
    EXPECT_EQ(result.variant_rows, 2);

    const json::object out = check(file);
    // The order matters as well as the names, since the script finds the first three sheets by
    // position. Only the metadata sheet is hidden.
    EXPECT_EQ(line(out.at("sheets")),
              R"([["Ürünler", "visible"], ["Kategori Ara", "visible"], ["Varyantlar", "visible"], ["_CatalogManager", "hidden"]])");

    const json::object& main = out.at("main").as_object();
    EXPECT_EQ(line(main.at("headers")),
              R"(["Product ID", "Ürün Adı", "Marka", "Product Type", "Shopify Kategori", "Shopify Kategori ID", "Etiketler", "Açıklama", "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı", "Durum"])");
    for (const auto& note : main.at("notes").as_array()) {
        ASSERT_TRUE(note.is_array()) << "every header carries its note";
        EXPECT_FALSE(note.as_array()[0].as_string().empty());
        EXPECT_EQ(note.as_array()[1].as_string(), "Tessellor");
    }
    // The two id columns stay in the file, where the reader and the lookup need them, but are
    // hidden from the user.
    EXPECT_EQ(line(main.at("hidden")), R"(["A", "F"])");
    EXPECT_EQ(main.at("freeze").as_string(), "A2");
    // Twelve columns A to L, with the header in row 1 and three products in rows 2 to 4. The range
    // must grow with the number of products.
    EXPECT_EQ(main.at("filter").as_string(), "A1:L4");
    EXPECT_NEAR(main.at("widths").as_object().at("E").to_number<double>(), 52, 1);
    EXPECT_NEAR(main.at("widths").as_object().at("H").to_number<double>(), 55, 1);
    // The cells are A2, F2, the last F cell (F4) and B2. Both id columns are grey, the formula
    // column down to its last row, while the editable title has no fill.
    EXPECT_EQ(line(main.at("grey")), R"(["FFE7E6E6", "FFE7E6E6", "FFE7E6E6", null])");
    EXPECT_EQ(main.at("header_fill").as_string(), "FF1F4E78");

    const json::array& rows = main.at("rows").as_array();
    ASSERT_EQ(rows.size(), 3u);
    // The formula looks for the path in E2 among the lookup sheet's paths by exact match (the 0)
    // and takes the id from the same position in column A. Rows 5 to 25 are the 21 categories;
    // both ranges must start and end on the same rows, or the id of another category comes back.
    // An empty or unknown path ends in "" through IFERROR.
    const std::string formula2 =
        R"(=IFERROR(INDEX('Kategori Ara'!$A$5:$A$25,MATCH(E2,'Kategori Ara'!$B$5:$B$25,0)),""))";
    // The category is the taxonomy's path for the id, not the stored "Apparel > T-Shirts". The two
    // HTML paragraphs become two lines of plain text in one cell, and the status is written as its
    // Turkish word.
    EXPECT_EQ(line(rows[0]),
              line(json::array{"gid://shopify/Product/11", "Pamuk Tişört", "Anadolu Tekstil", "Tişört",
                               "Giyim ve Aksesuarlar > Giyim > Üst Giyim > Tişörtler", formula2, "yeni, yaz",
                               "Yumuşak pamuk.\n- İndirimli ürün", "Pamuk Tişört | Mağaza", "Kısa açıklama", "urun-11",
                               "Aktif"}));
    // The formula guard on store texts; no category: empty path, the formula still there.
    EXPECT_EQ(rows[1].as_array()[1].as_string(), "'=HYPERLINK(\"x\")");
    // A missing path must be a truly blank cell, which openpyxl reports as null, and not a cell
    // holding an empty text.
    EXPECT_TRUE(rows[1].as_array()[4].is_null());
    EXPECT_EQ(rows[1].as_array()[11].as_string(), "Taslak");
    // A category the taxonomy does not know keeps the record's path.
    EXPECT_EQ(rows[2].as_array()[4].as_string(), "Eski > Kupalar");
    // The third status word; together with the first two rows every entry of the status list has
    // been written once.
    EXPECT_EQ(rows[2].as_array()[11].as_string(), "Arşivlenmiş");
    // No stored result until a spreadsheet program calculates: never a 0.
    for (const auto& cached : main.at("cached_f").as_array()) {
        // Either no stored value or an empty text is accepted. A stored 0 would look like a real
        // id to a program that reads results without calculating.
        EXPECT_TRUE(cached.is_null() || cached == json::value("")) << line(cached);
    }

    // The script sorts by cell range, so E comes before L. The category list is given through the
    // defined name and may be left blank, with its own prompt and error texts. The status list is
    // written inline, must not be blank and has no texts, hence the four nulls. Both ranges cover
    // product rows 2 to 4 only.
    EXPECT_EQ(line(main.at("validations")),
              line(json::array{
                  json::array{"E2:E4", "list", "ShopifyCategories", true, true, "Shopify Kategorisi",
                              "Listeden seçebilir veya Kategori Ara sayfasından arayıp kategori adını yapıştırabilirsiniz.",
                              "Geçersiz kategori", "Lütfen Shopify'ın resmi kategori listesinden seçim yapın."},
                  json::array{"L2:L4", "list", "\"Aktif,Taslak,Arşivlenmiş\"", false, true, nullptr, nullptr, nullptr,
                              nullptr}}));
    // The drop-down list and the MATCH in the formula use the same cells, so a path picked from
    // the list is found by the formula.
    EXPECT_EQ(line(out.at("names")), R"({"ShopifyCategories": "'Kategori Ara'!$B$5:$B$25"})");
    // The formulas are saved without results, so the workbook has to ask for a full calculation
    // when it is opened; otherwise the id column could stay empty.
    EXPECT_EQ(line(out.at("calc")), R"([true, true, "auto"])");

    const json::object& look = out.at("lookup").as_object();
    EXPECT_EQ(line(look.at("b1")), R"(["Shopify Kategorisi Bul", 14.0, true, "FF1F4E78"])");
    EXPECT_EQ(look.at("b2").as_array()[2].as_string(), "top");
    // The hint text in B2 is long, so it wraps, starts at the top and spreads over the merged
    // cells B2 and C2.
    EXPECT_TRUE(look.at("b2").as_array()[1].as_bool());
    EXPECT_EQ(line(look.at("merged")), R"(["B2:C2"])");
    EXPECT_EQ(line(look.at("header")), R"(["id", "Shopify Kategorisi", "Yakın Arama Kelimeleri"])");
    EXPECT_EQ(look.at("header_fill").as_string(), "FF1F4E78");
    // Row 5 is the first category row, right below the header in row 4. It holds id, path and
    // search words in columns A to C.
    const json::array& first = look.at("first").as_array();
    EXPECT_EQ(first[0].as_string(), "gid://shopify/TaxonomyCategory/aa");
    EXPECT_EQ(first[1].as_string(), "Giyim ve Aksesuarlar");
    // The search words hold the names of the other shipped language.
    EXPECT_NE(std::string(first[2].as_string()).find("Apparel & Accessories"), std::string::npos);
    // Four rows of title, hint and header above 21 categories. This last row must agree with the
    // 25 in the formula, the defined name and the filter.
    EXPECT_EQ(look.at("rows").to_number<int>(), 25);
    // Freezing at B5 keeps rows 1 to 4 and column A in place while the categories scroll.
    EXPECT_EQ(look.at("freeze").as_string(), "B5");
    // The filter starts at B because column A, the ids, is hidden. Its header is row 4, not row 1.
    EXPECT_EQ(look.at("filter").as_string(), "B4:C25");
    EXPECT_EQ(line(look.at("hidden")), R"(["A"])");
    EXPECT_NEAR(look.at("widths").as_array()[0].to_number<double>(), 85, 1);
    EXPECT_NEAR(look.at("widths").as_array()[1].to_number<double>(), 95, 1);

    // This key exists only because the workbook has four sheets; the script leaves it out for
    // three.
    const json::object& var = out.at("variants").as_object();
    EXPECT_EQ(line(var.at("headers")),
              R"j(["Product ID", "Variant ID", "Ürün", "Varyant", "Seçenekler", "SKU", "Barkod / GTIN", "Fiyat", "İndirim Öncesi Fiyat", "Bağlı Görseller (salt okunur)", "Görsel Bağla (URL)"])j");
    // Unlike the main sheet, none of the eleven variant headers carries a note.
    EXPECT_EQ(line(var.at("notes")), "[false, false, false, false, false, false, false, false, false, false, false]");
    EXPECT_EQ(line(var.at("hidden")), R"(["A", "B"])");
    // J2 is in the linked-images column, whose header says it is read-only, so it has the same
    // grey as the id columns of the main sheet.
    EXPECT_EQ(var.at("grey").as_string(), "FFE7E6E6");
    EXPECT_EQ(var.at("freeze").as_string(), "A2");
    // Only the product with real variants has rows; the default-title one has none.
    EXPECT_EQ(line(var.at("rows")),
              line(json::array{
                  json::array{"gid://shopify/Product/11", "gid://shopify/ProductVariant/1101", "Pamuk Tişört",
                              "S / Kırmızı", "Beden=S | Renk=Kırmızı", "SKU-11-S", "8690000000017", "19.90", nullptr,
                              "https://cdn.example.test/files/urun-11-1.jpg?v=17", nullptr},
                  json::array{"gid://shopify/Product/11", "gid://shopify/ProductVariant/1102", "Pamuk Tişört",
                              "M / Kırmızı", "Beden=M | Renk=Kırmızı", "SKU-11-M", nullptr, "19.90", nullptr, nullptr,
                              nullptr}}));

    const json::object& meta = out.at("meta").as_object();
    EXPECT_EQ(meta.at("state").as_string(), "hidden");
    // Each row is a key and a value. The keys are compared with their order because the checks
    // below pick rows by index.
    const json::array& meta_rows = meta.at("rows").as_array();
    std::vector<std::string> names;
    for (const auto& r : meta_rows) names.push_back(std::string(r.as_array()[0].as_string()));
    // For schema, language and app_version only the key is checked here, so a new program version
    // does not break the test.
    EXPECT_EQ(names, (std::vector<std::string>{"schema", "entity", "language", "main_sheet", "columns", "app_version",
                                               "taxonomy_version", "taxonomy_source", "product_sections"}));
    EXPECT_EQ(line(meta_rows[1]), R"(["entity", "products"])");
    EXPECT_EQ(line(meta_rows[3]), R"(["main_sheet", "Ürünler"])");
    // The column keys are JSON text inside one cell, which is why the quotes appear escaped. They
    // name the columns independently of the interface language, in sheet order A to L.
    EXPECT_EQ(line(meta_rows[4]),
              R"(["columns", "[\"product_id\", \"title\", \"vendor\", \"product_type\", \"category\", \"category_id\", \"tags\", \"description\", \"seo_title\", \"seo_description\", \"handle\", \"status\"]"])");
    EXPECT_EQ(line(meta_rows[6]), R"(["taxonomy_version", "v2026-05"])");
    EXPECT_EQ(line(meta_rows[7]), R"(["taxonomy_source", "bundled:tr"])");
    // This list is compact, without a space after the comma, while the columns list above has one.
    // The comparison is on exact text, so the two styles must not be mixed up.
    EXPECT_EQ(line(meta_rows[8]), R"(["product_sections", "[\"basic\",\"category\",\"seo\",\"variants\"]"])");
}

// Choosing sections changes only which columns are visible. Leaving data out instead would give a
// workbook with gaps, so each case also counts the rows and reads a title.
TEST_F(ProductWorkbookExport, SectionsHideTheirColumnsAndKeepTheirData) {
    // The expected text lists hidden columns. With "seo" only I, J and K stay visible, and even
    // the title in B is hidden; with "variants" alone all twelve columns are hidden. A and F are
    // hidden in every case.
    const struct {
        ProductExcelSections sections;
        const char* hidden;
    } cases[] = {
        {PRODUCT_EXCEL_DEFAULT_SECTIONS, R"(["A", "F"])"},
        {{"seo"}, R"(["A", "B", "C", "D", "E", "F", "G", "H", "L"])"},
        {{"basic"}, R"(["A", "E", "F", "I", "J", "K"])"},
        {{"variants"}, R"(["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"])"},
    };
    for (const auto& c : cases) {
        ProductExportOptions options;
        options.sections = c.sections;
        // Each round writes over the same file, so this also covers exporting to a path that
        // already exists.
        const fs::path file = files.path() / "sections.xlsx";
        export_products_xlsx(file, sample_products(), options);
        const json::object out = check(file);
        const json::object& main = out.at("main").as_object();
        // The first section of the set is printed on failure to tell which case it was.
        EXPECT_EQ(line(main.at("hidden")), c.hidden) << *c.sections.begin();
        EXPECT_EQ(main.at("rows").as_array().size(), 3u);
        // Column B is hidden in the "seo" and "variants" cases, and its value must still be there.
        EXPECT_EQ(main.at("rows").as_array()[0].as_array()[1].as_string(), "Pamuk Tişört");
        // The variant sheet only with its section, and without details it has no rows.
        EXPECT_EQ(out.at("sheets").as_array().size(), c.sections.contains("variants") ? 4u : 3u);
    }
}

// Inside a quoted sheet name an apostrophe is written twice. If the formula or the defined name
// missed this, the reference would end in the middle of the name and a spreadsheet program could
// not resolve it.
TEST_F(ProductWorkbookExport, AnApostropheInTheLookupSheetNameIsQuotedInTheFormulaAndTheName) {
    testing::TempDir packs;
    fs::copy_file(built_locales / "tr.json", packs.path() / "tr.json");
    // The made-up language translates just the two sheet names this test needs. Phrases are keyed
    // by their Turkish text, and the new lookup name brings in the apostrophe.
    testing::write_bytes(packs.path() / "xx.json", R"({"meta": {"code": "xx", "name": "Test", "order": 3},
        "phrases": {"Kategori Ara": "Shop's Categories", "Ürünler": "Products"}, "messages": {}})");
    i18n::configure(packs.path(), "xx");
    const fs::path file = files.path() / "quoted.xlsx";
    export_products_xlsx(file, sample_products());

    const json::object out = check(file);
    // The sheet title itself has a single apostrophe; the doubling belongs to references only.
    EXPECT_EQ(out.at("sheets").as_array()[1].as_array()[0].as_string(), "Shop's Categories");
    EXPECT_EQ(line(out.at("names")), R"({"ShopifyCategories": "'Shop''s Categories'!$B$5:$B$25"})");
    EXPECT_EQ(out.at("main").as_object().at("rows").as_array()[0].as_array()[5].as_string(),
              R"(=IFERROR(INDEX('Shop''s Categories'!$A$5:$A$25,MATCH(E2,'Shop''s Categories'!$B$5:$B$25,0)),""))");
    // A spreadsheet program takes the name and the formula: LibreOffice keeps
    // them when it saves the workbook again.
    const fs::path resaved = files.path() / "lo";
    // The resaved workbook keeps its file name, so it needs a folder of its own to avoid replacing
    // the export.
    fs::create_directories(resaved);
    testing::libreoffice_resave({file}, resaved);
    const json::object again = check(resaved / file.filename());
    EXPECT_EQ(line(again.at("names")), R"({"ShopifyCategories": "'Shop''s Categories'!$B$5:$B$25"})");
    // Only the id range is searched for, not the whole formula, so the test does not depend on how
    // LibreOffice spells the rest.
    EXPECT_NE(std::string(again.at("main").as_object().at("rows").as_array()[0].as_array()[5].as_string())
                  .find("'Shop''s Categories'!$A$5:$A$25"),
              std::string::npos);
}

// A cancelled export must leave the target path as it was: the old file byte for byte, or no file
// if there was none. The last checkpoint is the hard case, since by then nearly all the work is
// done.
TEST_F(ProductWorkbookExport, ACancelAtTheLastCheckpointLeavesTheEarlierFile) {
    const fs::path file = files.path() / "earlier.xlsx";
    int calls = 0;
    // This first run has two uses: it writes the file the cancelled runs must not touch, and it
    // counts the checkpoints so that the last one can be hit exactly.
    ProductExportOptions counting;
    counting.checkpoint = [&] { ++calls; };
    export_products_xlsx(file, sample_products(), counting);
    const std::string earlier = testing::read_bytes(file);
    // With more than three checkpoints the first and the last are certainly different, and some
    // lie between them.
    ASSERT_GT(calls, 3);

    // The same products and sections are exported again, so the run passes the same number of
    // checkpoints and the counted value is the last one.
    for (int cancel_at : {1, calls}) {
        int seen = 0;
        ProductExportOptions cancelling;
        // The lambda holds seen by reference and throws only on the call where the count equals
        // cancel_at; earlier and later calls pass.
        cancelling.checkpoint = [&] {
            if (++seen == cancel_at) throw OperationCancelled();
        };
        EXPECT_THROW(export_products_xlsx(file, sample_products(), cancelling), OperationCancelled);
        EXPECT_EQ(testing::read_bytes(file), earlier) << "cancel at checkpoint " << cancel_at;
        // The same options are used again, so the counter has to start over. Without this it would
        // go on from cancel_at + 1, never be equal again, and the second export would finish.
        seen = 0;
        EXPECT_THROW(export_products_xlsx(files.path() / "new.xlsx", sample_products(), cancelling), OperationCancelled)
            << cancel_at;
        EXPECT_FALSE(fs::exists(files.path() / "new.xlsx"));
    }
}

// Percentages must never fall, though they may repeat. The first two reports and the last are
// pinned with their texts: 4 at the start, 10 for product 1 of 3, 100 at the end.
TEST_F(ProductWorkbookExport, ProgressRisesToOneHundredWithTranslatedMessages) {
    // English is chosen so that the messages differ from the fixture's Turkish, which shows that
    // they go through translation.
    i18n::configure(built_locales, "en");
    std::vector<std::pair<double, std::string>> reports;
    ProductExportOptions options;
    options.progress = [&](double percent, const std::string& message) { reports.emplace_back(percent, message); };
    export_products_xlsx(files.path() / "progress.xlsx", sample_products(), options);
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first) << reports[i].second;
    EXPECT_EQ(reports.front(), (std::pair<double, std::string>{4, "Preparing the Excel workbook…"}));
    EXPECT_EQ(reports[1], (std::pair<double, std::string>{10, "Preparing product rows • 1/3"}));
    EXPECT_EQ(reports.back(), (std::pair<double, std::string>{100, "Excel ready"}));
}

// The export of products named by id (a cleaner finding): the records found,
// in the order of the ids, each once, with the default sections; the file
// loads back.
TEST_F(ProductWorkbookExport, ProductsGivenByIdAreWrittenInTheirOrderEachOnce) {
    const RecordMap by_id = index_records_by_id(sample_products());
    // Id 99 is not among the samples and is dropped, and the second 13 is ignored. What remains is
    // 13 then 11, which is neither the order of the samples nor of the numbers, so the order can
    // only come from this list.
    const std::vector<std::string> ids{"gid://shopify/Product/13", "gid://shopify/Product/99", "gid://shopify/Product/11",
                                       "gid://shopify/Product/13"};
    const fs::path file = files.path() / "finding.xlsx";
    const ProductExportResult result = export_product_ids_xlsx(file, by_id, ids);
    // The result counts the products written, not the four ids asked for.
    EXPECT_EQ(result.products, 2);
    std::vector<std::string> read;
    // "Product ID" is the header in both languages, so this lookup does not depend on the
    // interface language.
    for (const auto& row : read_product_xlsx(file)) read.push_back(xlsx::cell_text(row["Product ID"]));
    EXPECT_EQ(read, (std::vector<std::string>{"gid://shopify/Product/13", "gid://shopify/Product/11"}));
    const json::object checked = check(file);
    EXPECT_EQ(json::get_object(checked, "main").at("hidden").as_array().size(), 2u) << "default sections: only A and F hidden";
    EXPECT_EQ(json::get_array(checked, "sheets").size(), 3u) << "no variant sheet";
    // An empty id list means no products; it must not be taken as a request for all of them.
    EXPECT_TRUE(product_records_for_ids(by_id, {}).empty());
}

}  // namespace
}  // namespace tessellor
