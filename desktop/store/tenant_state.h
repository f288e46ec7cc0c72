#pragma once
// The main window's fields of the verified tenant that this area owns beside
// the account ids and the client of AccountTenantState: the shop record of
// the verification read and the one account-service client. Workers read
// them, so each is read and written whole under its own lock.

#include "catalog_core/base/json_io.h"
#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/base/locked_value.h"

#include <optional>

namespace tessellor {

struct TenantState {
    // The shop record of the verification read; empty until a store is activated.
    LockedValue<json::object> shop_info;
    // Built on first use by _kestrova_backend_for_app.
    LockedValue<std::optional<KestrovaBackend>> _kestrova_backend;
};

}  // namespace tessellor
