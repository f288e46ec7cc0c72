/*
 * Switches the main window to a centre's page and then points that page at one record or at a
 * product's images. Both functions map the group to a sidebar id, select it and compare the active
 * page with the expected one before they touch the page's contents.
 */
#include "desktop/seo/seo_open_record.h"

#include "desktop/collections/collections_centre.h"
#include "desktop/products/product_open.h"
#include "desktop/shell/manager_app.h"

namespace tessellor {

namespace {

// Sidebar ids of the centres.
int sidebar_of(SeoEntityGroup group) {
    switch (group) {
    case SeoEntityGroup::product: return 1;
    case SeoEntityGroup::collection: return 3;
    case SeoEntityGroup::image: return 5;
    }
    return 1;
}

}  // namespace

bool _seo_open_record_for_app(ManagerApp& app, SeoEntityGroup group, const std::string& record_id) {
    if (record_id.empty()) return false;
    const int sidebar = sidebar_of(group);
    app._select_nav(sidebar);
    if (app._active_nav_target != page_for_sidebar_id(sidebar)) return false;  // the switch was declined
    switch (group) {
    case SeoEntityGroup::product: return open_product_in_centre(app, record_id);
    case SeoEntityGroup::collection: return open_collection_in_centre(app, record_id);
    // Without a hook the result is false, although the media page is already showing.
    case SeoEntityGroup::image: return app.hooks.open_media_record && app.hooks.open_media_record(record_id);
    }
    return false;
}

bool _seo_open_product_images_for_app(ManagerApp& app, const std::string& product_name) {
    const int sidebar = sidebar_of(SeoEntityGroup::image);
    app._select_nav(sidebar);
    if (app._active_nav_target != page_for_sidebar_id(sidebar)) return false;  // the switch was declined
    // An empty name keeps the current search and still returns true, since the page was shown.
    if (!product_name.empty()) {
        app.media_search_var.set(product_name);
        if (app.hooks.refresh_media_list) app.hooks.refresh_media_list();
    }
    return true;
}

}  // namespace tessellor
