// The storefront workbook, as openpyxl reads it: three sheets, their
// headings, widths, fills and filters, the rows of checks and pages in the
// interface language, and crawled texts that stay text.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/storefront/crawler.h"
#include "catalog_core/storefront/storefront_workbook.h"
#include "catalog_core/workbook/workbook_error.h"
#include "tests/support/demo_storefront.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Turns each cell into a list of value, data type and solid fill colour, which is why the tests
// index cells with 0, 1 and 2. The colour is null without a solid fill. Each sheet is stored under
// its title, next to the list of titles in "sheets".
const char* READ_SCRIPT = R"py(
import json, sys, openpyxl
def rgb(colour):
    value = colour.rgb if colour is not None else None
    return value if isinstance(value, str) else None
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": [ws.title for ws in wb.worksheets]}
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        rows.append([[c.value, c.data_type, (rgb(c.fill.fgColor) if c.fill and c.fill.fill_type == "solid" else None)]
                     for c in row])
    letters = "ABCDEFGHIJ"[:ws.max_column]
    head = ws["A1"]
    out[ws.title] = {
        "rows": rows,
        # The writer stores a width with the spreadsheet's padding (+0.71).
        "widths": [int(ws.column_dimensions[k].width) for k in letters],
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "head_bold": bool(head.font.b),
        "head_colour": rgb(head.font.color),
        "head_top": head.alignment.vertical,
    }
print(json.dumps(out, ensure_ascii=False))
)py";

// Runs the script on the saved file and parses what it prints, so the checks rest on a second
// reader of the format and not on the writer's own view.
json::object read_workbook(const std::filesystem::path& path) {
    return json::parse(testing::run_python(READ_SCRIPT, {path.string()}))->as_object();
}

// A small scan with one check of each severity and three kinds of page rows.
json::object sample_scan() {
    // The list of checks is filled and the findings are empty; the fallback test swaps them. Two
    // texts carry a formula: the first page's title begins with one, while the H1 check has it in
    // the middle. The page statuses mix numbers with the word ROBOTS.
    return json::parse(R"({
      "base_url": "https://shop.test", "scope": "Hızlı", "targets": 3, "requested_targets": 3,
      "findings": [],
      "checks": [
        {"severity": "Kritik", "category": "404 & Yönlendirme", "type": "Ürün", "url": "https://shop.test/products/a",
         "check": "HTTP durum", "current": "HTTP 404", "recommendation": "Kırık URL veya yayın durumunu düzeltin; gerekiyorsa yönlendirme oluşturun.", "rule_id": "TECH.STATUS"},
        {"severity": "Uyarı", "category": "Sayfa SEO", "type": "Ürün", "url": "https://shop.test/products/b",
         "check": "H1", "current": "2 adet H1 • =HYPERLINK(\"x\") | İkinci", "recommendation": "Başlık hiyerarşisini okunabilir ve tutarlı tutun.", "rule_id": "ONPAGE.H1"},
        {"severity": "Bilgi", "category": "Teknik SEO", "type": "Site", "url": "https://shop.test/robots.txt",
         "check": "robots.txt", "current": "HTTP 404 • açık bir kural okunamadı", "recommendation": "robots.txt olmaması tek başına indeksleme sorunu değildir.", "rule_id": "TECH.ROBOTS"},
        {"severity": "İyi", "category": "Teknik SEO", "type": "Koleksiyon", "url": "https://shop.test/collections/c",
         "check": "Canonical", "current": "https://shop.test/collections/c", "recommendation": "Canonical sayfanın kendisini gösteriyor.", "rule_id": "TECH.CANONICAL"}
      ],
      "pages": [
        {"type": "Ürün", "url": "https://shop.test/products/a", "final_url": "https://shop.test/products/a", "status": 404,
         "title": "=1+2", "h1": 1, "canonical": "", "robots": "", "schema": "BreadcrumbList, Product", "hreflang": 0, "internal_links": 4},
        {"type": "Sayfa", "url": "https://shop.test/pages/gizli", "status": "ROBOTS", "title": "", "h1": 0,
         "canonical": "", "robots": "robots.txt blocked", "schema": "", "hreflang": 0, "internal_links": 0},
        {"type": "Ürün", "url": "https://shop.test/products/veri", "status": 200, "title": "", "h1": 0,
         "canonical": "", "robots": "", "schema": "", "hreflang": 2, "internal_links": 0}
      ],
      "request_delay": 0.35, "robots_respected": true, "sitemap_complete": false, "sitemap_urls": 0,
      "cancelled": false, "time_limited": false, "scanned_at": "2026-12-21T18:44:50"})")->as_object();
}

