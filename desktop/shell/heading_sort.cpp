// The heading commands of the product and media lists.
#include "desktop/shell/manager_app.h"
#include "desktop/shell/widget_behaviours.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <initializer_list>

namespace tessellor {

namespace {

// The match is exact, including upper and lower case.
bool one_of(const std::string& column, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (column == name) return true;
    }
    return false;
}

// A list over a sort proxy sorts through it: by the model's typed keys,
// never by the text on screen, and the selection stays with its row.
bool sort_through_proxy(QAbstractItemView* list, const std::string& column, bool descending) {
    auto* proxy = list ? qobject_cast<QSortFilterProxyModel*>(list->model()) : nullptr;
    // No list, or a model that is no sort proxy, gives false, and the caller tries its next way of
    // sorting.
    if (!proxy) return false;
    const int section = column_index(list, column);
    // A column that is not found still counts as handled: the proxy keeps its order and the
    // caller's fallbacks do not run.
    if (section < 0) return true;
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    proxy->sort(section, order);
    if (auto* tree = qobject_cast<QTreeView*>(list)) {
        tree->header()->setSortIndicatorShown(true);
        tree->header()->setSortIndicator(section, order);
    }
    return true;
}

// Picks the direction, then tries the proxy, the in-place sort and the rebuild in turn, stopping
// at the first that handles it. A new column starts ascending and the same column again flips:
// score, score, stock gives ascending, descending, ascending.
void sort_from_heading(std::optional<ShellState::HeadingSort>& stored, const std::string& column,
                       QAbstractItemView* list, bool numeric, bool area, const std::function<void()>& rebuild) {
    const bool descending = stored && stored->column == column ? !stored->descending : false;
    // Stored before any sorting, so the new choice is already in place when rebuild runs.
    stored = ShellState::HeadingSort{column, descending};
    if (sort_through_proxy(list, column, descending)) return;
    if (_sort_treeview_in_place(list, column, descending, numeric, area)) return;
    if (rebuild) rebuild();
}

}  // namespace

void _sort_products_from_heading_for_app(ManagerApp& app, const std::string& column) {
    QAbstractItemView* list = app.hooks.product_tree ? app.hooks.product_tree() : nullptr;
    // The media, score and stock columns are sorted as numbers, and no product column uses the
    // area flag.
    sort_from_heading(app.product_heading_sort, column, list, one_of(column, {"media", "score", "stock"}), false,
                      app.hooks.refresh_product_list);
}

void _sort_media_from_heading_for_app(ManagerApp& app, const std::string& column) {
    QAbstractItemView* list = app.hooks.media_tree ? app.hooks.media_tree() : nullptr;
    // Here score goes by number and size by area; other columns set neither flag.
    sort_from_heading(app.media_heading_sort, column, list, column == "score", column == "size",
                      app.hooks.refresh_media_list);
}

}  // namespace tessellor
