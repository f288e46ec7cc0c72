/*
 * Empties the product search, redraws the list, then polls on a timer until the redraw is in and
 * selects the row. The wait is needed because the redraw may still be running when
 * refresh_product_list returns.
 */
#include "desktop/products/product_open.h"

#include "desktop/lists/selection_keeper.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

#include <QPointer>
#include <QTimer>
#include <QTreeView>

namespace tessellor {

namespace {

// How often and how long the redraw is waited for.
constexpr int POLL_MS = 30;
// 400 polls of 30 ms make about 12 seconds.
constexpr int POLLS = 400;

void select_when_drawn(ManagerApp& app, QPointer<ProductCenterPage> page, std::string id, int polls_left) {
    // The page is the timer's context object, so Qt drops the call once the page is destroyed.
    QTimer::singleShot(POLL_MS, page, [&app, page, id = std::move(id), polls_left]() mutable {
        if (!page) return;
        // With no polls left the selection is tried even while the list is still refreshing, so
        // the chain ends.
        if (product_list_refreshing(app) && polls_left > 0) return select_when_drawn(app, page, std::move(id), polls_left - 1);
        guard_command(app, "Hata", [page, id] {
            if (page->selection->select(id)) page->product_tree->setFocus();
        })();
    });
}

}  // namespace

bool open_product_in_centre(ManagerApp& app, const std::string& product_id) {
    ProductCenterPage* page = app.product_page;
    if (!page || !app.product_by_id.count(product_id)) return false;
    app.product_search_var.set("");
    _apply_product_filters_for_app(app, false);
    refresh_product_list(app);
    select_when_drawn(app, page, product_id, POLLS);
    return true;
}

}  // namespace tessellor
