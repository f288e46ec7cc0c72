// The reader on workbooks as other programs write them: hand-written parts
// with the forms that occur (shared, inline and rich strings, shared formulas,
// implied cell positions, namespace prefixes, dates of both epochs, escapes).
#include "catalog_core/workbook/shared_formula.h"
#include "catalog_core/workbook/workbook_load.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::make_zip;
using testing::sheet_xml;
using testing::workbook_members;
using xlsx::CellValue;

// Writes the parts as one workbook file and reads its first sheet. The SheetData is returned by
// value, so it is used after the reader, a temporary, and the folder object are gone. The cached
// value is the default, and only formula tests ask for the text.
xlsx::SheetData read_first_sheet(testing::ZipMembers members, xlsx::FormulaMode mode = xlsx::FormulaMode::CachedValue) {
    testing::TempDir dir;
    testing::write_bytes(dir.path() / "b.xlsx", make_zip(members));
    return load_checked_workbook(dir.path() / "b.xlsx", mode).read_sheet(0);
}

// Cells refer to these entries by index from 0. In the third, "_x005F_" is an escaped underscore,
// so "_x005F_x0041_" gives the literal "_x0041_" and is not decoded a second time, while a plain
// "_x0041_" gives "A" and the two surrogate escapes join into one emoji.
const char* STRINGS = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
  <si><t>düz</t></si>
  <si><r><rPr><b/></rPr><t>kalın </t></r><r><t xml:space="preserve">ve ince</t></r><rPh><t>okunuş</t></rPh></si>
  <si><t>_x005F_x0041_ ve _x0041_ ve _xD83D__xDE00_</t></si>
  <si><t>'=A1</t></si>
</sst>)";

// Each row holds one group of forms: shared strings, typed inline cells, cells without positions,
// cells out of order, and escaped text. at() counts from 0, so row r="5" of the XML is index 4.
TEST(XlsxReader, ReadsTheCellFormsOfOtherPrograms) {
    const auto data = read_first_sheet(workbook_members(
        {{"S", sheet_xml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>)"
                         R"(<row r="2"><c t="inlineStr"><is><t>satır içi</t></is></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c><c><v>1E3</v></c><c><v>-0.25</v></c></row>)"
                         R"(<row><c r="C3"><v>7</v></c><c><v>8</v></c></row>)"
                         R"(<row r="5"><c r="B5"><v>2</v></c><c r="A5"><v>1</v></c><c r="B5"><v>3</v></c></row>)"
                         R"(<row r="6"><c r="A6" t="str"><v>a&amp;b&#10;&#x1F600;</v></c><c r="B6" s="0"/></row>)")}},
        STRINGS));
    EXPECT_EQ(data.at(0, 0), CellValue{std::string("düz")});
    EXPECT_EQ(data.at(0, 1), CellValue{std::string("kalın ve ince")});  // runs joined, phonetic text left out
    EXPECT_EQ(data.at(0, 2), CellValue{std::string("_x0041_ ve A ve 😀")});
    EXPECT_EQ(data.at(0, 3), CellValue{std::string("=A1")});  // the guard's apostrophe
    EXPECT_EQ(data.at(1, 0), CellValue{std::string("satır içi")});
    EXPECT_EQ(data.at(1, 1), CellValue{true});
    EXPECT_EQ(data.at(1, 2), CellValue{xlsx::CellError{"#N/A"}});
    // A whole number becomes an integer even when written as 1E3; only a value with a fraction
    // stays a double. Comparing with the wrong number type would fail.
    EXPECT_EQ(data.at(1, 3), CellValue{std::int64_t{1000}});
    EXPECT_EQ(data.at(1, 4), CellValue{-0.25});
    EXPECT_EQ(data.at(2, 2), CellValue{std::int64_t{7}});  // a row without a number follows the last
    EXPECT_EQ(data.at(2, 3), CellValue{std::int64_t{8}});  // a cell without a reference follows the last
    EXPECT_EQ(data.at(4, 0), CellValue{std::int64_t{1}});
    EXPECT_EQ(data.at(4, 1), CellValue{std::int64_t{3}});  // out of order: sorted, the later one wins
    // The XML entities are decoded, including the numeric ones for the line break and the emoji.
    EXPECT_EQ(data.at(5, 0), CellValue{std::string("a&b\n😀")});
    // B6 has a style but no value, and that must not read as zero or as an empty text.
    EXPECT_EQ(data.at(5, 1), CellValue{});
    EXPECT_EQ(data.at(3, 0), CellValue{});  // an absent row
    // These two count from 1, unlike at(): row 6 is the last one, and column 5 comes from the
    // fifth cell of row 2.
    EXPECT_EQ(data.last_row(), 6);
    EXPECT_EQ(data.last_column(), 5);
}

