// The working-workbook format: localised headers with help notes, sheet
// names, the data-sheet look, the metadata sheet, and reading rows by column
// keys in any interface language.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/workbook/localized_rows.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using xlsx::CellValue;

// Each pair is a column key and its Turkish header. The key goes into the metadata and the error
// texts about metadata, while rows are looked up by the Turkish header whatever language the file
// is in.
const ExcelColumnTable COLUMNS = {
    {"collection_id", "Collection ID"}, {"title", "Koleksiyon Adı"}, {"description", "Koleksiyon Açıklaması"}};

// The shipped Turkish and English packs and a German one of the test: three
// installed languages.
const char* DE_PACK = R"({"meta": {"code": "de", "name": "Deutsch", "order": 3},
  "phrases": {"Koleksiyon Adı": "Kollektionsname", "Koleksiyonlar": "Kollektionen"},
  "messages": {"excel.help.title": "Der Name."}})";
// This text becomes the whole en.json of the tests. The sheet name has a colon and brackets on
// purpose, characters a sheet name may not contain, so localising it also exercises the clean-up.
const char* EN_EXTRA = R"({"meta": {"code": "en", "name": "English", "order": 2},
  "phrases": {"Koleksiyon Adı": "Collection Name", "Koleksiyon Açıklaması": "Collection Description",
              "Koleksiyonlar": "Collections: all [v2]"},
  "messages": {"excel.help.title": "The name.", "excel.help.collection_id": "The id."}})";

// Fixture with its own language folder and a save-and-reload path. Tests either write a workbook
// with the export functions or shape one by hand through book_of(), then read it back through
// rows_of() or load_error().
class WorkingWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the Turkish pack is the shipped one; the English and German texts come from the
        // constants above, so expected headers and help notes do not move with the shipped
        // translations. configure() runs once all three files are in place, and running it for
        // each test puts the language back to Turkish after a test that switched it.
        fs::copy_file(app_paths().LOCALES_DIR / "tr.json", packs_.path() / "tr.json");
        testing::write_bytes(packs_.path() / "en.json", EN_EXTRA);
        testing::write_bytes(packs_.path() / "de.json", DE_PACK);
        i18n::configure(packs_.path(), "tr");
    }

    // Saves the workbook and loads it with formulas as text.
    xlsx::WorkbookReader reload(const xlsx::Workbook& book) {
        // The counter gives each save a file of its own, so a test can reload several workbooks
        // without overwriting one that a reader was opened on.
        const fs::path file = files_.path() / ("book" + std::to_string(++count_) + ".xlsx");
        xlsx::save_workbook(book, file);
        return load_checked_workbook(file, xlsx::FormulaMode::Text);
    }

    // A collection workbook with the given header texts and rows, with
    // metadata of the entity unless it is empty.
    xlsx::WorkbookReader book_of(const std::vector<std::string>& headers, const std::vector<std::vector<CellValue>>& rows,
                                 const std::string& entity = "collections",
                                 const ExcelColumnTable& meta_columns = COLUMNS,
                                 const std::string& sheet_name = "Koleksiyonlar") {
        xlsx::Workbook book;
        xlsx::Worksheet& s = book.add_sheet(sheet_name);
        // The header texts go in exactly as given, without localisation, so a test can use
        // foreign, repeated or missing headers.
        for (size_t i = 0; i < headers.size(); ++i) s.set(0, static_cast<int>(i), headers[i]);
        for (const auto& r : rows) _append_excel_record_row(s, r);
        // The metadata gets its own column list, independent of the headers written above. That
        // lets a test make the two disagree.
        if (!entity.empty()) _write_excel_metadata(book, entity, sheet_name, meta_columns);
        return reload(book);
    }

    std::vector<LabelledExcelRow> rows_of(const xlsx::WorkbookReader& book) {
        return _read_localized_excel_rows(book, "collections", COLUMNS, "Koleksiyonlar");
    }

    // Turns a refusal into its message for comparison. A workbook that loads gives "no error", so
    // a missing refusal shows up as a text mismatch; an exception of another kind escapes and
    // fails the test.
    std::string load_error(const xlsx::WorkbookReader& book) {
        try {
            rows_of(book);
        } catch (const ShopifyError& e) {
            return e.what();
        }
        return "no error";
    }

    // Two folders keep the saved workbooks out of the one that i18n was configured with.
    testing::TempDir packs_;
    testing::TempDir files_;
    int count_ = 0;
};

