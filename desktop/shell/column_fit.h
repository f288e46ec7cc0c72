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

// The column widths for a list width (what fit_columns_to_width applies).
std::vector<int> fitted_column_widths(const std::vector<int>& widths, int available);

}  // namespace tessellor