// The interface language is shared by the whole process. Each test starts in Turkish, and the
// teardown puts Turkish back after a test that switched to English. The temporary directory is a
// member, so every test has its own.
class StorefrontWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    void TearDown() override { i18n::set_language("tr"); }
    testing::TempDir dir;
};

TEST_F(StorefrontWorkbookTest, ThreeSheetsOfChecksPagesAndFactsAsOpenpyxlReadsThem) {
    const auto path = dir.path() / "Tessellor_TeknikSEO_3_v0.59.1.xlsx";
    export_storefront_seo_xlsx(path, sample_scan());
    const json::object book = read_workbook(path);
    EXPECT_EQ(json::dump_line(book.at("sheets")), R"(["Teknik SEO Bulguları", "Taranan Sayfalar", "Tarama Bilgisi"])");

    const auto& checks = book.at("Teknik SEO Bulguları").as_object();
    const auto& check_rows = json::get_array(checks, "rows");
    // One heading row and the four checks.
    ASSERT_EQ(check_rows.size(), 5u);
    std::vector<std::string> headings;
    for (const auto& cell : check_rows[0].as_array()) headings.push_back(std::string(cell.as_array()[0].as_string()));
    EXPECT_EQ(headings, (std::vector<std::string>{"Önem", "Kategori", "Tür", "URL", "Kontrol", "Bulgu", "Ne Yapmalı?", "Kural ID"}));
    // The script cuts the widths to whole numbers, so the padding in the file does not show here.
    EXPECT_EQ(json::dump_line(checks.at("widths")), "[12, 20, 14, 52, 28, 55, 60, 24]");
    EXPECT_EQ(json::get_string(checks, "freeze"), "A2");
    // The filter spans the eight headings and reaches down to the last check, so its end moves
    // with the number of rows.
    EXPECT_EQ(json::get_string(checks, "filter"), "A1:H5");
    EXPECT_TRUE(json::get_bool(checks, "head_bold"));
    EXPECT_EQ(json::get_string(checks, "head_colour"), "FFFFFFFF");
    EXPECT_EQ(json::get_string(checks, "head_top"), "top");
    // Heading fill, then one fill per severity over the whole row.
    const auto fill_of = [&](std::size_t row, std::size_t col) {
        // The third entry of a cell is its fill colour.
        return json::text_of(check_rows[row].as_array()[col].as_array()[2]);
    };
    EXPECT_EQ(fill_of(0, 0), "FF1F4E78");
    // In the order of the sample's checks: Kritik, Uyarı, Bilgi, İyi. A change of order in the
    // sample needs the same change here.
    const std::vector<std::string> fills = {"FFF4CCCC", "FFFFF2CC", "FFD9EAF7", "FFE2F0D9"};
    for (std::size_t row = 1; row <= 4; ++row) {
        // Row 0 is the heading, so sheet row 1 belongs to fill 0. Every column is checked, because
        // the colour must cover the whole row and not just the severity cell.
        for (std::size_t col = 0; col < 8; ++col) EXPECT_EQ(fill_of(row, col), fills[row - 1]) << row << ":" << col;
    }
    const auto& h1_row = check_rows[2].as_array();
    EXPECT_EQ(h1_row[0].as_array()[0].as_string(), "Uyarı");
    // This text begins with a digit, so the formula in its middle gets no apostrophe and the text
    // comes back unchanged.
    EXPECT_EQ(h1_row[5].as_array()[0].as_string(), "2 adet H1 • =HYPERLINK(\"x\") | İkinci");
    EXPECT_EQ(h1_row[7].as_array()[0].as_string(), "ONPAGE.H1");

    const auto& pages = book.at("Taranan Sayfalar").as_object();
    const auto& page_rows = json::get_array(pages, "rows");
    ASSERT_EQ(page_rows.size(), 4u);
    // The heading of this sheet has a fill of its own, different from that of the checks.
    EXPECT_EQ(json::text_of(page_rows[0].as_array()[0].as_array()[2]), "FF4F81BD");
    EXPECT_EQ(json::dump_line(pages.at("widths")), "[14, 58, 10, 50, 10, 55, 24, 48, 12, 12]");
    EXPECT_EQ(json::get_string(pages, "freeze"), "A2");
    EXPECT_EQ(json::get_string(pages, "filter"), "A1:J4");
    const auto cell = [&](std::size_t row, std::size_t col) { return page_rows[row].as_array()[col].as_array(); };
    // A numeric status stays a number in the cell, so it can be sorted and filtered as one, while
    // the next row's status is a word in the same column.
    EXPECT_EQ(cell(1, 2)[0].as_int64(), 404);
    EXPECT_EQ(cell(2, 2)[0].as_string(), "ROBOTS");
    // A crawled title that looks like a formula is text, with the guard's apostrophe.
    EXPECT_EQ(cell(1, 3)[0].as_string(), "'=1+2");
    // In openpyxl "s" marks a string cell; a formula would come back as "f".
    EXPECT_EQ(cell(1, 3)[1].as_string(), "s");
    EXPECT_EQ(cell(1, 7)[0].as_string(), "BreadcrumbList, Product");
    EXPECT_EQ(cell(3, 8)[0].as_int64(), 2);

    const auto& facts = book.at("Tarama Bilgisi").as_object();
    EXPECT_EQ(json::dump_line(facts.at("widths")), "[25, 70]");
    std::vector<std::string> lines;
    for (const auto& row : json::get_array(facts, "rows")) {
        // Joins the two columns of each row, so one comparison covers the labels, the values and
        // their order, heading included.
        lines.push_back(json::text_of(row.as_array()[0].as_array()[0]) + " = " + json::text_of(row.as_array()[1].as_array()[0]));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Alan = Değer", "Temel URL = https://shop.test", "Kapsam = Hızlı",
                                               "Taranan Sayfa = 3", "Tarama Zamanı = 2026-12-21T18:44:50"}));
}