// The std::string is built explicitly because a character pointer also converts to bool, which a
// CellValue can hold as well.
CellValue t(const char* s) { return std::string(s); }

// Looks the title up by its Turkish header in each language, and a blank cell gives an empty text,
// so blank rows still count.
std::vector<std::string> titles(const std::vector<LabelledExcelRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(xlsx::cell_text(r["Koleksiyon Adı"]));
    return out;
}

TEST_F(WorkingWorkbook, AWorkbookExportedInEnglishReadsInTurkish) {
    i18n::set_language("en");
    xlsx::Workbook book;
    // The phrase is translated first and cleaned afterwards: "Koleksiyonlar" becomes "Collections:
    // all [v2]", then the colon and both brackets each turn into a hyphen.
    xlsx::Worksheet& s = book.add_sheet(_excel_sheet_name("Koleksiyonlar"));
    _write_localized_excel_headers(s, COLUMNS);
    // The description starts with a hyphen, which a spreadsheet could take for a formula. It is
    // written with a guarding apostrophe that must not reach the reader of the rows.
    _append_excel_record_row(s, {t("gid://1"), t("Yaz"), t("- ilk madde")});
    _write_excel_metadata(book, "collections", s.name(), COLUMNS);
    EXPECT_EQ(s.name(), "Collections- all -v2-");
    EXPECT_EQ(xlsx::cell_text(s.cell(0, 1)->value), "Collection Name");
    i18n::set_language("tr");
    const auto rows = rows_of(reload(book));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Collection ID"], t("gid://1"));
    EXPECT_EQ(rows[0]["Koleksiyon Açıklaması"], t("- ilk madde"));  // the guard's apostrophe is gone
    // sheet_row is the number the user sees: the header is row 1, so the first record is row 2.
    EXPECT_EQ(rows[0].sheet_row, 2);
}

// None of the three headers resolves to a key, so the key order in the metadata assigns the
// columns: the second is the title, hence "Bir". Once headers are recognised they take precedence,
// as the moved-column test shows.
TEST_F(WorkingWorkbook, WithMetadataTheColumnOrderDecidesWhateverLanguageTheHeadersAreIn) {
    // Headers in a language no installed pack knows: the metadata decides.
    const auto rows = rows_of(book_of({"Ид", "Имя", "Описание"}, {{t("1"), t("Bir"), t("Açıklama")}}));
    EXPECT_EQ(titles(rows), std::vector<std::string>{"Bir"});
}

// One header row mixes Turkish, German and English, with stray blanks and other letter case.
// "Notlar" resolves to no key and is ignored rather than refused.
TEST_F(WorkingWorkbook, WithoutMetadataHeadersOfAnyInstalledLanguageRead) {
    const auto rows = rows_of(book_of({" collection id ", "KOLLEKTIONSNAME", "Collection Description", "Notlar"},
                                      {{t("1"), t("Bir"), t("A"), t("not")}, {}, {t("2"), t("İki"), t("B")}}, ""));
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Bir", "", "İki"}));  // blank rows included
    // Rows keep their position in the sheet: "Bir" is on row 2, the blank one on row 3 and "İki"
    // on row 4. Dropping blanks would make reported row numbers wrong.
    EXPECT_EQ(rows[1].sheet_row, 3);
}

