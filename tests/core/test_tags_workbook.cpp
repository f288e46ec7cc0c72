// The tags workbook: the export as Debian's openpyxl sees it (sheets,
// headers, guarded texts, the sorted summary, frozen panes, filters, the
// hidden exported tags); the parsing of a tags cell; round trips that stage
// nothing; an edited workbook that stages exactly the rows the user changed,
// never the staged tags of rows left alone; headers, sheets and refusals of
// workbooks made elsewhere; a failed save that leaves the earlier file; and
// a merchant's edits that survive a LibreOffice re-save.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/tags/tags_workbook.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/xlsx_writer.h"
#include "tests/support/json_text.h"
#include "tests/support/shipped_packs.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace tessellor {
namespace {

using testing::line;
using testing::object_from;

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

std::string gid(int n) { return "gid://shopify/Product/" + std::to_string(n); }

RecordPtr product(int n, const std::string& title, json::array tags) {
    return std::make_shared<const json::object>(json::object{{"id", gid(n)}, {"title", title}, {"tags", std::move(tags)}});
}

std::shared_ptr<const TagsSnapshot> sample_snapshot() {
    return build_tags_snapshot({
        product(1, "Yaz Elbise", {"Yaz", "İndirim"}),
        product(2, "Kış Mont", {"Kış", "yaz"}),
        product(3, "-Eksi ile başlayan", {"=formül", "a;b"}),
        product(4, "Çanta", {}),
    });
}

PendingMap staged_map(std::initializer_list<std::pair<int, json::array>> staged) {
    PendingMap pending;
    for (const auto& [n, tags] : staged) {
        merge_into_pending(pending, json::object{{"id", gid(n)}, {"payload", json::object{{"id", gid(n)}, {"tags", tags}}}});
    }
    return pending;
}

// The plans of a workbook read back, as "id: old -> new" of each diff row.
std::vector<std::string> staged_rows(const TagsSnapshot& snapshot, const PendingMap& pending,
                                     const TagsWorkbookRead& read) {
    std::vector<std::string> out;
    for (const auto& plan : tags_workbook_plans(snapshot, staged_tags_of(snapshot, pending), read, "Excel")) {
        const json::object& diff = plan.at("diff").as_array().at(0).as_object();
        out.push_back(json::get_string(plan, "id").substr(22) + ": " + json::get_string(diff, "old") + " -> " +
                      json::get_string(diff, "new"));
        EXPECT_EQ(line(plan.at("payload").at("tags")),
                  line(tags_json(parse_tags(json::get_string(diff, "new")))));
    }
    return out;
}

class TagsWorkbook : public ::testing::Test {
protected:
    std::filesystem::path path(const std::string& name) const { return dir.path() / name; }

    std::filesystem::path exported(const std::string& name = "tags.xlsx") {
        save_tags_workbook(*snapshot, tags_workbook_headers(), path(name));
        return path(name);
    }

    std::shared_ptr<const TagsSnapshot> snapshot = sample_snapshot();
    testing::TempDir dir;
};

const char* const OPENPYXL_CHECK = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": [[ws.title, ws.sheet_state] for ws in wb.worksheets]}
for ws in wb.worksheets:
    out[ws.title] = {
        "values": [[c.value for c in row] for row in ws.iter_rows()],
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
    }
print(json.dumps(out, ensure_ascii=False))
)py";

