#pragma once
// The apply and discard buttons of the centres and the cleaner's pending line.
// Window thread only; a worker posts its call.

#include <string>

namespace tessellor {

class ManagerApp;

// Brings the controls of one centre up to date: prefix "collection",
// "product" or "media" (others do nothing). The apply and discard buttons are
// enabled exactly when the centre's pending map holds an entry; the apply
// button reads "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA" and, when N is not 0, " (N)",
// N being the number of records the product plans write (changed_record_ids)
// or the number of entries. For "product" the cleaner page's pending line and
// apply button follow too, and then the pages registered in
// pending_control_followers. Controls not built yet are skipped.
void _update_pending_controls(ManagerApp& app, const std::string& prefix);
// The three centres at once.
void _update_all_pending_controls_for_app(ManagerApp& app);

}  // namespace tessellor