TEST_F(WorkingWorkbook, LoadErrorsNameWhatIsWrong) {
    // The workbook is built by a function, so each case creates its file only when the loop
    // reaches it. The name is printed with a failure to tell the cases apart.
    struct Case {
        const char* name;
        std::function<xlsx::WorkbookReader()> book;
        std::string message;
    };
    // Without metadata a missing column is named by its Turkish header, while a key absent from
    // the metadata is named by the key itself. A Turkish and a German header for the same column
    // count as repeated, because both resolve to title.
    const std::vector<Case> cases = {
        {"a header no pack knows",
         [&] { return book_of({"Collection ID", "Titel", "Koleksiyon Açıklaması"}, {}, ""); },
         "Excel dosyası eksik/uyumsuz. Eksik sütunlar: Koleksiyon Adı"},
        {"a repeated header",
         [&] { return book_of({"Collection ID", "Koleksiyon Adı", "Kollektionsname", "Koleksiyon Açıklaması"}, {}, ""); },
         "Excel dosyasında yinelenen sütunlar var: Koleksiyon Adı"},
        {"metadata of another entity",
         [&] { return book_of({"Collection ID"}, {}, "products", COLUMNS, "Ürünler"); },
         "Excel dosyasında gerekli sayfa bulunamadı: Koleksiyonlar"},
        {"metadata without a key of the table",
         [&] { return book_of({}, {}, "collections", {{"collection_id", "Collection ID"}, {"title", "Koleksiyon Adı"}}); },
         "Excel dosyası eksik/uyumsuz. Eksik alanlar: description"},
        {"metadata with a repeated key",
         [&] {
             // The table repeats title before collection_id, yet the message names collection_id
             // first, so its order does not follow the order in which the repeats occur.
             return book_of({}, {}, "collections", {COLUMNS[0], COLUMNS[1], COLUMNS[2], {"title", "x"}, {"collection_id", "y"}});
         },
         "Excel dosyasında yinelenen sütunlar var: collection_id, title"},
        {"the same identity on rows 5 and 9",
         [&] {
             std::vector<std::vector<CellValue>> rows(8, std::vector<CellValue>{CellValue{}, t("boş kimlik")});
             rows[3] = {t(" gid://7 "), t("a")};
             rows[7] = {t("gid://7"), t("b")};
             return book_of({"Collection ID", "Koleksiyon Adı", "Koleksiyon Açıklaması"}, rows);
         },
         "Excel dosyasında aynı kayıt kimliği birden fazla kez var: gid://7 (satır 5 ve 9)"},
    };
    for (const auto& c : cases) EXPECT_EQ(load_error(c.book()), c.message) << c.name;
}

// The metadata still lists identity, title, description in that order. Going by position would put
// the note into the title, so recognised headers have to win over the stored order.
TEST_F(WorkingWorkbook, AMovedOrInsertedColumnFollowsTheHeaderRow) {
    // The user swapped the title and description columns and inserted a notes column.
    const auto moved = rows_of(book_of({"Collection ID", "Notlar", "Koleksiyon Açıklaması", "Koleksiyon Adı"},
                                       {{t("1"), t("not"), t("Açıklama"), t("Başlık")}}));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["Koleksiyon Adı"], t("Başlık"));
    EXPECT_EQ(moved[0]["Koleksiyon Açıklaması"], t("Açıklama"));
    // A removed column is missing, never filled from its neighbour.
    EXPECT_EQ(load_error(book_of({"Collection ID", "Koleksiyon Açıklaması"}, {{t("1"), t("Açıklama")}})),
              "Excel dosyası eksik/uyumsuz. Eksik sütunlar: Koleksiyon Adı");
}

TEST_F(WorkingWorkbook, HeaderKeysMatchInAnyLanguageTrimmedAndCaseFolded) {
    i18n::set_language("de");
    // The result has one entry per header in the same order, with an empty text for a blank or
    // unknown one. Repeats are kept, which lets a caller detect them. The English header resolves
    // although German is active, and "\t" and the leading blanks are trimmed.
    const auto keys = _excel_header_key_order_any_locale(
        {"  Koleksiyon Adı\t", "kollektionsname", "COLLECTION DESCRIPTION", "collection id", "", "Unbekannt"}, COLUMNS);
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "title", "description", "collection_id", "", ""}));
}

