#pragma once
// The product apply run: every staged product change, confirmed once with
// its counts, backed up, and written plan by plan on a worker (the product
// update with the plan's "product" key, then one variant bulk update with
// its "variants" key). Written parts leave the pending set; failed and
// unwritten parts stay with their keys, so a retry resends the same keys.
// The products pending when the run began are read back afterwards (also
// after a cancel that wrote something), one detail read each.

#include <functional>

class QWidget;

namespace tessellor {

class ManagerApp;

// Window thread; the run goes on on a worker. A given preview window owns
// the question and is closed once the user has confirmed.
void apply_product_pending_changes(ManagerApp& app, QWidget* preview = nullptr);

// The read-back of the products of marker into the cache, the list and
// product_by_id (the editor's cached details of those products dropped);
// the fallback (the page's synchronisation) when the marker holds no id or
// more than a read-back is worth, or when the read-back fails.
struct WriteMarker;
void _start_targeted_product_refresh(ManagerApp& app, const WriteMarker& marker, std::function<void()> fallback);

}  // namespace tessellor
