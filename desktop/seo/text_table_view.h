#pragma once
// The lists of the SEO centre's detail windows over a table of prepared
// texts.

#include <QTreeView>

#include <vector>

namespace tessellor {

class TextTableModel;

// A flat list (one line a row) over the model, which it takes as its own.
QTreeView* text_table_view(QWidget* parent, const char* name, TextTableModel* model);
// The same with whole rows selected, both scroll bars as needed, the headings
// aligned left and the first columns at the given widths; the last column
// takes the room left over when asked.
QTreeView* text_table_view(QWidget* parent, const char* name, TextTableModel* model, const std::vector<int>& widths,
                           bool stretch_last);

}  // namespace tessellor
