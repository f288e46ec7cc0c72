#pragma once
// The main window's state of the pending changes of collections, products and images. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"

namespace tessellor {

struct PendingState {
    // Staged changes by record id (collections: id, or "new:" and 16 hex
    // digits for a create).
    json::object collection_pending;
    json::object product_pending;
    json::object media_pending;
};

}  // namespace tessellor
