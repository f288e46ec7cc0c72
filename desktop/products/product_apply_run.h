#pragma once
// The product apply run: every staged product change, confirmed once with
// its counts, backed up, and written plan by plan on a worker (the product
// update with the plan's "product" key, then one variant bulk update with
// its "variants" key). Written parts leave the pending set; failed and
// unwritten parts stay with their keys, so a retry resends the same keys.
// The product list re-reads the products afterwards (also after a cancel
// that wrote something).

class QWidget;

namespace tessellor {

class ManagerApp;

// Window thread; the run goes on on a worker. A given preview window is
// closed once the user has confirmed.
void apply_product_pending_changes(ManagerApp& app, QWidget* preview = nullptr);

}  // namespace tessellor
