#pragma once
// The Product Center's list operations (window thread). The rows are made on
// a worker from the window's products and pending plans; filters, the
// search and the order only change what the proxy shows; ticks live in the
// list model.

#include "catalog_core/catalog_view/record_lists.h"

#include <string>

namespace tessellor {

class ManagerApp;

// Rebuilds the rows from the stored products with their plans laid over
// (on a worker; the newest build is installed), then the counters, the
// banner metrics and the pending controls. The selected product stays
// selected while it is shown. Nothing before the page is built.
void refresh_product_list(ManagerApp& app);
// True while a rebuild has not reached the list yet.
bool product_list_refreshing(const ManagerApp& app);

// The search text and the four choices as the proxy's filter and order; a
// choice clears the heading sort (window thread).
void _apply_product_filters_for_app(ManagerApp& app, bool choice_changed);
// Search, status, image and score back to their start values, sort by
// score ascending, no heading sort.
void reset_product_filters(ManagerApp& app);

// Ticks every shown row; clears every tick (hidden rows too). Neither
// rebuilds the list.
void select_visible_products(ManagerApp& app);
void clear_product_selection(ManagerApp& app);

// The selected product with its pending change goes to the score header and
// the editor; nothing without a selected stored product.
void on_product_select(ManagerApp& app, bool load_details = true);

// Stored products of the shown rows, in shown order.
RecordList _visible_products(const ManagerApp& app);
// Stored products whose id is ticked, in the order of app.products.
RecordList _selected_products(const ManagerApp& app);

}  // namespace tessellor
