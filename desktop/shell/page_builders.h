#pragma once
// The builders of the twelve pages, called in this order by the main window
// (the order is the page number), and the connection strip built above them.
// Each lives in its own file of its area.

namespace tessellor {

class ManagerApp;

// Adds the connection strip to app.content_area's layout (it comes first there).
void _build_connection(ManagerApp& app);                    // desktop/store/connection_strip.cpp

void _build_dashboard_tab(ManagerApp& app);                 // page 0, desktop/shell/dashboard_tab.cpp
void _build_collections_tab(ManagerApp& app);               // page 1, desktop/collections/collections_tab.cpp
void _build_products_tab(ManagerApp& app);                  // page 2, desktop/products/products_tab.cpp
void _build_media_tab(ManagerApp& app);                     // page 3, desktop/media/media_tab.cpp
void _build_tags_tab_for_app(ManagerApp& app);              // page 4, desktop/tools/tags_tab.cpp
void _build_bulk_find_replace_tab_for_app(ManagerApp& app); // page 5, desktop/tools/bulk_find_replace_tab.cpp
void _build_cleaner_tab_for_app(ManagerApp& app);           // page 6, desktop/tools/cleaner_tab.cpp
void _build_seo_tab(ManagerApp& app);                       // page 7, desktop/seo/seo_tab.cpp
void _build_account_tab_for_app(ManagerApp& app);           // page 8, desktop/store/account_tab.cpp
void _build_settings_tab(ManagerApp& app);                  // page 9, desktop/shell/settings_tab.cpp
void _build_support_tab_for_app(ManagerApp& app);           // page 10, desktop/shell/support_tab.cpp
void _build_faq_tab_for_app(ManagerApp& app);               // page 11, desktop/shell/faq_tab.cpp

}  // namespace tessellor
