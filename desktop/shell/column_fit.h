#pragma once
// Lists whose columns fit the width of the list: at their given widths when
// there is room (the last column takes what is left over), all narrowed in
// proportion when the list is narrower, so every column stays in view and
// long cells elide instead of hiding the last columns behind a scroll bar.

#include <vector>

class QTreeView;

namespace tessellor {

// widths: the columns' widths when there is room, in column order.
void fit_columns_to_width(QTreeView* list, std::vector<int> widths);

// The same with stretching columns: the room over the given widths goes to
// the stretching columns (in proportion to their widths) instead of the last
// one, and a column that does not stretch is at least as wide as its heading.
// A list narrower than that narrows every column in proportion to what it
// has over its heading's width, so the headings stay whole as long as they
// fit side by side; only then are all narrowed in proportion.
void fit_columns_to_width(QTreeView* list, std::vector<int> widths, std::vector<int> stretching);

// The column widths for a list width (what fit_columns_to_width applies).
std::vector<int> fitted_column_widths(const std::vector<int>& widths, int available);
// ... with stretching columns (their indexes) and the narrowest width each
// column's heading needs (floors, in column order).
std::vector<int> fitted_column_widths(const std::vector<int>& widths, int available,
                                      const std::vector<int>& stretching, const std::vector<int>& floors);

}  // namespace tessellor