TEST_F(TagsWorkbook, TheExportAsOpenpyxlSeesIt) {
    const auto seen = json::parse(testing::run_python(OPENPYXL_CHECK, {exported().string()}));
    ASSERT_TRUE(seen && seen->is_object());
    const json::object& o = seen->get_object();
    EXPECT_EQ(line(o.at("sheets")), R"([["Tags", "visible"], ["Tag Summary", "visible"], ["Exported Tags", "hidden"]])");
    const json::object& tags = o.at("Tags").as_object();
    EXPECT_EQ(line(tags.at("values")),
              R"([["Product ID", "Ürün", "Etiketler"], )"
              R"(["gid://shopify/Product/1", "Yaz Elbise", "Yaz, İndirim"], )"
              R"(["gid://shopify/Product/2", "Kış Mont", "Kış, yaz"], )"
              R"(["gid://shopify/Product/3", "'-Eksi ile başlayan", "'=formül, a;b"], )"
              R"(["gid://shopify/Product/4", "Çanta", null]])");
    EXPECT_EQ(json::text_of(tags.at("freeze")), "A2");
    EXPECT_EQ(json::text_of(tags.at("filter")), "A1:C5");
    // Sorted by label key ("ab" before "formul"), then text: the two spellings of "yaz" side by side;
    // counts are numbers.
    const json::object& summary = o.at("Tag Summary").as_object();
    EXPECT_EQ(line(summary.at("values")),
              R"([["Etiket", "Ürün sayısı"], ["a;b", 1], ["'=formül", 1], ["İndirim", 1], ["Kış", 1], )"
              R"(["Yaz", 1], ["yaz", 1]])");
    EXPECT_EQ(json::text_of(summary.at("freeze")), "A2");
    EXPECT_EQ(json::text_of(summary.at("filter")), "A1:B7");
    EXPECT_EQ(line(o.at("Exported Tags").at("values").as_array().at(3)),
              R"(["gid://shopify/Product/3", "'=formül, a;b"])");
}

TEST(TagsCell, IsSplitTrimmedAndCleaned) {
    const std::vector<std::pair<std::string, TagList>> cases = {
        {"Summer, Sale; Outlet\nSummer", {"Summer", "Sale", "Outlet"}},
        {"", {}},
        {"  ,, ;\r\n ", {}},
        {"A;;B\r\n\nC,", {"A", "B", "C"}},
        {"yaz, Yaz, yaz", {"yaz", "Yaz"}},  // repeats are exact: letter case counts
        {"  tek etiket  ", {"tek etiket"}},
    };
    for (const auto& [cell, tags] : cases) EXPECT_EQ(parse_tags(cell), tags) << cell;
}

TEST_F(TagsWorkbook, UneditedRoundTripsStageNothingAndKeepWhatIsStaged) {
    const TagsWorkbookRead read = read_tags_workbook(exported());
    ASSERT_EQ(read.rows.size(), 4u);
    ASSERT_TRUE(read.exported.has_value());
    // A tag the formula guard marked comes back without the mark; one holding a semicolon splits on both sides.
    EXPECT_EQ(read.rows[2].tags, (TagList{"=formül", "a", "b"}));
    EXPECT_TRUE(staged_rows(*snapshot, {}, read).empty());
    // Tags staged after the export stay: the rows were left as exported.
    EXPECT_TRUE(staged_rows(*snapshot, staged_map({{1, {"Yeni"}}, {4, {"Eklendi"}}}), read).empty());

    // Re-saved by another program (openpyxl) it still stages nothing.
    testing::run_python("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nwb.save(sys.argv[1])\n",
                        {path("tags.xlsx").string()});
    EXPECT_TRUE(staged_rows(*snapshot, staged_map({{1, {"Yeni"}}}), read_tags_workbook(path("tags.xlsx"))).empty());
}

const char* const OPENPYXL_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Tags"]
ws["C2"] = "Yaz; Kampanya\nYaz"
ws["C3"] = None
ws.append(["gid://shopify/Product/4", "Çanta", "Deri"])
ws.append(["gid://shopify/Product/4", "Çanta", "Deri, Kahve"])
ws.append(["gid://shopify/Product/99", "Başka mağaza", "X"])
ws.append([None, "Kimliksiz", "Y"])
ws.append(["  gid://shopify/Product/3  ", None, "'=formül, a; b"])
wb.save(sys.argv[1])
)py";

TEST_F(TagsWorkbook, AnEditedWorkbookStagesExactlyTheRowsTheUserChanged) {
    testing::run_python(OPENPYXL_EDIT, {exported().string()});
    // Product 3 has tags staged after the export; its row was left alone.
    const PendingMap pending = staged_map({{3, {"Sonradan"}}, {1, {"Yaz", "Eski"}}});
    EXPECT_EQ(staged_rows(*snapshot, pending, read_tags_workbook(path("tags.xlsx"))),
              (std::vector<std::string>{
                  "1: Yaz, Eski -> Yaz, Kampanya",  // compared with the staged tags
                  "2: Kış, yaz -> ",                // an emptied cell removes every tag
                  "4:  -> Deri",
                  "4: Deri -> Deri, Kahve",         // the second row builds on the first
              }));
    // An emptied cell of a product without tags stages nothing.
    EXPECT_TRUE(staged_rows(*snapshot, {},
                            TagsWorkbookRead{{{gid(4), {}, {}}}, std::unordered_map<std::string, TagList>{{gid(4), {"X"}}}})
                    .empty());
}

// A workbook made elsewhere: one sheet of the given name and header row, rows below.
std::filesystem::path made_elsewhere(const std::filesystem::path& file, const std::string& sheet_name,
                                     const std::vector<std::vector<xlsx::CellValue>>& rows) {
    xlsx::Workbook book;
    book.add_sheet("Başka");
    xlsx::Worksheet& sheet = sheet_name == "Başka" ? book.sheet(0) : book.add_sheet(sheet_name);
    for (const auto& row : rows) sheet.append_row(row);
    if (sheet_name != "Başka") book.sheet(0).append_row({"Product ID", "Etiketler"});
    xlsx::save_workbook(book, file);
    return file;
}

TEST_F(TagsWorkbook, WorkbooksMadeElsewhereAreReadByTheirHeadersAndComparedWithTheFetchedTags) {
    const PendingMap pending = staged_map({{2, {"Sonradan"}}});
    struct Case {
        const char* header;
        std::vector<std::string> staged;
    };
    // Without the exported tags each row is compared with the fetched ones: product 2's row
    // holds its fetched tags and keeps the staged ones.
    for (const Case& c : {Case{"etiketler", {"1: Yaz, İndirim -> Plaj"}}, Case{"TAGS", {"1: Yaz, İndirim -> Plaj"}},
                          Case{" Étiquettes ", {"1: Yaz, İndirim -> Plaj"}}, Case{"tag", {"1: Yaz, İndirim -> Plaj"}}}) {
        SCOPED_TRACE(c.header);
        const auto file = made_elsewhere(path("e.xlsx"), "Başka",
                                         {{"product id", "Ürün", c.header},
                                          {gid(1), "Yaz Elbise", "Plaj"},
                                          {gid(2), "Kış Mont", "Kış, yaz"}});
        const TagsWorkbookRead read = read_tags_workbook(file);
        EXPECT_FALSE(read.exported.has_value());
        EXPECT_EQ(staged_rows(*snapshot, pending, read), c.staged);
    }
    // The sheet "Tags" is read wherever it stands; two headers of one form: the later column wins.
    const auto named = made_elsewhere(path("n.xlsx"), "Tags",
                                      {{"Tags", "Product ID", "Etiketler"}, {"yok sayılır", gid(1), "Deniz"}});
    EXPECT_EQ(staged_rows(*snapshot, {}, read_tags_workbook(named)),
              (std::vector<std::string>{"1: Yaz, İndirim -> Deniz"}));

    for (const auto& header : {std::vector<xlsx::CellValue>{"Product ID", "Labels"},
                               std::vector<xlsx::CellValue>{"Kimlik", "Etiketler"}}) {
        const auto bad = made_elsewhere(path("b.xlsx"), "Başka", {header, {gid(1), "X"}});
        try {
            read_tags_workbook(bad);
            ADD_FAILURE() << "read a workbook without its columns";
        } catch (const WorkbookError& e) {
            EXPECT_EQ(std::string(e.what()), ui_text("tags.center.import_bad_header"));
        }
    }
    testing::write_bytes(path("z.xlsx"), "not a workbook");
    EXPECT_THROW(read_tags_workbook(path("z.xlsx")), WorkbookError);
}

TEST_F(TagsWorkbook, AFailedOrCancelledSaveLeavesTheEarlierFile) {
    testing::write_bytes(path("tags.xlsx"), "earlier");
    EXPECT_THROW(save_tags_workbook(*snapshot, tags_workbook_headers(), path("tags.xlsx"),
                                    [] { throw OperationCancelled(); }),
                 OperationCancelled);
    EXPECT_EQ(testing::read_bytes(path("tags.xlsx")), "earlier");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, (std::vector<std::string>{"tags.xlsx"})) << "no temporary file stays";
    EXPECT_THROW(save_tags_workbook(*snapshot, tags_workbook_headers(), dir.path() / "yok" / "tags.xlsx"),
                 WorkbookError);
}

