// Workbooks written here read back with every value, also through Debian's
// python3 with openpyxl and after a LibreOffice save; workbooks written by
// openpyxl read here. Every LibreOffice check lies in one test, so that
// LibreOffice starts once for the whole file (each test runs in a process of
// its own).
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/localized_rows.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/turkish_locale.h"
#include "tests/support/xlsx_fixtures.h"

#include "catalog_core/base/json_io.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using xlsx::CellValue;

// 32767 characters is the most an Excel cell can hold, so LONG_FITS is the longest text that must
// survive. LONG_LEFT_OUT is one character longer: it is expected to leave an empty cell, not a
// shortened text.
const std::string LONG_FITS(32767, 'a');
const std::string LONG_LEFT_OUT(32768, 'b');

// The name is written to the sheet and serves as the map key when the values are read back, so it
// must be unique and must itself survive the trip unchanged. Value and expected differ where the
// file cannot keep the distinction: 2024.0 returns as an integer, an empty text as an empty cell.
struct ValueCase {
    std::string name;
    CellValue value;     // as written (through the formula guard where it is text)
    CellValue expected;  // as this program reads it back
};

// The cases of the value sheet: one per row, the name in A and the value in B.
const std::vector<ValueCase>& value_cases() {
    // Built once per process. The order matters: the sheet has no header, so the position in this
    // list is the row number. "too long" is the 27th case, and the openpyxl test looks for its
    // comment at B27; a case inserted before it moves that cell.
    static const std::vector<ValueCase> cases = [] {
        std::vector<ValueCase> c;
        // Writes the text as safe_excel_cell returns it but expects the bare text back, so a case
        // passes only if reading undoes exactly what the guard added.
        auto text = [&](std::string name, std::string s) {
            c.push_back({std::move(name), safe_excel_cell(s), s});
        };
        text("plain", "Merhaba dünya");
        text("turkish", "İĞÜŞÖÇ ığüşöç");
        text("multi-line", "satır 1\nsatır 2");
        text("carriage return", "a\r\nb");
        text("tab inside", "a\tb");
        text("blanks around", "  iki boşluk  ");
        // In the file this cell holds '=SUM(A1:A3) with a leading apostrophe, as the openpyxl test
        // confirms; this program must take the apostrophe off again.
        text("guarded formula", "=SUM(A1:A3)");
        text("guarded dash", "- madde bir");
        text("guarded line feed", "\nbaşta satır sonu");
        // This apostrophe belongs to the text. Reading may remove only an apostrophe that the
        // guard put there, so this one must still be present afterwards.
        text("own apostrophe", "'alıntı");
        // The text already looks like a guarded formula. If writing and reading did not tell the
        // two apart, it would come back as =A1 without its apostrophe.
        text("apostrophe before formula", "'=A1");
        // In the xlsx format _x0041_ is the escape for the letter A. The text has to be stored so
        // that a reader does not decode it, or it would come back as "A kalır".
        text("escape-like text", "_x0041_ kalır");
        // The literal is split because a hex escape takes every hex digit that follows: "\x01b"
        // would be the single character 0x1B, not 0x01 followed by b.
        text("control character", std::string("a\x01" "b"));
        text("emoji", "👍🏽 tamam");
        text("xml specials", "<a href=\"x\">&amp;</a>");
        // Must stay text; read as a number it would lose its leading zeros and become 123.
        text("numeric text", "00123");
        text("longest cell", LONG_FITS);
        c.push_back({"integral", std::int64_t{2024}, std::int64_t{2024}});
        // A double without a fraction comes back as an integer, so code that reads workbooks
        // cannot rely on getting the type that was written.
        c.push_back({"integral double", 2024.0, std::int64_t{2024}});
        c.push_back({"negative", std::int64_t{-5}, std::int64_t{-5}});
        c.push_back({"fraction", 2.5, 2.5});
        // Also a whole number, but beyond the int64 range (about 9.2e18), so it has to stay a
        // double.
        c.push_back({"large", 1e20, 1e20});
        c.push_back({"true", true, true});
        c.push_back({"false", false, false});
        c.push_back({"date", DateTimeValue{2024, 3, 5, 10, 20, 30, 0}, DateTimeValue{2024, 3, 5, 10, 20, 30, 0}});
        c.push_back({"empty text", std::string(), CellValue{}});
        c.push_back({"too long", LONG_LEFT_OUT, CellValue{}});
        return c;
    }();
    return cases;
}

