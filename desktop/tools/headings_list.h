#pragma once
// The list view of the tools' pages and windows: headings only (no tree, no
// heading sort), one selected row at a time, rows of the same height, the
// vertical scroll bar always shown.

class QTreeView;
class QWidget;

namespace tessellor {

QTreeView* headings_only_list(QWidget* parent, const char* object_name);

}  // namespace tessellor
