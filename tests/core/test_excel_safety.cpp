// The formula guard and its read rule, the archive limits, the shape limits
// and damaged workbooks: each bad input ends the load with its message.
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_load.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::make_zip;
using testing::sheet_xml;
using testing::workbook_members;
using xlsx::CellValue;

// ---------------------------------------------------------------- formula guard

TEST(FormulaGuard, GuardsFormulaLikeTextsOnly) {
    // Pairs a text with the form the guard writes for it. The two are equal where no guard is
    // added, so a row also states which texts must stay untouched.
    struct Case {
        std::string in, written;
    };
    // Read together, the rows show the rule. One apostrophe goes in front when the first character
    // past any leading white space is =, +, - or @, or when the text opens with a tab, line feed
    // or carriage return and has more than white space in it. A leading blank alone is no reason:
    // " Harfler" stays, " =SUM(A1)" does not. Leading apostrophes are looked through as well, so
    // "''- x" gains a third one, while "'düz" stays because letters follow.
    const std::vector<Case> cases = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"-5 indirim", "'-5 indirim"},
        {"- madde bir", "'- madde bir"},
        {"+90 555 000", "'+90 555 000"},
        {"@etiket", "'@etiket"},
        {" =SUM(A1)", "' =SUM(A1)"},
        {"\n=SUM(A1)", "'\n=SUM(A1)"},
        {"\nsatır", "'\nsatır"},       // a line feed first: guarded before the line feed
        {"\tHarfler", "'\tHarfler"},   // a tab first, then letters
        {"\r\nmetin", "'\r\nmetin"},
        {" Harfler", " Harfler"},      // a blank, then letters
        {"Düz kelimeler", "Düz kelimeler"},
        {" \t\r\n ", " \t\r\n "},      // only white space
        {"", ""},
        {"a=b", "a=b"},
        {"'düz", "'düz"},
        {"'=A1", "''=A1"},             // an apostrophe of the text itself before a formula
        {"''- x", "'''- x"},
        {"'", "'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safe_excel_text(c.in), c.written) << c.in;
        // Reading back must give the original for guarded and unguarded texts alike. This is why
        // "'=A1" is written as "''=A1": left as it was, the read rule would take the text's own
        // apostrophe for a guard and return "=A1".
        EXPECT_EQ(strip_formula_guard(safe_excel_text(c.in)), c.in) << "round trip of " << c.in;
    }
}

// The apostrophe is dropped just where the guard would have added one to the rest of the text.
// Both functions must therefore agree on what looks like a formula; changing one rule alone breaks
// the round trip.
TEST(FormulaGuard, ReadRuleRemovesOnlyTheGuardsApostrophe) {
    EXPECT_EQ(strip_formula_guard("'=A1"), "=A1");
    EXPECT_EQ(strip_formula_guard("'- madde"), "- madde");
    EXPECT_EQ(strip_formula_guard("'düz"), "'düz");   // the rest would not be guarded
    // One apostrophe goes, not the whole run: the rest, "'=A1", is itself a text the guard would
    // mark, so the first apostrophe is the guard's and the second belongs to the text.
    EXPECT_EQ(strip_formula_guard("''=A1"), "'=A1");
    // The rest is a single blank, which the guard leaves alone, so this apostrophe must be the
    // text's own.
    EXPECT_EQ(strip_formula_guard("' "), "' ");
    EXPECT_EQ(strip_formula_guard("=A1"), "=A1");
}

// The row version looks at the type held in each cell. The integer -5 stays a number although the
// text "-5 indirim" would be guarded, and an empty cell stays empty instead of becoming an empty
// text.
TEST(FormulaGuard, NonTextValuesPassUnchanged) {
    const std::vector<CellValue> row = safe_excel_row(
        {CellValue{std::int64_t{-5}}, CellValue{-2.5}, CellValue{true}, CellValue{}, CellValue{std::string("=1")}});
    EXPECT_EQ(row[0], CellValue{std::int64_t{-5}});
    EXPECT_EQ(row[1], CellValue{-2.5});
    EXPECT_EQ(row[2], CellValue{true});
    EXPECT_EQ(row[3], CellValue{});
    // The text in the same row is still guarded, so the four unchanged cells above are not the
    // result of a function that does nothing.
    EXPECT_EQ(row[4], CellValue{std::string("'=1")});
}

// ---------------------------------------------------------------- archive limits

struct ArchiveCase {
    const char* name;
    // Receives a path in a new directory where no file exists yet. It may leave the path without a
    // file, as the "missing file" case does.
    std::function<void(const fs::path&)> make;
    std::string message;  // empty: passes; a trailing "*" matches a prefix
};