const char* VALUES_SHEET = "Değerler";

void write_values_sheet(xlsx::Workbook& book) {
    xlsx::Worksheet& sheet = book.add_sheet(VALUES_SHEET);
    // Case n lands in row n, with its name in column A and its value in column B; read_values and
    // the openpyxl script both rely on this layout.
    for (const auto& c : value_cases()) sheet.append_row({c.name, c.value});
}

// Values by case name, as this program reads them.
std::map<std::string, CellValue> read_values(const fs::path& file) {
    // CachedValue gives the stored result of a formula cell instead of its text, so a formula
    // saved without a result reads as empty.
    const auto book = load_checked_workbook(file, xlsx::FormulaMode::CachedValue);
    const auto index = book.find_sheet(VALUES_SHEET);
    // An ASSERT macro cannot be used in a function that returns a value, so a missing sheet is
    // recorded here and the empty map returned below.
    EXPECT_TRUE(index.has_value());
    std::map<std::string, CellValue> out;
    if (!index) return out;
    const auto data = book.read_sheet(*index);
    for (const auto& row : data.rows()) out[xlsx::cell_text(row.at(0))] = row.at(1);
    return out;
}

// For failure messages. The variant index comes first because two values of different types can
// have the same text; the text is cut after 80 bytes so that a failing long cell does not flood
// the log.
std::string describe(const CellValue& v) {
    const std::string text = xlsx::cell_text(v);
    return std::to_string(v.index()) + ":" + (text.size() > 80 ? text.substr(0, 80) + "…" : text);
}

// The working-workbook columns of the round-trip export.
const ExcelColumnTable COLUMNS = {
    {"collection_id", "Collection ID"}, {"title", "Koleksiyon Adı"}, {"description", "Koleksiyon Açıklaması"},
    {"product_count", "Ürün Sayısı"}};

// Takes the values workbook and the features workbook as arguments and prints one JSON object.
// Each value carries a type tag, and floats go out as their repr, so that an integer, a float and
// a text cannot be mistaken for each other. The bool test must come before the int test, because
// in Python True is also an int.
const char* OPENPYXL_READ = R"py(
import datetime, json, sys, openpyxl

def cell(v):
    if v is None: return None
    if isinstance(v, bool): return ["bool", v]
    if isinstance(v, int): return ["int", v]
    if isinstance(v, float): return ["float", repr(v)]
    if isinstance(v, datetime.datetime): return ["date", v.isoformat(sep=" ")]
    return ["str", v]

out = {}
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Değerler"]
out["values"] = {str(r[0].value): cell(r[1].value) for r in ws.iter_rows(min_row=1) if r[0].value is not None}
out["comment_on_left_out"] = [(c.coordinate, c.comment.author) for r in ws.iter_rows() for c in r if c.comment]

fb = openpyxl.load_workbook(sys.argv[2])
fs = fb["Görünüm"]
out["sheets"] = [[s.title, s.sheet_state] for s in fb.worksheets]
out["freeze"] = fs.freeze_panes
out["filter"] = fs.auto_filter.ref
out["widths"] = {k: fs.column_dimensions[k].width for k in ("A", "B")}
out["hidden"] = [k for k in ("A", "B", "C") if fs.column_dimensions[k].hidden]
out["row1_height"] = fs.row_dimensions[1].height
out["merged"] = sorted(str(m) for m in fs.merged_cells.ranges)
out["comment"] = [fs["A1"].comment.text, fs["A1"].comment.author]
out["fill"] = fs["A1"].fill.fgColor.rgb
out["bold"] = fs["A1"].font.b
out["font_color"] = fs["A1"].font.color.rgb
out["validations"] = sorted([str(v.sqref), v.formula1, bool(v.allow_blank), v.promptTitle, v.prompt]
                            for v in fs.data_validations.dataValidation)
out["names"] = {d.name: d.attr_text for d in fb.defined_names.definedName}
out["formula"] = fs["C3"].value
out["calc"] = [fb.calculation.fullCalcOnLoad, fb.calculation.forceFullCalc]
print(json.dumps(out, ensure_ascii=False))
)py";

