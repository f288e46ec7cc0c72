#pragma once
// The shared format of the working workbooks (collections, products, images,
// and the sheets of the other workbooks that reuse it): the column table,
// localised headers with help notes, sheet names, the common look of a data
// sheet, and record rows written through the formula guard.

#include "catalog_core/workbook/xlsx_model.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// One column of a working workbook: a stable key and the Turkish label of its
// header, which is also the key of the cells of a row read back. The first
// column of a table is the record's identity.
struct ExcelColumn {
    std::string key;
    std::string label;
};
using ExcelColumnTable = std::vector<ExcelColumn>;

// Column key → message key of its header note.
extern const std::map<std::string, std::string, std::less<>> EXCEL_COLUMN_HELP_KEYS;

inline constexpr const char* EXCEL_HEADER_NOTE_AUTHOR = "Tessellor";
inline constexpr std::uint32_t EXCEL_HEADER_FILL = 0x1F4E78;
inline constexpr std::uint32_t EXCEL_HEADER_FONT = 0xFFFFFF;
inline constexpr std::uint32_t EXCEL_REFERENCE_FILL = 0xE7E6E6;  // grey look of columns not to be edited

// The interface-language text of each label, in order.
std::vector<std::string> _localized_excel_headers(const ExcelColumnTable& columns);

// Writes the localised headers into row 1 and records the table's keys on the
// sheet (they name any left-out cells in the metadata).
void _write_localized_excel_headers(xlsx::Worksheet& sheet, const ExcelColumnTable& columns);

// A note on each header cell whose key has a help message, author "Tessellor".
void _apply_excel_header_help(xlsx::Worksheet& sheet, const ExcelColumnTable& columns);

// The sheet name of a Turkish sheet name: its interface-language text (the
// name itself when that is empty), made valid (the characters []:*?/\ become
// "-", apostrophes at either end are dropped) and then cut to 31 characters.
std::string _excel_sheet_name(std::string_view turkish_name);
// A text made a valid sheet name by the same rule; empty when nothing is left.
std::string valid_excel_sheet_name(std::string_view text);
inline std::string _excel_safe_sheet_title(std::string_view turkish_name) { return _excel_sheet_name(turkish_name); }

// The common look of a data sheet: header row filled "1F4E78" with white bold
// text, centred and wrapped; panes frozen at A2; an auto filter over the used
// range; every cell from row 2 on aligned to the top and wrapped; the widths
// for columns A, B, C... in order; the columns of the given letters hidden.
void _style_excel_sheet(xlsx::Worksheet& sheet, const std::optional<std::vector<double>>& widths = std::nullopt,
                        const std::optional<std::vector<std::string>>& hidden_letters = std::nullopt);

// Appends one record row, each cell through the formula guard; returns its
// 0-based row. Every workbook writer appends its record rows so.
int _append_excel_record_row(xlsx::Worksheet& sheet, std::vector<xlsx::CellValue> values);

}  // namespace tessellor
