// The heading commands of the product and media lists.
#include "desktop/shell/manager_app.h"
#include "desktop/shell/widget_behaviours.h"

#include <initializer_list>

namespace tessellor {

namespace {

bool one_of(const std::string& column, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (column == name) return true;
    }
    return false;
}

void sort_from_heading(std::optional<ShellState::HeadingSort>& stored, const std::string& column,
                       QAbstractItemView* list, bool numeric, bool area, const std::function<void()>& rebuild) {
    const bool descending = stored && stored->column == column ? !stored->descending : false;
    stored = ShellState::HeadingSort{column, descending};
    if (_sort_treeview_in_place(list, column, descending, numeric, area)) return;
    if (rebuild) rebuild();
}

}  // namespace

void _sort_products_from_heading_for_app(ManagerApp& app, const std::string& column) {
    QAbstractItemView* list = app.hooks.product_tree ? app.hooks.product_tree() : nullptr;
    sort_from_heading(app.product_heading_sort, column, list, one_of(column, {"media", "score", "stock"}), false,
                      app.hooks.refresh_product_list);
}

void _sort_media_from_heading_for_app(ManagerApp& app, const std::string& column) {
    QAbstractItemView* list = app.hooks.media_tree ? app.hooks.media_tree() : nullptr;
    sort_from_heading(app.media_heading_sort, column, list, column == "score", column == "size",
                      app.hooks.refresh_media_list);
}

}  // namespace tessellor