// The formula is the seventh row, which the tests address as (6, 1) counting from zero. openpyxl
// does not calculate, so that cell is saved with its formula alone until another program
// recalculates it.
const char* OPENPYXL_WRITE = R"py(
import datetime, sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Değerler"
rows = [("text", "Çiçek ve böcek"), ("integral", 2024), ("fraction", 0.1), ("true", True),
        ("date", datetime.datetime(2023, 12, 31, 23, 59, 58)), ("multi-line", "bir\nikı"),
        ("formula", "=1+1"), ("empty", None)]
for r in rows: ws.append(r)
hidden = wb.create_sheet("Gizli")
hidden.sheet_state = "hidden"
hidden["A1"] = "saklı"
wb.save(sys.argv[1])
)py";

// Writes the input workbooks once for the suite, and the tests then only read them. LibreOffice
// copies go to the "lo" subfolder under the same file names, so path() and resaved() give the two
// states of one workbook.
class RoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come first: dir(), and through it path(), dereferences this pointer, and every step
        // below uses one of them.
        dir_ = std::make_unique<testing::TempDir>();
        fs::create_directories(dir().path() / "lo");
        write_values_book();
        write_features_book();
        write_working_book();
        testing::run_python(OPENPYXL_WRITE, {path("openpyxl.xlsx").string()});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static const testing::TempDir& dir() { return *dir_; }
    static fs::path path(const std::string& name) { return dir().path() / name; }
    static fs::path resaved(const std::string& name) { return dir().path() / "lo" / name; }

    static void write_values_book() {
        xlsx::Workbook book;
        write_values_sheet(book);
        xlsx::save_workbook(book, path("values.xlsx"));
    }

    static void write_features_book() {
        xlsx::Workbook book;
        xlsx::Worksheet& s = book.add_sheet("Görünüm");
        s.append_row({std::string("Başlık"), std::string("İkinci"), std::string("Üçüncü")});
        s.append_row({std::string("a"), std::string("b"), std::string("c")});
        // Rows and columns count from zero, so (2, 2) is C3. The last argument is the result
        // stored with the formula: A2 and B2 hold "a" and "b", which join to "ab".
        s.set_formula(2, 2, "=A2&B2", std::string("ab"));
        xlsx::CellFormat header;
        header.fill_rgb = 0x1F4E78;
        header.font_rgb = 0xFFFFFF;
        header.bold = true;
        // A range is first row, first column, last row, last column: {0, 0, 0, 2} is A1:C1.
        s.format_range({0, 0, 0, 2}, header);
        // The position names the first cell that still scrolls, A2, so only the header row stays
        // in place.
        s.frozen_at = xlsx::CellPosition{1, 0};
        s.autofilter = xlsx::CellRange{0, 0, 2, 2};
        s.column_widths = {{0, 36.0}, {1, 13.0}};
        s.hidden_columns = {2};
        s.row_heights = {{0, 34.0}};
        s.set(5, 0, std::string("birleşik"));
        // Covers A6:B6. The text was set in the upper left cell, the one whose content a merged
        // range shows.
        s.merged.push_back({5, 0, 5, 1});
        s.comments[{0, 0}] = {"Yardım notu", "Tessellor"};
        // Short enough to be stored inside the rule itself, as "OTOMATİK,MANUEL" on B2:B100. The
        // first of the two flags is what openpyxl reports as allow_blank.
        xlsx::ListValidation shortlist{{1, 1, 99, 1}, {"OTOMATİK", "MANUEL"}, {}, true, true, "Tip", "Listeden seçin", {}, {}};
        std::vector<std::string> many;
        // Excel limits a list written inside the rule to 255 characters. These 40 entries take 789
        // with their commas, so they have to go to the hidden _Lists sheet, and the rule refers to
        // A1:A40 there.
        for (int i = 0; i < 40; ++i) many.push_back("Seçenek numarası " + std::to_string(i));
        xlsx::ListValidation longlist{{1, 0, 99, 0}, many, {}, false, true, {}, {}, {}, {}};
        s.validations = {shortlist, longlist};
        xlsx::Worksheet& hidden = book.add_sheet("Saklı");
        hidden.set(0, 0, std::string("gizli"));
        hidden.state = xlsx::SheetState::Hidden;
        // Given with a leading equals sign here; openpyxl reads the stored reference without it.
        book.defined_names.push_back({"Kategoriler", "='Görünüm'!$A$2:$A$3"});
        book.force_full_calculation = true;
        xlsx::save_workbook(book, path("features.xlsx"));
    }

    static void write_working_book() {
        xlsx::Workbook book;
        xlsx::Worksheet& s = book.add_sheet(_excel_sheet_name("Koleksiyonlar"));
        _write_localized_excel_headers(s, COLUMNS);
        // Both texts start with a character that can begin a formula. expect_working_rows wants
        // them back exactly like this, with no apostrophe in front.
        _append_excel_record_row(s, {std::string("gid://shopify/Collection/1"), std::string("- İndirimli ürünler"),
                                     std::string("=Satır bir\nsatır iki"), std::int64_t{12}});
        // The description is one character too long for a cell. The reader must report it as left
        // out, so that the gap is not taken for a description someone cleared.
        _append_excel_record_row(s, {std::string("gid://shopify/Collection/2"), std::string("Yaz"), LONG_LEFT_OUT,
                                     std::int64_t{0}});
        // A row without an ID stands for a record that does not exist yet; it must still be read
        // as a row, with the ID empty.
        _append_excel_record_row(s, {std::string(), std::string("Yeni koleksiyon"), std::string(), CellValue{}});
        _apply_excel_header_help(s, COLUMNS);
        _style_excel_sheet(s, std::vector<double>{36, 34, 55, 11});
        std::vector<std::string> long_list;
        // 30 entries make 469 characters with their commas, again over the 255 limit, so this
        // workbook also gets a list sheet. That lets the tests check where it lands in relation to
        // the metadata sheet.
        for (int i = 0; i < 30; ++i) long_list.push_back("Uzun seçenek " + std::to_string(i));
        s.validations.push_back({{1, 1, 99, 1}, long_list, {}, true, true, {}, {}, {}, {}});
        // The metadata sheet is added before saving, yet must still follow the list sheet in the
        // file. The two extra entries pin down a difference: an empty string is kept as a value,
        // while nullopt leaves no entry at all.
        _write_excel_metadata(book, "collections", s.name(), COLUMNS, {{"extra", std::string("")}, {"none", std::nullopt}});
        xlsx::save_workbook(book, path("working.xlsx"));
    }

