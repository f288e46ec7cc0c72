/*
 * Tracks which pages show outdated lists and redraws them as late as possible. New data marks
 * pages and advances the version; a visible page that was notified is redrawn through its
 * registered callback, while the others keep their mark until the navigation hook asks for them.
 * Page 0 is the dashboard, refreshed directly and not through a registered callback.
 */
#include "desktop/store/catalog_views.h"

#include "desktop/shell/dashboard.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/sync_labels.h"

#include <algorithm>

namespace tessellor {

int page_for_data_code(int code) {
    if (code == DATA_CLEANER) return 6;
    if (code == DATA_SEO) return 7;
    return code;
}

void _mark_catalog_views_dirty_for_app(ManagerApp& app, const std::vector<int>& codes) {
    static const std::vector<int> ALL = {1, 2, 3, 4, 5};
    ++app.catalog_data_version;
    // Marks are page numbers, not data codes: codes 2 and 5 mark pages 2 and 7.
    for (const int code : codes.empty() ? ALL : codes) app._catalog_view_dirty.insert(page_for_data_code(code));
}

void _refresh_nav_target_if_dirty_for_app(ManagerApp& app, int page, bool force) {
    if (!force && !app._catalog_view_dirty.count(page)) return;
    // The destructor clears the mark on every way out, including a throw or a page without a
    // callback. It runs after the redraw, so a mark set for this page during the redraw goes too.
    struct ClearMark {
        ManagerApp& app;
        int page;
        ~ClearMark() { app._catalog_view_dirty.erase(page); }
    } clear{app, page};
    const auto redraw = app.catalog_page_redraws.find(page);
    if (redraw != app.catalog_page_redraws.end() && redraw->second) redraw->second();
}

void _catalog_data_changed_for_app(ManagerApp& app, const std::vector<int>& codes) {
    _mark_catalog_views_dirty_for_app(app, codes);
    // Dropped before the dashboard is refreshed, so that the refresh can't reuse a count made from
    // the older lists.
    app._dashboard_seo_count_cache.reset();
    if (app._active_nav_target == 0) {
        try {
            refresh_dashboard(app);
        } catch (...) {
            // The dashboard recounts at its next redraw.
        }
        return;
    }
    const bool notified = std::any_of(codes.begin(), codes.end(),
                                      [&](int code) { return page_for_data_code(code) == app._active_nav_target; });
    if (notified) _refresh_nav_target_if_dirty_for_app(app, app._active_nav_target);
}

void install_catalog_view_hooks(ManagerApp& app) {
    app.hooks.refresh_nav_target_if_dirty = [&app](int page) { _refresh_nav_target_if_dirty_for_app(app, page); };
    app.hooks.refresh_sync_status_labels = [&app] { _refresh_sync_status_labels(app); };
}

}  // namespace tessellor