TEST(XlsxReader, ReadsPrefixedPartsStylesDatesAndTheSheetList) {
    // The prefix x is bound to the spreadsheet namespace here, and the relationship ids below use
    // rel. Element and attribute names have to be recognised by namespace, not by the usual
    // prefix.
    const std::string main = R"(xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    // The parts are not at their usual paths, so the reader has to follow the relationships: the
    // package points to /book/main.xml, and its own list points to the sheets and styles. Targets
    // come in absolute, relative and "../" form. A cell's s attribute is an index into cellXfs,
    // which in turn names the number format.
    testing::ZipMembers members = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r1" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument" Target="/book/main.xml"/></Relationships>)"},
        {"book/main.xml", "<x:workbook " + main + R"( xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:workbookPr date1904="1"/>)"
                          R"(<x:sheets><x:sheet name="Veri" sheetId="1" rel:id="a"/><x:sheet name="Gizli" sheetId="2" state="veryHidden" rel:id="b"/></x:sheets>)"
                          R"(<x:definedNames><x:definedName name="Liste">Veri!$A$1:$A$3</x:definedName><x:definedName name="Yerel" localSheetId="1">Gizli!$B$2</x:definedName></x:definedNames></x:workbook>)"},
        {"book/_rels/main.xml.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                                     R"(<Relationship Id="a" Type="x/worksheet" Target="sheets/one.xml"/><Relationship Id="b" Type="x/worksheet" Target="../book/sheets/two.xml"/>)"
                                     R"(<Relationship Id="s" Type="x/styles" Target="styles.xml"/></Relationships>)"},
        {"book/styles.xml", "<x:styleSheet " + main + R"(><x:numFmts><x:numFmt numFmtId="164" formatCode="dd\.mm\.yyyy"/><x:numFmt numFmtId="165" formatCode="&quot;Gün&quot; 0"/></x:numFmts>)"
                            R"(<x:cellXfs><x:xf numFmtId="0"/><x:xf numFmtId="164"/><x:xf numFmtId="14"/><x:xf numFmtId="165"/></x:cellXfs></x:styleSheet>)"},
        {"book/sheets/one.xml", "<x:worksheet " + main + R"(><x:sheetData><x:row r="1"><x:c r="A1" s="1"><x:v>0</x:v></x:c><x:c r="B1" s="2"><x:v>45000.5</x:v></x:c>)"
                                R"(<x:c r="C1" s="3"><x:v>12</x:v></x:c><x:c r="D1" t="d"><x:v>2024-02-29T08:00:00</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
        {"book/sheets/two.xml", "<x:worksheet " + main + "><x:sheetData/></x:worksheet>"},
    };
    testing::TempDir dir;
    testing::write_bytes(dir.path() / "b.xlsx", make_zip(members));
    const auto book = load_checked_workbook(dir.path() / "b.xlsx", xlsx::FormulaMode::CachedValue);
    ASSERT_EQ(book.sheets().size(), 2u);
    EXPECT_EQ(book.sheets()[0].name, "Veri");
    EXPECT_EQ(book.sheets()[1].state, xlsx::SheetState::VeryHidden);
    // "../book/sheets/two.xml" is resolved against the folder of main.xml, so the part name comes
    // out without the dots.
    EXPECT_EQ(book.sheets()[1].part, "book/sheets/two.xml");
    ASSERT_EQ(book.defined_names().size(), 2u);
    EXPECT_EQ(book.defined_names()[0].formula, "Veri!$A$1:$A$3");
    // localSheetId counts sheets from 0, so the name belongs to "Gizli". "Liste" has no such
    // attribute and is valid for the whole workbook.
    EXPECT_EQ(book.defined_names()[1].sheet, std::optional<size_t>(1));
    // Sheet names are compared without regard to letter case, as Excel does.
    EXPECT_EQ(book.find_sheet("VERI"), std::optional<size_t>(0));
    const auto data = book.read_sheet(0);
    // date1904 makes day 0 the first of January 1904. With the default epoch the same numbers
    // would give dates about four years earlier.
    EXPECT_EQ(data.at(0, 0), (CellValue{DateTimeValue{1904, 1, 1, 0, 0, 0, 0}}));
    EXPECT_EQ(data.at(0, 1), (CellValue{DateTimeValue{2027, 3, 16, 12, 0, 0, 0}}));  // 45000.5 days after 1904-01-01
    EXPECT_EQ(data.at(0, 2), CellValue{std::int64_t{12}});                           // a quoted "Gün" is no date part
    // A cell of type d holds an ISO date, so neither the epoch nor a number format takes part.
    EXPECT_EQ(data.at(0, 3), (CellValue{DateTimeValue{2024, 2, 29, 8, 0, 0, 0}}));
    // An empty sheetData gives a sheet with no rows, not an error.
    EXPECT_EQ(book.read_sheet(1).last_row(), 0);
}