private:
    static std::unique_ptr<testing::TempDir> dir_;
};

std::unique_ptr<testing::TempDir> RoundTrip::dir_;

TEST_F(RoundTrip, ThisProgramReadsBackEveryValue) {
    const auto values = read_values(path("values.xlsx"));
    for (const auto& c : value_cases()) {
        // Stops before at(), which would throw on a missing name and hide which case was lost.
        ASSERT_TRUE(values.contains(c.name)) << c.name;
        EXPECT_EQ(values.at(c.name), c.expected) << c.name << ": " << describe(values.at(c.name));
    }
    EXPECT_EQ(xlsx::cell_text(values.at("integral")), "2024");
}

TEST_F(RoundTrip, OpenpyxlSeesTheValuesAndTheLook) {
    const auto parsed = json::parse(testing::run_python(OPENPYXL_READ, {path("values.xlsx").string(), path("features.xlsx").string()}));
    ASSERT_TRUE(parsed && parsed->is_object());
    const auto& out = parsed->get_object();
    const auto& values = out.at("values").get_object();
    // Compares the JSON texts, so the type tag has to match as well as the value: ["int", 2024] is
    // not equal to ["float", "2024.0"].
    auto is = [&](const char* name, const json::value& expected) {
        EXPECT_EQ(json::dump_line(values.at(name)), json::dump_line(expected)) << name;
    };
    is("plain", json::array{"str", "Merhaba dünya"});
    // The file stores a carriage return as the escape "_x000D_", which this
    // program and LibreOffice read as the character; openpyxl leaves it as it is.
    is("carriage return", json::array{"str", "a_x000D_\nb"});
    is("guarded formula", json::array{"str", "'=SUM(A1:A3)"});  // the guard is visible to other programs
    is("escape-like text", json::array{"str", "_x0041_ kalır"});
    is("emoji", json::array{"str", "👍🏽 tamam"});
    is("longest cell", json::array{"str", LONG_FITS});
    is("integral", json::array{"int", 2024});
    is("integral double", json::array{"int", 2024});
    is("fraction", json::array{"float", "2.5"});
    is("true", json::array{"bool", true});
    is("date", json::array{"date", "2024-03-05 10:20:30"});
    is("empty text", nullptr);
    is("too long", nullptr);
    // The only commented cell of the sheet is the one whose text was left out; the comment tells
    // whoever opens the workbook that something is missing there.
    EXPECT_EQ(json::dump_line(out.at("comment_on_left_out")), R"([["B27", "Tessellor"]])");

    EXPECT_EQ(json::dump_line(out.at("sheets")), R"([["Görünüm", "visible"], ["Saklı", "hidden"], ["_Lists", "hidden"]])");
    EXPECT_EQ(out.at("freeze").as_string(), "A2");
    EXPECT_EQ(out.at("filter").as_string(), "A1:C3");
    EXPECT_EQ(json::dump_line(out.at("hidden")), R"(["C"])");
    EXPECT_EQ(json::dump_line(out.at("merged")), R"(["A6:B6"])");
    EXPECT_EQ(json::dump_line(out.at("comment")), R"(["Yardım notu", "Tessellor"])");
    // The colours were set as plain RGB, and the file stores them with an opaque alpha byte in
    // front: 0x1F4E78 becomes FF1F4E78.
    EXPECT_EQ(out.at("fill").as_string(), "FF1F4E78");
    EXPECT_EQ(out.at("font_color").as_string(), "FFFFFFFF");
    EXPECT_TRUE(out.at("bold").as_bool());
    // The script sorts by cell range, so the long list on column A comes first although it was
    // added second.
    EXPECT_EQ(json::dump_line(out.at("validations")),
              R"([["A2:A100", "'_Lists'!$A$1:$A$40", false, null, null], ["B2:B100", "\"OTOMATİK,MANUEL\"", true, "Tip", "Listeden seçin"]])");
    EXPECT_EQ(json::dump_line(out.at("names")), R"({"Kategoriler": "'Görünüm'!$A$2:$A$3"})");
    EXPECT_EQ(out.at("formula").as_string(), "=A2&B2");
    EXPECT_EQ(json::dump_line(out.at("calc")), "[true, true]");
    const auto& widths = out.at("widths").get_object();
    // The wide tolerance allows for the padding the writing library adds to column widths; row
    // heights get no such padding and are checked closely.
    EXPECT_NEAR(widths.at("A").to_number<double>(), 36.0, 1.0);
    EXPECT_NEAR(out.at("row1_height").to_number<double>(), 34.0, 0.01);
}

