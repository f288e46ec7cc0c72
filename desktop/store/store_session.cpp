#include "desktop/store/store_session.h"
#include "desktop/seo/storefront_scan.h"

#include "desktop/seo/seo_center.h"
#include "desktop/shell/dashboard.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"
#include "desktop/tools/cleaner_centre.h"

#include <functional>

namespace tessellor {

namespace {

// One control update; its failure never stops the reset.
void update_ignoring_failure(const std::function<void()>& update) {
    try {
        if (update) update();
    } catch (...) {
    }
}

}  // namespace

void _reset_store_session_state_for_app(ManagerApp& app) {
    app.collection_pending = {};
    app.product_pending = {};
    app.media_pending = {};
    app.excel_plan = {};
    app.product_excel_plan = {};
    app.product_excel_review = {};
    app.media_excel_plan = {};
    app.media_excel_review = {};
    for (auto* list : {&app.products, &app.collections, &app.media_items, &app.seo_products, &app.cleaner_products}) {
        *list = {};
    }
    for (auto* map : {&app.product_by_id, &app.collection_by_id, &app.media_by_id, &app.cleaner_by_id}) *map = {};
    _clear_cleaner_findings_for_app(app);
    _clear_seo_center_for_app(app);  // its figures, lines and findings are the previous store's
    // The product editor's caches hold the previous store's details,
    // collections and category-field definitions.
    app.product_editor_cache.clear();
    app.product_category_field_cache.clear();
    app.product_category_field_edits.clear();
    app.product_collection_choices.set({});
    app.product_collection_choices_loaded = false;
    // The attention count was worked out from the previous store's records,
    // and so was the status line's note of the local data.
    app._dashboard_seo_count_cache.reset();
    app.reset_status_line();

    app.current_collection_id.reset();
    app.original_current.reset();
    // The storefront scan was of the previous store: a running one stops
    // (its result is dropped) and the last result goes.
    update_ignoring_failure([&app] { _forget_storefront_scan_for_app(app); });

    if (app.update_pending_controls) {
        update_ignoring_failure([&app] { app.update_pending_controls("product"); });
        update_ignoring_failure([&app] { app.update_pending_controls("media"); });
        update_ignoring_failure([&app] { app.update_pending_controls("collection"); });
    }
    update_ignoring_failure(app.update_pending_collection_ui);
    for (const auto& [page, reset] : app.page_session_resets) update_ignoring_failure(reset);

    // No page keeps showing the previous store's rows: every catalog page
    // redraws (the visible one now, the others when shown), and so does the
    // dashboard when it is visible.
    _mark_catalog_views_dirty_for_app(app);
    update_ignoring_failure([&app] {
        if (app._active_nav_target == 0) refresh_dashboard(app);
        else _refresh_nav_target_if_dirty_for_app(app, app._active_nav_target);
    });
}

}  // namespace tessellor
