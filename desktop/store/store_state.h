#pragma once
// The main window's state of the store connection, the account and the catalog cache. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/account/auth_generation.h"
#include "desktop/store/account_state.h"
#include "desktop/store/catalog_state.h"
#include "desktop/store/tenant_state.h"

namespace tessellor {

struct StoreState : CatalogState, AccountTenantState, TenantState, AccountState {};

}  // namespace tessellor