TEST_F(RoundTrip, ThisProgramReadsOpenpyxlWorkbooks) {
    const auto values = read_values(path("openpyxl.xlsx"));
    EXPECT_EQ(values.at("text"), CellValue{std::string("Çiçek ve böcek")});
    EXPECT_EQ(values.at("integral"), CellValue{std::int64_t{2024}});
    EXPECT_EQ(values.at("fraction"), CellValue{0.1});
    EXPECT_EQ(values.at("true"), CellValue{true});
    EXPECT_EQ(values.at("date"), (CellValue{DateTimeValue{2023, 12, 31, 23, 59, 58, 0}}));
    EXPECT_EQ(values.at("multi-line"), CellValue{std::string("bir\nikı")});
    EXPECT_EQ(values.at("formula"), CellValue{});  // openpyxl stores no result
    EXPECT_EQ(values.at("empty"), CellValue{});

    // Loaded a second time in Text mode, which returns the formula itself where the cached value
    // was empty.
    const auto book = load_checked_workbook(path("openpyxl.xlsx"), xlsx::FormulaMode::Text);
    EXPECT_EQ(book.read_sheet(0).at(6, 1), CellValue{std::string("=1+1")});
    ASSERT_EQ(book.sheets().size(), 2u);
    EXPECT_EQ(book.sheets()[1].state, xlsx::SheetState::Hidden);
}