TEST_F(WorkingWorkbook, TheLocalisedSheetIsFoundByAnyOfItsNames) {
    for (const char* name : {"Koleksiyonlar", "Collections- all -v2-", "Kollektionen"}) {
        xlsx::Workbook book;
        book.add_sheet("Başka");
        book.add_sheet(name);
        // The extra sheet in front makes index 1 the right answer, so a search that fell back to
        // the first sheet would fail.
        const auto reader = reload(book);
        EXPECT_EQ(_find_localized_sheet(reader, "Koleksiyonlar"), std::optional<size_t>(1)) << name;
    }
    xlsx::Workbook only_meta;
    only_meta.add_sheet("Başka");
    _write_excel_metadata(only_meta, "collections", "x", COLUMNS);
    // The metadata sheet exists in this workbook, but it is not handed out as a data sheet even
    // when asked for by its exact name.
    EXPECT_EQ(_find_localized_sheet(reload(only_meta), EXCEL_META_SHEET), std::nullopt);
}

TEST_F(WorkingWorkbook, SheetNamesAreValidAndCutTo31Characters) {
    EXPECT_EQ(_excel_sheet_name("Koleksiyonlar"), "Koleksiyonlar");
    // Each forbidden character is replaced by one hyphen, so neighbours are not merged: "]?" ends
    // up as "--".
    EXPECT_EQ(_excel_sheet_name("Ürün/Varyant: [liste]?"), "Ürün-Varyant- -liste--");
    // Excel does not accept an apostrophe at either end of a sheet name, so these are dropped
    // rather than replaced.
    EXPECT_EQ(_excel_sheet_name("'Alıntı'"), "Alıntı");
    // The limit counts UTF-16 units, not bytes. An emoji takes two, so 30 letters and one emoji
    // make 32, and the pair is dropped whole rather than cut in half.
    EXPECT_EQ(_excel_sheet_name(std::string(40, 'x')), std::string(31, 'x'));
    // 30 letters and an emoji (two units) keep the letters only.
    EXPECT_EQ(_excel_sheet_name(std::string(30, 'y') + "😀"), std::string(30, 'y'));
    // The result is 31 characters but more bytes, since Ç, ü, ç and ı take two bytes each in
    // UTF-8. Cutting at 31 bytes would shorten it further.
    EXPECT_EQ(_excel_safe_sheet_title("Çok uzun bir Türkçe sayfa adı burada bitmiyor"), "Çok uzun bir Türkçe sayfa adı b");
    // Every name the rule gives can be written.
    xlsx::Workbook book;
    book.add_sheet(_excel_sheet_name("Ürün/Varyant: [liste]?"));
    book.add_sheet(_excel_sheet_name(std::string(30, 'y') + "😀"));
    EXPECT_NO_THROW(reload(book));
}

