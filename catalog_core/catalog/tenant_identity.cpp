/*
 * Turns account, service shop id and shop domain into one hash that keeps the cached catalog and
 * backups of tenants apart. The store takes the whole hash and the folder its first 24 digits, so
 * a change to the hashed text would lead both away from what is already stored.
 */
#include "catalog_core/catalog/tenant_identity.h"

#include "catalog_core/platform/platform.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/base/sha256.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"

namespace tessellor {

std::string tenant_namespace(std::string_view account_user_id, std::string_view active_shop_id,
                             std::string_view shop_domain) {
    // The separators keep ids apart: 1 and 23 give "1|23", 12 and 3 give "12|3". The domain is
    // hashed as given, so two spellings of it make two namespaces.
    return sha256_hex(trim_text(account_user_id) + "|" + trim_text(active_shop_id) + "|" + std::string(shop_domain));
}

std::string tenant_key(std::string_view account_user_id, std::string_view active_shop_id,
                       std::string_view shop_domain) {
    return tenant_namespace(account_user_id, active_shop_id, shop_domain).substr(0, 24);
}

std::string verified_shop(const SecureBackendShopifyClient* client, const json::object& shop_info) {
    if (!client || shop_info.empty()) return {};
    try {
        return _normalize_shop(client->shop());
    } catch (const ShopifyError&) {
        // A shop that fails with a ShopifyError counts as not verified; its empty text makes
        // TenantIdentity::complete() false.
        return {};
    }
}

std::shared_ptr<LocalCatalogStore> tenant_catalog_store(const TenantIdentity& tenant) {
    if (!tenant.complete()) return nullptr;
    return std::make_shared<LocalCatalogStore>(
        app_paths().LOCAL_CATALOG_DB_PATH,
        tenant_namespace(tenant.account_user_id, tenant.active_shop_id, tenant.shop));
}

std::filesystem::path tenant_backup_dir(const TenantIdentity& tenant) {
    // Checked first, because empty ids would still hash to a usable folder name.
    if (!tenant.complete()) {
        throw ShopifyError(ui_text("Önce Kestrova hesabı ve Shopify mağazası güvenli biçimde doğrulanmalıdır."));
    }
    const auto dir = app_paths().BATCH_BACKUP_DIR /
                     tenant_key(tenant.account_user_id, tenant.active_shop_id, tenant.shop);
    platform::create_private_directories(dir);
    return dir;
}

}  // namespace tessellor
