#pragma once
// The main window's state of the pending changes of collections, products and
// images. ManagerApp inherits it, so its fields read as app.<field>.

#include "catalog_core/base/json_io.h"
#include "desktop/shell/observable.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QPushButton;

namespace tessellor {

struct PendingState {
    // Staged changes by record id, in staging order (apply runs write in this
    // order; a replaced plan keeps its place): collection id, or "new:" and 16
    // hex digits for a collection to create -> PendingCollectionEntry; product
    // id -> PendingPlan; image id -> PendingPlan. Emptied by the store-session reset.
    json::object collection_pending;
    json::object product_pending;
    json::object media_pending;

    // The apply and discard buttons of the centres, set by each page when it
    // builds them and brought up to date by _update_pending_controls with the
    // prefix "collection", "product" or "media". A button not built yet (or
    // gone) is skipped.
    QPointer<QPushButton> apply_collection_pending_btn;
    QPointer<QPushButton> discard_collection_pending_btn;
    QPointer<QPushButton> apply_product_pending_btn;
    QPointer<QPushButton> discard_product_pending_btn;
    QPointer<QPushButton> apply_media_pending_btn;
    QPointer<QPushButton> discard_media_pending_btn;
    // The cleaner page's pending line and apply button (it applies the product
    // plans); updated with the product controls once the cleaner page made them.
    std::unique_ptr<TextVar> cleaner_pending_var;
    QPointer<QPushButton> cleaner_apply_btn;
    // Pages that follow a centre's pending set (the tags centre, the bulk
    // page), by page name: called with the prefix at the end of every
    // _update_pending_controls, which also ends every apply run. A follower
    // updates its own controls only.
    std::map<std::string, std::function<void(const std::string& prefix)>> pending_control_followers;
    // A product or image apply run is confirming the account session before
    // its question: another press of an apply button starts nothing until
    // that check has come back (a double click asks once and runs once).
    bool apply_session_check_running = false;
};

}  // namespace tessellor
