#pragma once
// The tenant of the main window and the guards of every Shopify-bound step:
// the verified shop, the tenant's catalog store and backup folder, the
// change guard of staging steps, and the window's account-service client.
// All but the change guard may be called from worker threads.

#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/tenant_identity.h"
#include "catalog_core/account/kestrova_backend.h"

#include <filesystem>
#include <memory>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

// The verified shop domain, or the empty text.
std::string _authenticated_shop_for_app(const ManagerApp& app);
// The account user id, the service shop id and the verified shop, read now.
TenantIdentity _tenant_identity_for_app(const ManagerApp& app);
// Window thread only. True with a verified shop; otherwise warns over parent
// (or the window), switches to the account page and gives false.
bool _require_verified_shop_for_change(ManagerApp& app, QWidget* parent = nullptr);
// The tenant's backup folder, created when missing; ShopifyError without a full tenant.
std::filesystem::path _shop_backup_dir_for_app(const ManagerApp& app);
// A new store on the tenant's namespace; nullptr without a full tenant.
std::shared_ptr<LocalCatalogStore> _local_store_for_app(const ManagerApp& app);
// The window's account-service client, built on first use; a construction
// failure passes to the caller and nothing is kept.
KestrovaBackend _kestrova_backend_for_app(ManagerApp& app);

}  // namespace tessellor