// F2 holds the formula, and the other cells only name its group, so their text is derived from
// their distance to F2. F3 is one row down, turning E2 into E3. G4 is two rows down and one column
// right, giving F4, and it is served although it lies outside the ref F2:F4. The absolute ranges
// and the quoted "E2" stay as they are.
TEST(XlsxReader, SharedFormulasReadAsTheirOwnFormulaText) {
    const auto members = workbook_members({{"S", sheet_xml(
        R"(<row r="2"><c r="F2"><f t="shared" ref="F2:F4" si="0">IFERROR(INDEX('Kategori Ara'!$A$5:$A$9,MATCH(E2,'Kategori Ara'!$B$5:$B$9,0)),"E2")</f><v>1</v></c></row>)"
        R"(<row r="3"><c r="F3"><f t="shared" si="0"/><v>2</v></c></row>)"
        R"(<row r="4"><c r="G4"><f t="shared" si="0"/><v>3</v></c></row>)")}});
    const auto formulas = read_first_sheet(members, xlsx::FormulaMode::Text);
    EXPECT_EQ(formulas.at(2, 5), CellValue{std::string(
        R"(=IFERROR(INDEX('Kategori Ara'!$A$5:$A$9,MATCH(E3,'Kategori Ara'!$B$5:$B$9,0)),"E2"))")});
    EXPECT_EQ(formulas.at(3, 6), CellValue{std::string(
        R"(=IFERROR(INDEX('Kategori Ara'!$A$5:$A$9,MATCH(F4,'Kategori Ara'!$B$5:$B$9,0)),"E2"))")});
    // In the default mode the same cell gives the stored result, so no formula has to be rebuilt
    // or calculated.
    EXPECT_EQ(read_first_sheet(members).at(2, 5), CellValue{std::int64_t{2}});
}

TEST(SharedFormula, MovesOnlyRelativeReferences) {
    // The arguments are rows, then columns. Moving by 2 and 1 turns A1 into B3, while a dollar
    // sign holds its own part: $B1 moves only in its row, C$1 only in its column, and $D$1 not at
    // all.
    EXPECT_EQ(xlsx::shift_formula("A1+$B1+C$1+$D$1", 2, 1), "B3+$B3+D$1+$D$1");
    // LOG10 has the shape of a cell reference, but the bracket after it marks a function name.
    EXPECT_EQ(xlsx::shift_formula("SUM(A1:A3)*LOG10(B2)", 1, 0), "SUM(A2:A4)*LOG10(B3)");
    // The reference behind a sheet name moves, but neither the quoted text "A1" nor the "A 1"
    // inside the quoted sheet name does.
    EXPECT_EQ(xlsx::shift_formula("Sheet1!A1&\"A1\"&'A 1'!A1", 1, 0), "Sheet1!A2&\"A1\"&'A 1'!A2");
    // One row above row 1 does not exist, so the reference becomes an error instead of wrapping
    // round or staying at A1.
    EXPECT_EQ(xlsx::shift_formula("A1", -1, 0), "#REF!");
    // A defined name without a row number is no reference and passes through unchanged.
    EXPECT_EQ(xlsx::shift_formula("ShopifyCategories", 5, 5), "ShopifyCategories");
}

}  // namespace
}  // namespace tessellor