// The rows of the working workbook of the suite, read back as exported.
void expect_working_rows(const fs::path& file) {
    const auto book = load_checked_workbook(file, xlsx::FormulaMode::Text);
    const auto meta = _read_excel_metadata(book);
    EXPECT_EQ(meta.get("extra"), "") << file;
    EXPECT_FALSE(meta.values.contains("none")) << file;
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the lines
    // below from indexing sheets that are not there.
    ASSERT_EQ(book.sheets().size(), 3u) << file;
    EXPECT_EQ(book.sheets()[1].name, xlsx::LIST_ITEMS_SHEET) << file;  // the metadata sheet stays last
    EXPECT_EQ(book.sheets()[2].name, EXCEL_META_SHEET) << file;
    EXPECT_EQ(book.sheets()[1].state, xlsx::SheetState::Hidden) << file;
    EXPECT_EQ(book.sheets()[2].state, xlsx::SheetState::Hidden) << file;

    const auto rows = _read_localized_excel_rows(book, "collections", COLUMNS, "Koleksiyonlar");
    ASSERT_EQ(rows.size(), 3u) << file;
    EXPECT_EQ(rows[0]["Koleksiyon Adı"], CellValue{std::string("- İndirimli ürünler")}) << file;
    EXPECT_EQ(rows[0]["Koleksiyon Açıklaması"], CellValue{std::string("=Satır bir\nsatır iki")}) << file;
    EXPECT_EQ(rows[0]["Ürün Sayısı"], CellValue{std::int64_t{12}}) << file;
    EXPECT_TRUE(rows[0].left_out.empty()) << file;
    EXPECT_EQ(rows[1]["Koleksiyon Açıklaması"], CellValue{}) << file;
    EXPECT_TRUE(rows[1].is_left_out("Koleksiyon Açıklaması")) << file;
    EXPECT_EQ(rows[2]["Collection ID"], CellValue{}) << file;
    EXPECT_EQ(rows[2]["Koleksiyon Adı"], CellValue{std::string("Yeni koleksiyon")}) << file;
}

TEST_F(RoundTrip, AnUneditedWorkingWorkbookReadsBackAsExported) { expect_working_rows(path("working.xlsx")); }

TEST_F(RoundTrip, LibreOfficeSavesKeepEveryValue) {
    // All three workbooks go through in one call, which keeps it to a single LibreOffice start.
    // The copies must exist before any resaved() path is read.
    testing::libreoffice_resave({path("values.xlsx"), path("openpyxl.xlsx"), path("working.xlsx")}, dir().path() / "lo");

    const auto values = read_values(resaved("values.xlsx"));
    for (const auto& c : value_cases()) {
        ASSERT_TRUE(values.contains(c.name)) << c.name;
        CellValue expected = c.expected;
        if (c.name == "carriage return") expected = std::string("a\nb");  // LibreOffice keeps line feeds only
        EXPECT_EQ(values.at(c.name), expected) << c.name << ": " << describe(values.at(c.name));
    }

    const auto from_openpyxl = read_values(resaved("openpyxl.xlsx"));
    EXPECT_EQ(from_openpyxl.at("date"), (CellValue{DateTimeValue{2023, 12, 31, 23, 59, 58, 0}}));
    EXPECT_EQ(from_openpyxl.at("formula"), CellValue{std::int64_t{2}});  // LibreOffice stores the result
    // The stored result must not have replaced the formula: the same cell gives 2 as a cached
    // value and =1+1 as text.
    const auto book = load_checked_workbook(resaved("openpyxl.xlsx"), xlsx::FormulaMode::Text);
    EXPECT_EQ(book.read_sheet(0).at(6, 1), CellValue{std::string("=1+1")});
    EXPECT_EQ(book.sheets()[1].state, xlsx::SheetState::Hidden);

    expect_working_rows(resaved("working.xlsx"));
}

// ---------------------------------------------------------------- saving

xlsx::Workbook one_cell_book(const std::string& text) {
    xlsx::Workbook book;
    book.add_sheet("S").set(0, 0, text);
    return book;
}

