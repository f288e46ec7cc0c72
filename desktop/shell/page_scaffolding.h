#pragma once
// Pieces every page uses beside the banner and card sections (methods of the
// main window): the numbered help window and the detailed-filters toggle.

#include <string>

namespace tessellor {

class ManagerApp;

// Page keys: "dashboard", "collection", "product", "media", "cleaner", "seo", "settings".
void _show_page_help_for_app(ManagerApp& app, const std::string& page_key);
// Shows or hides the details frame of app._detail_filters[prefix] and relabels its button.
void _toggle_detail_filters(ManagerApp& app, const std::string& prefix);

// The number of help items of a page key (0 for an unknown key).
int page_help_item_count(const std::string& page_key);

}  // namespace tessellor
