#pragma once
// Dirty pages and the one notification after new catalog data: the visible
// page redraws at once, every other notified page when it is next shown.

#include <initializer_list>
#include <vector>

namespace tessellor {

class ManagerApp;

// Data codes: 1 collections, 2 products, 3 media, 4 cleaner, 5 SEO.
inline constexpr int DATA_COLLECTIONS = 1;
inline constexpr int DATA_PRODUCTS = 2;
inline constexpr int DATA_MEDIA = 3;
inline constexpr int DATA_CLEANER = 4;
inline constexpr int DATA_SEO = 5;

// The page of a data code: 4 -> 6, 5 -> 7, the others unchanged.
int page_for_data_code(int code);

// Adds the pages of the codes to the dirty set; without codes, all five.
// Advances the catalog data version.
void _mark_catalog_views_dirty_for_app(ManagerApp& app, const std::vector<int>& codes = {});
// Redraws the page when it is marked (or forced), then clears its mark, also
// when the redraw throws (the failure goes on to the caller).
void _refresh_nav_target_if_dirty_for_app(ManagerApp& app, int page, bool force = false);
// New catalog data: marks the pages, drops the dashboard's attention count,
// and redraws the dashboard or the notified visible page. Window thread.
void _catalog_data_changed_for_app(ManagerApp& app, const std::vector<int>& codes);

// Registers the dirty-page redraw with the navigation and the last-sync
// labels with the start-up timer.
void install_catalog_view_hooks(ManagerApp& app);

}  // namespace tessellor