TEST_F(StorefrontWorkbookTest, TextsAreThoseOfTheInterfaceLanguageAndFindingsStandInForMissingChecks) {
    i18n::set_language("en");
    json::object scan = sample_scan();
    // The checks are copied to the findings before they are emptied on the next line; the other
    // order would leave both lists empty.
    scan["findings"] = json::get_array(scan, "checks");
    scan["checks"] = json::array{};
    const auto path = dir.path() / "en.xlsx";
    export_storefront_seo_xlsx(path, scan);
    const json::object book = read_workbook(path);
    EXPECT_EQ(json::dump_line(book.at("sheets")), R"(["Technical SEO Findings", "Scanned Pages", "Scan Info"])");
    const auto& rows = json::get_array(book.at("Technical SEO Findings").as_object(), "rows");
    // All four rows are still there, now taken from the findings because the list of checks is
    // empty.
    ASSERT_EQ(rows.size(), 5u);
    const auto text = [&](std::size_t row, std::size_t col) { return json::text_of(rows[row].as_array()[col].as_array()[0]); };
    EXPECT_EQ(text(0, 0), "Severity");
    EXPECT_EQ(text(0, 6), "What To Do?");
    EXPECT_EQ(text(1, 0), "Critical");
    EXPECT_EQ(text(1, 1), "404 & Redirects");
    EXPECT_EQ(text(1, 4), "HTTP status");
    EXPECT_EQ(text(1, 2), "Product");  // one product page, not the product list
    // The message is translated in part: the status in front of the bullet stays and the sentence
    // after it changes language.
    EXPECT_EQ(text(3, 5), "HTTP 404 • no explicit rules could be read");
    EXPECT_EQ(text(3, 6), "A missing robots.txt is not an indexing problem on its own.");
    const auto& facts = json::get_array(book.at("Scan Info").as_object(), "rows");
    EXPECT_EQ(json::text_of(facts[2].as_array()[0].as_array()[0]), "Scope");
    // Values are translated as well as labels: the scan still holds the Turkish scope name Hızlı.
    EXPECT_EQ(json::text_of(facts[2].as_array()[1].as_array()[0]), "Quick");
}

TEST_F(StorefrontWorkbookTest, TheProposedNameCarriesThePagesAndTheVersion) {
    // The number comes from the "targets" entry alone, as this object has no list of pages.
    // Without that entry the name carries 0.
    EXPECT_EQ(storefront_workbook_file_name(json::object{{"targets", 12}}), std::string("Tessellor_TeknikSEO_12_v") + APP_VERSION + ".xlsx");
    EXPECT_EQ(storefront_workbook_file_name(json::object{}), std::string("Tessellor_TeknikSEO_0_v") + APP_VERSION + ".xlsx");
}

TEST_F(StorefrontWorkbookTest, AFailedOrCancelledSaveLeavesTheEarlierFile) {
    const auto path = dir.path() / "report.xlsx";
    testing::write_bytes(path, "earlier");
    // The callback throws during the save. Its exception must reach the caller, and the file
    // already at that path must keep its bytes.
    EXPECT_THROW(export_storefront_seo_xlsx(path, sample_scan(), [] { throw std::runtime_error("cancelled"); }),
                 std::runtime_error);
    EXPECT_EQ(testing::read_bytes(path), "earlier");
    // A plain file stands where the path needs a directory, so the save cannot succeed whatever
    // the user's rights are. This failure is reported as a WorkbookError.
    testing::write_bytes(dir.path() / "file", "x");
    EXPECT_THROW(export_storefront_seo_xlsx(dir.path() / "file" / "report.xlsx", sample_scan()), WorkbookError);
}

}  // namespace
}  // namespace tessellor
