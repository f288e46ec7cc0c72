#pragma once
// The storefront scan of the connected store from the main window: start,
// progress, stop, the result kept on the window, the result cards and the
// storefront workbook. Window thread unless said otherwise.

#include <string>

namespace tessellor {

class ManagerApp;

// Reads the scope, limit and pause fields, starts the crawl on a worker and
// reports in the activity feed, the footer and the panel's status line. The
// store's address is found on the worker (reading the shop when it is not
// known yet); a result that arrives after the store or account changed is
// dropped.
void _start_storefront_scan(ManagerApp& app);
// Asks the running scan to stop at its next address.
void _cancel_storefront_scan(ManagerApp& app);
// Writes the last scan to a workbook the user chooses (on a worker, behind
// the busy window).
void _export_storefront_scan_excel(ManagerApp& app);
// Redraws the result cards and the three counts from the last scan; nothing
// before the panel exists.
void _refresh_storefront_tree(ManagerApp& app);

// The public base address of the connected store, or empty: from the shop
// record, read through the client when the window does not hold it yet; the
// connection strip's shop text is given by the caller (taken on the window
// thread). Worker thread (it may read the shop).
std::string _storefront_base_url(ManagerApp& app, const std::string& shop_field);

// The scan result is no longer wanted (the store session was reset): a
// running scan stops and the last result and its cards are cleared.
void _forget_storefront_scan_for_app(ManagerApp& app);

}  // namespace tessellor