TEST_F(WorkingWorkbook, HeadersCarryTheirHelpNotesAndTheDataSheetItsLook) {
    i18n::set_language("en");
    xlsx::Workbook book;
    xlsx::Worksheet& s = book.add_sheet("S");
    // The third column has neither a translation nor a help text in the packs. Its header must
    // stay "Notlar" and it must get no note.
    const ExcelColumnTable table = {COLUMNS[0], COLUMNS[1], {"notes", "Notlar"}};
    _write_localized_excel_headers(s, table);
    _append_excel_record_row(s, {t("1"), t("=bir"), t("x")});
    // The short row leaves C3 unwritten, which is the cell whose look is checked further down.
    _append_excel_record_row(s, {t("2")});
    _apply_excel_header_help(s, table);
    // Styling comes after the rows, because the look and the filter range cover the cells in use
    // at that moment. Widths go by position and hidden columns by letter, so the third column gets
    // no width but is hidden.
    _style_excel_sheet(s, std::vector<double>{36, 34}, std::vector<std::string>{"C"});

    EXPECT_EQ(_localized_excel_headers(table), (std::vector<std::string>{"Collection ID", "Collection Name", "Notlar"}));
    ASSERT_EQ(s.comments.size(), 2u);  // no help key for "notes"
    EXPECT_EQ(s.comments.at({0, 0}).text, "The id.");
    EXPECT_EQ(s.comments.at({0, 1}).text, "The name.");
    EXPECT_EQ(s.comments.at({0, 1}).author, "Tessellor");
    // The guard is visible here because this is the cell before saving; it keeps "=bir" a text
    // instead of a formula.
    EXPECT_EQ(xlsx::cell_text(s.cell(1, 1)->value), "'=bir");
    // A cell stores an index into the sheet's format table, not the format itself.
    const auto& header = s.formats().at(s.cell(0, 2)->format);
    EXPECT_EQ(header.fill_rgb, EXCEL_HEADER_FILL);
    EXPECT_EQ(header.font_rgb, 0xFFFFFFu);
    EXPECT_EQ(header.bold, true);
    EXPECT_EQ(header.horizontal, xlsx::HorizontalAlign::Center);
    EXPECT_EQ(header.wrap, true);
    const auto& data = s.formats().at(s.cell(2, 2)->format);  // a cell the row did not reach gets the look too
    EXPECT_EQ(data.vertical, xlsx::VerticalAlign::Top);
    EXPECT_EQ(data.wrap, true);
    EXPECT_FALSE(data.fill_rgb.has_value());
    // Positions count from zero, so {1, 0} freezes everything above the second row, which is the
    // header.
    EXPECT_EQ(s.frozen_at, (xlsx::CellPosition{1, 0}));
    // The filter spans the header and both records, A1 to C3.
    EXPECT_EQ(s.autofilter, (xlsx::CellRange{0, 0, 2, 2}));
    EXPECT_EQ(s.column_widths, (std::map<int, double>{{0, 36}, {1, 34}}));
    EXPECT_EQ(s.hidden_columns, std::set<int>{2});
}

TEST_F(WorkingWorkbook, MetadataIsReplacedNotDuplicatedAndReadsBack) {
    i18n::set_language("en");
    xlsx::Workbook book;
    book.add_sheet("Koleksiyonlar");
    _write_excel_metadata(book, "products", "old", COLUMNS);
    // The sheet added between the two writes shows that the metadata is moved to the end: it is
    // found at index 2, behind "Later", and not where it was first created.
    book.add_sheet("Later");
    // An extra value without content (nullopt) gets no row at all, while one that is present is
    // written even if it is empty.
    _write_excel_metadata(book, "collections", "Koleksiyonlar", {{"collection_id", "Collection ID"}, {"başlık", "x"}},
                          {{"taxonomy_version", std::string("2026-05")}, {"taxonomy_source", std::nullopt}, {"empty", std::string()}});
    ASSERT_EQ(book.sheet_count(), 3u);
    EXPECT_EQ(book.sheet(2).name(), EXCEL_META_SHEET);
    EXPECT_EQ(book.sheet(2).state, xlsx::SheetState::Hidden);

    const auto meta = _read_excel_metadata(reload(book));
    // The pairs are in key order, as the values are iterated, not in the order they were written.
    // The column list is stored as JSON text with non-ASCII letters unescaped, and the language is
    // the interface language at the time of writing.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"app_version", APP_VERSION}, {"columns", R"(["collection_id", "başlık"])"}, {"empty", ""},
        {"entity", "collections"}, {"language", "en"}, {"main_sheet", "Koleksiyonlar"},
        {"schema", "tessellor-excel-v1"}, {"taxonomy_version", "2026-05"}};
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Pairs(meta.values.begin(), meta.values.end()), expected);
    EXPECT_EQ(meta.columns, (std::vector<std::string>{"collection_id", "başlık"}));
    EXPECT_TRUE(meta.describes("collections"));
    EXPECT_FALSE(meta.describes("products"));

    xlsx::Workbook plain;
    plain.add_sheet("S");
    // A workbook without a metadata sheet gives empty metadata and no error, which lets foreign
    // files fall back to their headers.
    EXPECT_TRUE(_read_excel_metadata(reload(plain)).values.empty());
}

