#pragma once
// The formula of a cell that shares the formula of another cell (a filled
// range stored once): the first cell's formula with its relative references
// moved by the distance between the two cells.

#include <string>
#include <string_view>

namespace tessellor::xlsx {

// References whose moved row or column would fall off the sheet become "#REF!".
// Text in double quotes, sheet names in apostrophes, names and function names
// are left as they are.
std::string shift_formula(std::string_view formula, int row_offset, int col_offset);

}  // namespace tessellor::xlsx
