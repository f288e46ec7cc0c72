#pragma once
// A1-style cell references. Rows and columns are 0-based in code ("A1" is
// row 0, column 0); the texts are those a spreadsheet shows.

#include <optional>
#include <string>
#include <string_view>

namespace tessellor::xlsx {

// The largest sheet a spreadsheet program opens.
inline constexpr int MAX_SHEET_ROWS = 1048576;
inline constexpr int MAX_SHEET_COLUMNS = 16384;

struct CellPosition {
    int row = 0;
    int col = 0;
    bool operator==(const CellPosition&) const = default;
};

// Inclusive on both ends.
struct CellRange {
    int first_row = 0;
    int first_col = 0;
    int last_row = 0;
    int last_col = 0;
    bool operator==(const CellRange&) const = default;
};

// "A" for 0, "Z" for 25, "AA" for 26.
std::string column_letters(int col);
// The 0-based column of letters such as "AB" (any case); nothing when they are
// not letters or lie beyond the last column.
std::optional<int> column_from_letters(std::string_view letters);
// "B3" for row 2, column 1; "$B$3" when absolute.
std::string cell_reference(int row, int col, bool absolute = false);
// "A1:C10" ("$A$1:$C$10" when absolute); one cell's reference for a one-cell range.
std::string range_reference(const CellRange& range, bool absolute = false);
// The position of "B3" or "$B$3"; nothing for anything else or a position
// outside the largest sheet.
std::optional<CellPosition> parse_cell_reference(std::string_view ref);
// The sheet name as a formula writes it: in apostrophes, inner ones doubled.
std::string quoted_sheet_name(std::string_view name);

}  // namespace tessellor::xlsx
