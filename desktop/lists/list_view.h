#pragma once
// The view of a prepared list: a heading-only tree view over a ListProxy,
// sized from the model's column layout, with single-row selection, and a
// click in the tick column that ticks the row without selecting it.

#include <string>

class QAbstractItemView;
class QTreeView;
class QWidget;

namespace tessellor {

class ListProxy;

// The view, its columns sized and aligned as the model's layout says (the
// stretching columns share the spare width). The heading does not sort by
// itself: the page connects its clicks to its own heading command.
QTreeView* make_list_view(QWidget* parent, ListProxy* proxy);

// Installs the tick click on a view over a ListProxy: a press or double
// click in the tick column toggles the tick of the row under the pointer and
// stops there, so the row selection stays as it was.
void install_tick_click(QTreeView* view);

// The record id of the selected row; empty without one.
std::string selected_row_id(const QAbstractItemView* view);
// Selects, focuses and scrolls to the row of the id (false when not shown).
bool select_row_id(QAbstractItemView* view, const std::string& id);

}  // namespace tessellor