// Excel allows 32767 characters in a cell. A longer text is not cut, since a cut text read back
// would look like an edit; the cell is recorded by sheet, reference, record identity and column
// key instead.
TEST_F(WorkingWorkbook, TextsTooLongForACellAreLeftOutListedAndNeverRead) {
    xlsx::Workbook book;
    xlsx::Worksheet& s = book.add_sheet("Koleksiyonlar");
    _write_localized_excel_headers(s, COLUMNS);
    _append_excel_record_row(s, {t("gid://1"), t("Bir"), std::string(40000, 'a')});
    _append_excel_record_row(s, {t("gid://2"), std::string(32766, 'b') + "ğ", t("kısa")});  // 32767 characters fit
    // The text alone is 1 + 32766 = 32767 characters and would fit. The length therefore has to be
    // checked after the guard is added.
    _append_excel_record_row(s, {t("gid://3"), t("Üç"), std::string("-") + std::string(32766, 'c')});  // the guard makes it 32768
    _write_excel_metadata(book, "collections", "Koleksiyonlar", COLUMNS);

    const auto left_out = excel_left_out_cells(book);
    ASSERT_EQ(left_out.size(), 2u);
    EXPECT_EQ(left_out[0], (LeftOutCell{"Koleksiyonlar", "C2", "gid://1", "description"}));
    EXPECT_EQ(left_out[1], (LeftOutCell{"Koleksiyonlar", "C4", "gid://3", "description"}));
    // value_or turns an absent summary into an empty text, so the comparison fails cleanly instead
    // of reading an optional without a value.
    EXPECT_EQ(excel_left_out_summary(book).value_or(""),
              ui_text("excel.left_out.summary", {{"count", "2"}, {"records", "gid://1, gid://3"}}));

    const auto exported = reload(book);
    auto rows = rows_of(exported);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].is_left_out("Koleksiyon Açıklaması"));
    // The cell reads as empty, exactly like one the user cleared. is_left_out() is what tells the
    // two apart, so it has to be asked before an empty value is taken as a change.
    EXPECT_EQ(rows[0]["Koleksiyon Açıklaması"], CellValue{});
    EXPECT_FALSE(rows[1].is_left_out("Koleksiyon Açıklaması"));
    EXPECT_EQ(xlsx::cell_text(rows[1]["Koleksiyon Adı"]).size(), 32768u);  // 32766 letters and a two-byte one
    EXPECT_TRUE(rows[2].is_left_out("Koleksiyon Açıklaması"));
    const WorkbookMetadata meta = _read_excel_metadata(exported);
    // The list survives saving and loading through its own row in the metadata sheet.
    EXPECT_EQ(meta.left_out, left_out);

    // The user sorted the rows and typed into a left-out cell: it stays left out.
    xlsx::Workbook edited;
    xlsx::Worksheet& e = edited.add_sheet("Koleksiyonlar");
    _write_localized_excel_headers(e, COLUMNS);
    // Plain append_row is used because these rows imitate a file edited by the user, with nothing
    // left out by the export itself.
    e.append_row({t("gid://3"), t("Üç"), CellValue{}});
    e.append_row({t("gid://1"), t("Bir"), t("kullanıcı yazdı")});
    _write_excel_metadata(edited, "collections", "Koleksiyonlar", COLUMNS);
    // The new metadata has no left-out list, so the exported one is carried over. Its references
    // still say C2 and C4.
    edited.find_sheet(EXCEL_META_SHEET)->append_row({t(EXCEL_LEFT_OUT_ROW), meta.get(EXCEL_LEFT_OUT_ROW)});
    rows = rows_of(reload(edited));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].is_left_out("Koleksiyon Açıklaması"));
    // The typed text is in the file, yet the mark stays, so it cannot replace the long text that
    // was never exported.
    EXPECT_TRUE(rows[1].is_left_out("Koleksiyon Açıklaması"));
    EXPECT_FALSE(rows[1].is_left_out("Koleksiyon Adı"));
}

}  // namespace
}  // namespace tessellor
