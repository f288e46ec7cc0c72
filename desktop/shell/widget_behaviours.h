#pragma once
// Behaviours every page shares: debounced search fields, sorting a list by a
// heading in place, and mouse-wheel scrolling of a scrollable page from
// anywhere over its content.

#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QScrollArea;
class QTreeWidget;
class QWidget;

namespace tessellor {

class ManagerApp;

// Runs callback once, delay ms after the last call with the same key.
void _debounced_ui_call_for_app(ManagerApp& app, const std::string& key, std::function<void()> callback,
                                int delay = 180);

// The sort value of a cell: numbers (thousands "." dropped, "," decimal) as
// numeric, "W × H" areas as area, else ticks first-class and the label key.
struct TreeSortValue {
    bool is_number = false;
    double number = 0;
    std::string text;
    auto operator<=>(const TreeSortValue&) const = default;
};
TreeSortValue _tree_sort_value(const std::string& cell, bool numeric = false, bool area = false);

// Reorders the existing rows of a list by a column, keeping equal rows in
// their order (reversed when descending). Works on QTreeWidget, on
// QStandardItemModel and on models implementing RowOrderModel. Returns false
// when there is nothing to sort or the list cannot be reordered (the caller
// rebuilds it then). column: the column id (COLUMN_ID_ROLE of the heading) or
// the heading's position as digits.
bool _sort_treeview_in_place(QAbstractItemView* list, const std::string& column, bool descending = false,
                             bool numeric = false, bool area = false);

// Heading commands of the product and media lists: the same column again
// flips the direction, another column sorts ascending. A list over a sort
// proxy sorts through the proxy (its typed keys) and shows the heading's sort
// mark; another list is sorted in place, or redrawn (ordered by the stored
// heading sort) when that fails.
// Products sort "media", "score" and "stock" numerically; media "score"
// numerically and "size" by area.
void _sort_products_from_heading_for_app(ManagerApp& app, const std::string& column);
void _sort_media_from_heading_for_app(ManagerApp& app, const std::string& column);

// A list model of our own that can put its rows in a new order: order[i] is
// the current row that becomes row i.
class RowOrderModel {
public:
    virtual ~RowOrderModel() = default;
    virtual bool apply_row_order(const std::vector<int>& order) = 0;
};

// The column position of a column id in a list (-1 when unknown).
int column_index(QAbstractItemView* list, const std::string& column);

// Makes the wheel scroll the area over the area and over every widget inside
// content that exists now, except text areas and lists (which scroll
// themselves). A combo box under the wheel scrolls the page, its value stays.
void _bind_canvas_mousewheel_tree(QScrollArea* canvas, QWidget* content);

}  // namespace tessellor