std::vector<std::string> folder_entries(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // A directory iterator returns entries in no fixed order, so they are sorted to make the
    // comparison stable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SaveWorkbook, AFailedOrCancelledExportLeavesTheEarlierFileUntouched) {
    testing::TempDir dir;
    const fs::path target = dir.path() / "export.xlsx";
    xlsx::save_workbook(one_cell_book("ilk"), target);
    const std::string first = testing::read_bytes(target);

    // A type of the test's own, so catching it shows that the callback's exception leaves
    // save_workbook unchanged, not wrapped in a WorkbookError.
    struct Cancelled {};
    EXPECT_THROW(xlsx::save_workbook(one_cell_book("ikinci"), target, [] { throw Cancelled{}; }), Cancelled);
    EXPECT_EQ(testing::read_bytes(target), first);

    xlsx::Workbook invalid;
    // Excel forbids square brackets in sheet names. add_sheet accepts the name, and the error
    // appears only on saving, when an earlier export is already at the target.
    invalid.add_sheet("Kötü[ad]");
    EXPECT_THROW(xlsx::save_workbook(invalid, target), WorkbookError);
    EXPECT_EQ(testing::read_bytes(target), first);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"export.xlsx"});  // no temporary file left

    // Shows that the callback ran at all; without this flag the expectation inside it could be
    // skipped unnoticed.
    bool checked = false;
    xlsx::save_workbook(one_cell_book("ikinci"), target, [&] {
        checked = true;
        EXPECT_EQ(testing::read_bytes(target), first);  // the new file replaces the old only after the check
    });
    EXPECT_TRUE(checked);
    const auto book = load_checked_workbook(target, xlsx::FormulaMode::CachedValue);
    EXPECT_EQ(book.read_sheet(0).at(0, 0), CellValue{std::string("ikinci")});
}

TEST(SaveWorkbook, NumbersAreWrittenWithAPointUnderATurkishLocale) {
    testing::TempDir dir;
    xlsx::Workbook book;
    xlsx::Worksheet& s = book.add_sheet("S");
    s.append_row({2.5, DateTimeValue{2024, 3, 5, 10, 20, 30, 0}, std::int64_t{7}});
    s.column_widths[0] = 12.5;
    {
        // Turkish writes decimals with a comma, and a cell stored as 2,5 would not be a valid
        // number in the file. The block limits the locale object to the save, so the checks below
        // run after it is gone.
        testing::TurkishLocale turkish;
        // Without this check the test would pass on a machine that lacks the locale, having tested
        // nothing.
        ASSERT_TRUE(turkish.active());
        xlsx::save_workbook(book, dir.path() / "tr.xlsx");
    }
    // Looks at the raw XML, because reading back with the same program could hide a mistake made
    // the same way in both directions.
    const std::string sheet = testing::zip_member(dir.path() / "tr.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<v>2.5</v>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("width=\"13.2"), std::string::npos) << sheet;  // 12.5 and the padding the library adds
    const auto data = load_checked_workbook(dir.path() / "tr.xlsx", xlsx::FormulaMode::CachedValue).read_sheet(0);
    EXPECT_EQ(data.at(0, 0), CellValue{2.5});
    EXPECT_EQ(data.at(0, 1), (CellValue{DateTimeValue{2024, 3, 5, 10, 20, 30, 0}}));
}

TEST(SaveWorkbook, ACancelledFirstExportLeavesNoFile) {
    testing::TempDir dir;
    struct Cancelled {};
    EXPECT_THROW(xlsx::save_workbook(one_cell_book("x"), dir.path() / "yeni.xlsx", [] { throw Cancelled{}; }), Cancelled);
    // With no earlier file to keep, a cancelled export must leave the folder empty, with neither a
    // partial workbook nor a temporary file.
    EXPECT_TRUE(folder_entries(dir.path()).empty());
}

TEST(SaveWorkbook, AMissingFolderIsAClearError) {
    testing::TempDir dir;
    // The folder "yok" is never created. The failure has to arrive as a WorkbookError, the same
    // type as for an invalid sheet name, so callers can handle both in one place.
    EXPECT_THROW(xlsx::save_workbook(one_cell_book("x"), dir.path() / "yok" / "a.xlsx"), WorkbookError);
}

}  // namespace
}  // namespace tessellor