// Runs the action and compares its outcome with the expected message. A mismatch is recorded
// without stopping, so the remaining cases of the calling loop still run. An exception other than
// WorkbookError is not caught here and ends the calling test as a failure.
void expect_message(const std::function<void()>& action, const std::string& expected, const std::string& label) {
    try {
        action();
        // Reached when nothing was thrown, which is right only for a case with an empty message.
        EXPECT_TRUE(expected.empty()) << label << ": passed, expected " << expected;
    } catch (const WorkbookError& e) {
        const std::string got = e.what();
        // The star itself is cut from both sides of the comparison: for "abc*" the first three
        // characters of the message must be "abc". The check for empty comes first because back()
        // on an empty string is undefined.
        if (!expected.empty() && expected.back() == '*') {
            EXPECT_EQ(got.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << label;
        } else {
            // Also covers an error where a pass was expected: the message is compared with the
            // empty text, so the failure output shows what was thrown.
            EXPECT_EQ(got, expected) << label;
        }
    }
}

// One sheet with the number 1 in A1. The cases below damage these bytes, so each failure comes
// from the damage and not from the workbook itself.
std::string valid_workbook() {
    return make_zip(workbook_members({{"Sayfa1", sheet_xml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")}}));
}

TEST(ArchiveLimits, EachBadFileEndsWithItsMessageInOrder) {
    // 4 * 1024 * 1024 = 4194304 bytes, the largest member size that escapes the ratio test. It
    // lives outside the table because two cases capture it by reference and run later, in the
    // loop.
    const std::string zeros_4mib(4194304, '\0');
    const std::vector<ArchiveCase> cases = {
        {"missing file", [](const fs::path&) {}, "Excel dosyası okunamadı: *"},
        {"empty file", [](const fs::path& p) { testing::write_bytes(p, ""); }, "Excel dosyası boş."},
        {"one byte over the size limit",
         [](const fs::path& p) {
             // resize_file needs an existing file, so one byte is written first; the growth then
             // fills with zeros without building 64 MB in memory.
             testing::write_bytes(p, "x");
             fs::resize_file(p, MAX_XLSX_FILE_BYTES + 1);
         },
         "Excel dosyası çok büyük (64 MB)."},
        {"exactly the size limit (then not a zip)",
         [](const fs::path& p) {
             testing::write_bytes(p, "x");
             // The limit is inclusive: a file of this size gets past the size check and fails at
             // the next one, which also shows that size is tested before format.
             fs::resize_file(p, MAX_XLSX_FILE_BYTES);
         },
         "Dosya geçerli bir XLSX çalışma kitabı değil."},
        {"plain text", [](const fs::path& p) { testing::write_bytes(p, "Ürün Adı;Fiyat\nKalem;5\n"); },
         "Dosya geçerli bir XLSX çalışma kitabı değil."},
        {"truncated zip",
         [](const fs::path& p) {
             // A ZIP's end record sits at its end, so keeping the first half loses it and the file
             // is no longer recognised as an archive.
             const std::string z = valid_workbook();
             testing::write_bytes(p, z.substr(0, z.size() / 2));
         },
         "Dosya geçerli bir XLSX çalışma kitabı değil."},
        {"end record kept, directory unreadable",
         [](const fs::path& p) {
             std::string z = valid_workbook();
             // Searched from the back because the end record is the last structure in the archive.
             // Bytes 16 to 19 of it hold the directory's offset, low byte first, so 0x7f in the
             // highest byte gives an offset of about 2 GB in a tiny file. The record is still
             // found, hence the "damaged" message and not "not a workbook".
             const size_t eocd = z.rfind("PK\x05\x06");
             z[eocd + 16] = '\x7f';  // the directory's offset points nowhere
             z[eocd + 19] = '\x7f';
             testing::write_bytes(p, z);
         },
         "Excel dosyası bozuk veya eksik."},
        {"4097 members",
         [](const fs::path& p) {
             testing::ZipMembers m;
             // Gives the names m0 to m4096, all different, which is one member more than 4096.
             for (int i = 0; i < 4097; ++i) m.emplace_back(std::string("m").append(std::to_string(i)), "x");
             testing::write_bytes(p, make_zip(m, true));
         },
         "Excel dosyası olağandışı sayıda ZIP girdisi içeriyor."},
        {"a 4 MiB member is never ratio-tested",
         [&](const fs::path& p) { testing::write_bytes(p, make_zip({{"a.xml", zeros_4mib}})); }, ""},
        {"one byte more, packed tightly",
         [&](const fs::path& p) { testing::write_bytes(p, make_zip({{"a.xml", zeros_4mib + '\0'}})); },
         "Excel dosyasında şüpheli sıkıştırma oranı bulundu."},
        {"declared sizes pass the total",
         [](const fs::path& p) {
             // a is not ratio-tested at 4 MiB; the total passes the limit at b, before b's ratio
             std::string z = make_zip({{"a.xml", "aaaa"}, {"b.xml", "bbbb"}}, true);
             // Only the declared size changes; the members still hold four bytes each. The
             // declared sizes add up to 4194304 + 264241153 = 268435457, one byte more than 256
             // MiB.
             z = testing::with_declared_size(z, "a.xml", 4194304);
             z = testing::with_declared_size(z, "b.xml", 264241153);
             testing::write_bytes(p, z);
         },
         "Excel dosyasının açılmış boyutu güvenli sınırı aşıyor."},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps one case's book.xlsx from being found by the next;
        // "missing file" depends on that.
        testing::TempDir dir;
        const fs::path file = dir.path() / "book.xlsx";
        c.make(file);
        expect_message([&] { validate_xlsx_archive(file); }, c.message, c.name);
    }
}

// ---------------------------------------------------------------- loading

// Loads bytes written to a file, with formulas as stored results.
xlsx::WorkbookReader load_bytes(const testing::TempDir& dir, const std::string& bytes,
                                xlsx::FormulaMode mode = xlsx::FormulaMode::CachedValue) {
    // The directory belongs to the caller, so the file remains after this function returns. The
    // name is fixed, so a second call with the same directory writes to the same file.
    const fs::path file = dir.path() / "book.xlsx";
    testing::write_bytes(file, bytes);
    return load_checked_workbook(file, mode);
}

// Both ends are included: (1, 2) gives rows 1 and 2 with the value 1 in A1 and A2.
std::string rows_of_one_cell(int first, int last) {
    std::string data;
    for (int r = first; r <= last; ++r) data += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c></row>";
    return data;
}

std::string one_row_of_cells(int count) {
    std::string data = "<row r=\"1\">";
    // The cells carry no reference attribute, so a reader has to work out their columns by
    // counting.
    for (int c = 0; c < count; ++c) data += "<c><v>1</v></c>";
    return data + "</row>";
}

TEST(WorkbookLoad, BadWorkbooksEndWithOneClearMessage) {
    const std::string damaged = "Excel dosyası bozuk veya eksik.";
    const std::string sheet = sheet_xml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
    const std::string strings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si></sst>)";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // The member really inflates to more than 5,000,000 bytes but will declare 2000. That small
    // figure passes the ratio and total checks on declared sizes, so the excess shows only while
    // the member is being inflated.
    std::string bomb = make_zip(workbook_members(
        {{"Sayfa1", sheet_xml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(5000000, 'x') + "</t></is></c></row>")}}));
    bomb = testing::with_declared_size(bomb, "xl/worksheets/sheet1.xml", 2000);
    std::vector<std::pair<std::string, std::string>> many_sheets;
    // Names S0 to S64, one sheet more than 64.
    for (int i = 0; i < 65; ++i) many_sheets.emplace_back(std::string("S").append(std::to_string(i)), sheet_xml(""));

    // The limits go by the last cell present, even one without a value: an empty A250000 passes
    // and an empty A250001 fails. For columns, IV is 9 * 26 + 22 = 256 and IW is 257. An empty
    // message marks a workbook that must load and read to its end.
    const std::vector<Case> cases = {
        {"a zip without a workbook", make_zip({{"hello.txt", "hi"}}), damaged},
        {"a sheet part missing",
         [] {
             auto m = workbook_members({{"Sayfa1", sheet_xml("")}});
             // The workbook part still lists the sheet, so the reference remains while its target
             // is gone.
             std::erase_if(m, [](const auto& p) { return p.first == "xl/worksheets/sheet1.xml"; });
             return make_zip(m);
         }(),
         damaged},
        {"broken sheet XML", make_zip(workbook_members({{"Sayfa1", "<worksheet><sheetData><row></sheetData>"}})), damaged},
        {"broken workbook XML",
         [] {
             auto m = workbook_members({{"Sayfa1", sheet_xml("")}});
             for (auto& [n, c] : m) {
                 if (n == "xl/workbook.xml") c = "<workbook><sheets>";
             }
             return make_zip(m);
         }(),
         damaged},
        {"shared string index out of range",
         make_zip(workbook_members({{"Sayfa1", sheet_xml(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)")}}, strings)),
         damaged},
        {"an entity declaration in a sheet",
         make_zip(workbook_members({{"Sayfa1", R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY x "boom">]><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&x;</t></is></c></row></sheetData></worksheet>)"}})),
         damaged},
        {"an entity declaration in the shared strings",
         make_zip(workbook_members({{"Sayfa1", sheet}},
                                   R"(<!DOCTYPE sst [<!ENTITY e SYSTEM "file:///etc/passwd">]><sst><si><t>&e;</t></si></sst>)")),
         damaged},
        {"an undefined entity", make_zip(workbook_members({{"Sayfa1", sheet}}, "<sst><si><t>&nbsp;</t></si></sst>")), damaged},
        {"a member that inflates past its declared size", bomb,
         "Excel dosyasında bildirdiği boyuttan büyük açılan bir ZIP girdisi var."},
        {"65 sheets", make_zip(workbook_members(many_sheets)), "Excel dosyasında çok fazla çalışma sayfası var."},
        {"a million rows", make_zip(workbook_members({{"Büyük", sheet_xml(rows_of_one_cell(1, 1000000))}})),
         "'Büyük' sayfası 250,000 satır sınırını aşıyor."},
        {"20,000 columns", make_zip(workbook_members({{"Geniş", sheet_xml(one_row_of_cells(20000))}})),
         "'Geniş' sayfası 256 sütun sınırını aşıyor."},
        {"last used row 250,000", make_zip(workbook_members({{"S", sheet_xml(R"(<row r="250000"><c r="A250000"/></row>)")}})), ""},
        {"last used row 250,001", make_zip(workbook_members({{"S", sheet_xml(R"(<row r="250001"><c r="A250001"/></row>)")}})),
         "'S' sayfası 250,000 satır sınırını aşıyor."},
        {"column IV passes, IW fails",
         make_zip(workbook_members({{"A", sheet_xml(R"(<row r="1"><c r="IV1"/></row>)")},
                                    {"B", sheet_xml(R"(<row r="1"><c r="IW1"/></row>)")}})),
         "'B' sayfası 256 sütun sınırını aşıyor."},
        {"a declared dimension is not trusted",
         make_zip(workbook_members({{"S", R"(<worksheet><dimension ref="A1"/><sheetData><row r="300000"><c r="B300000"><v>1</v></c></row></sheetData></worksheet>)"}})),
         "'S' sayfası 250,000 satır sınırını aşıyor."},
        {"a row element without cells does not count",
         make_zip(workbook_members({{"S", sheet_xml(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="900000" ht="20"/>)")}})), ""},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        expect_message(
            [&] {
                // Opening and reading are both inside the action, since an error may come from
                // either step. All sheets are read because the bad one need not be the first, as
                // with sheet B in the column case.
                const auto book = load_bytes(dir, c.bytes);
                for (size_t i = 0; i < book.sheets().size(); ++i) book.read_sheet(i);
            },
            c.message, c.name);
    }
}

// The same bytes are loaded in both modes. A1 and C1 are real formulas with stored results, while
// B1 is a plain text that merely begins with an equals sign.
TEST(WorkbookLoad, FormulaTextInCellsIsReadAsTextOrAsItsFormula) {
    testing::TempDir dir;
    const std::string bytes = make_zip(workbook_members({{"S", sheet_xml(
        R"(<row r="1"><c r="A1"><f>SUM(B1:C1)</f><v>3</v></c><c r="B1" t="inlineStr"><is><t>=cmd|' /C calc'!A0</t></is></c>)"
        R"(<c r="C1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>)")}}));
    const auto cached = load_bytes(dir, bytes).read_sheet(0);
    // The stored result 3 comes back as an integer, not as a text or a floating-point number.
    EXPECT_EQ(cached.at(0, 0), CellValue{std::int64_t{3}});
    EXPECT_EQ(cached.at(0, 1), CellValue{std::string("=cmd|' /C calc'!A0")});  // text stays text
    EXPECT_EQ(cached.at(0, 2), CellValue{std::string("ab")});
    const auto formulas = load_bytes(dir, bytes, xlsx::FormulaMode::Text).read_sheet(0);
    // The file stores the formula without an equals sign; this mode puts one in front.
    EXPECT_EQ(formulas.at(0, 0), CellValue{std::string("=SUM(B1:C1)")});
    // The &amp; of the XML is decoded to a plain & in the formula text.
    EXPECT_EQ(formulas.at(0, 2), CellValue{std::string("=\"a\"&\"b\"")});
}

}  // namespace
}  // namespace tessellor
