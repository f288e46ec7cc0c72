// Opening an affected record of the cleaner in its own centre: the centre's
// page, its search emptied and its list redrawn, then the record's row
// selected, which fills the centre's editor.
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/cleaner/cleaner_routes.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/media/media_centre.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_commands.h"

#include <QTimer>
#include <QTreeView>

namespace tessellor {
namespace {

constexpr int PRODUCTS_SIDEBAR_ID = 1;
constexpr int COLLECTIONS_SIDEBAR_ID = 3;
// The target page is shown first; its row is selected a moment later.
constexpr int FOCUS_DELAY_MS = 70;
// How often, and how long, the opening waits for the product list's rows.
constexpr int LIST_WAIT_STEP_MS = 20;
constexpr int LIST_WAIT_STEPS = 500;

// Shows the page of the sidebar id; false when the page stayed (the question
// before leaving a page with pending changes was answered no).
bool show_page(ManagerApp& app, int sidebar_id) {
    app._select_nav(sidebar_id);
    return app._active_nav_target == page_for_sidebar_id(sidebar_id);
}

// Selects the product's row once the list holds the rows of the redraw
// (they are made on a worker); the page's selection fills the editor.
void focus_product_when_listed(ManagerApp& app, std::string id, int steps_left) {
    QTimer::singleShot(steps_left == LIST_WAIT_STEPS ? FOCUS_DELAY_MS : LIST_WAIT_STEP_MS, &app,
                       [&app, id = std::move(id), steps_left]() mutable {
                           ProductCenterPage* page = app.product_page;
                           if (!page) return;
                           if (product_list_refreshing(app) && steps_left > 0) {
                               return focus_product_when_listed(app, std::move(id), steps_left - 1);
                           }
                           app._focus_tree_item(page->product_tree, id);
                       });
}

void open_product(ManagerApp& app, const std::string& id) {
    if (!app.product_page || !show_page(app, PRODUCTS_SIDEBAR_ID)) return;
    app.product_search_var.set("");
    _apply_product_filters_for_app(app, false);
    refresh_product_list(app);
    focus_product_when_listed(app, id, LIST_WAIT_STEPS);
}

void open_collection(ManagerApp& app, const std::string& id) {
    if (!show_page(app, COLLECTIONS_SIDEBAR_ID)) return;
    // The collections centre empties its search, redraws and selects the row.
    QTimer::singleShot(FOCUS_DELAY_MS, &app, [&app, id] { open_collection_in_centre(app, id); });
}

// The first selected affected row, else the finding's first affected id.
std::string record_to_open(const ManagerApp& app, const CleanerFinding& finding) {
    const std::vector<std::string> selected = cleaner_selected_affected_ids(app);
    if (!selected.empty()) return selected.front();
    return finding.affected_ids.empty() ? std::string() : finding.affected_ids.front();
}

}  // namespace

void _open_cleaner_affected_product_for_app(ManagerApp& app) {
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    if (!finding) return;
    const std::string id = record_to_open(app, *finding);
    if (!id.empty()) _open_cleaner_record_for_app(app, *finding, id);
}

void _open_cleaner_record_for_app(ManagerApp& app, const CleanerFinding& finding, const std::string& id) {
    switch (cleaner_route_of(_cleaner_entity_type(finding))) {
        case CleanerRoute::collections:
            return open_collection(app, id);
        case CleanerRoute::images:
            // The Media Center shows its page, empties its search and selects the image.
            open_media_in_centre(app, id);
            return;
        case CleanerRoute::products:
            if (const auto found = app.product_by_id.find(id);
                found != app.product_by_id.end() && is_full_product_record(found->second)) {
                return open_product(app, id);
            }
            return _cleaner_sync_product_center_for_shared_tools(app, [&app, id] { open_product(app, id); });
    }
}

}  // namespace tessellor
