#pragma once
// The Product Center's synchronisation: the products of the connected store
// brought up to date in the tenant's cache (in full the first time, then
// only new, changed and deleted ones) behind the busy window, then handed to
// the window while the store it ran for is still the window's.

namespace tessellor {

class ManagerApp;

// Window thread: starts the run; an error box "Hata" when no store is
// connected or the tenant's cache cannot be opened.
void load_products(ManagerApp& app);

}  // namespace tessellor