// A merchant's edits: a tag renamed in one row, one removed from another,
// a row emptied, a tag typed as a number on a product without tags, a line
// break between two tags, and a tag renamed in the summary (which is not read
// back); then LibreOffice saves the file again.
const char* const OPENPYXL_MERCHANT_EDIT = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Tags"]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
p = "gid://shopify/Product/"
ws.cell(row=rows[p + "1"], column=3).value = "Yaz, Kampanya"
ws.cell(row=rows[p + "2"], column=3).value = "Kış"
ws.cell(row=rows[p + "4"], column=3).value = 2025
ws.cell(row=rows[p + "5"], column=3).value = None
ws.cell(row=rows[p + "6"], column=3).value = "Deri\nKahve"
summary = wb["Tag Summary"]
for r in range(2, summary.max_row + 1):
    if summary.cell(row=r, column=1).value == "Kış":
        summary.cell(row=r, column=1).value = "Kar"
wb.save(sys.argv[1])
)py";

TEST_F(TagsWorkbook, AMerchantsEditsSurviveALibreOfficeResave) {
    RecordList products = sample_snapshot()->products;
    products.push_back(product(5, "Şapka", {"Yaz", "Outlet"}));
    products.push_back(product(6, "Cüzdan", {"Deri"}));
    products.push_back(product(7, "Kemer", {"2024", "1.5"}));
    snapshot = build_tags_snapshot(std::move(products));
    exported("plain.xlsx");
    exported("edited.xlsx");
    testing::run_python(OPENPYXL_MERCHANT_EDIT, {path("edited.xlsx").string()});
    i18n::configure(app_paths().LOCALES_DIR, "en");
    exported("english.xlsx");
    i18n::configure(app_paths().LOCALES_DIR, "tr");

    const std::filesystem::path lo = dir.path() / "lo";
    testing::libreoffice_resave({path("plain.xlsx"), path("edited.xlsx"), path("english.xlsx")}, lo);

    for (const char* name : {"plain.xlsx", "english.xlsx"}) {
        SCOPED_TRACE(name);
        const TagsWorkbookRead read = read_tags_workbook(lo / name);
        EXPECT_TRUE(read.exported.has_value()) << "the hidden exported tags survive the re-save";
        EXPECT_EQ(read.rows.size(), 7u);
        EXPECT_TRUE(staged_rows(*snapshot, {}, read).empty()) << "an unedited re-saved workbook stages nothing";
        EXPECT_TRUE(staged_rows(*snapshot, staged_map({{1, {"Yeni"}}}), read).empty());
    }
    EXPECT_EQ(staged_rows(*snapshot, {}, read_tags_workbook(lo / "edited.xlsx")),
              (std::vector<std::string>{
                  "1: Yaz, İndirim -> Yaz, Kampanya",
                  "2: Kış, yaz -> Kış",
                  "4:  -> 2025",
                  "5: Yaz, Outlet -> ",
                  "6: Deri -> Deri, Kahve",
              }));
}

}  // namespace
}  // namespace tessellor
