#pragma once
// Reading the rows of a working workbook by their column keys, in any
// interface language: the localised sheet lookup, the header matching of
// every installed language pack, and the keyed row reader.

#include "catalog_core/workbook/cell_value.h"
#include "catalog_core/workbook/workbook_format.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessellor {

namespace xlsx {
class WorkbookReader;
}

// One data row read back: each Turkish column label of the table (all of them,
// in table order) with the raw cell value; a column the row does not reach
// gives nothing. Values are neither trimmed nor converted.
//
// A cell that the export left out (its text was too long for a cell) is in
// left_out: a review must never stage a change for it, whatever the cell holds.
struct LabelledExcelRow {
    std::vector<std::pair<std::string, xlsx::CellValue>> cells;
    std::set<std::string, std::less<>> left_out;  // labels
    int sheet_row = 0;                            // 1-based; the first data row is 2
    std::string sheet;                            // the name of the sheet it was read from

    // The value under the label; nothing for an unknown label.
    const xlsx::CellValue& operator[](std::string_view label) const;
    bool is_left_out(std::string_view label) const { return left_out.contains(label); }
};

// The first worksheet other than the metadata sheet whose name, taken back to
// its Turkish source phrase, is the Turkish name, or which equals the name,
// its translation, or the sheet name the writer makes of it in any installed
// language.
std::optional<std::size_t> _find_localized_sheet(const xlsx::WorkbookReader& workbook, std::string_view turkish_name);

// For each header text, the key of the first column whose Turkish label, its
// current translation or its translation in any installed language pack (as a
// phrase or a message) equals the header, both trimmed and case-folded; the
// empty text for a header that matches none.
std::vector<std::string> _excel_header_key_order_any_locale(const std::vector<std::string>& headers,
                                                            const ExcelColumnTable& columns);

// One row per sheet row from row 2 to the last used row, blank rows included.
// With metadata of this schema and entity the sheet it names and its column
// order decide, unless the header row's recognised headers disagree with that
// order (a column moved, inserted or removed): then, as without metadata, the
// header row decides. Throws WorkbookError (a ShopifyError) with the messages
// of a repeated column, a missing column, a missing sheet or a repeated
// record identity.
std::vector<LabelledExcelRow> _read_localized_excel_rows(const xlsx::WorkbookReader& workbook,
                                                         std::string_view entity, const ExcelColumnTable& columns,
                                                         std::string_view turkish_main_sheet);

}  // namespace tessellor
