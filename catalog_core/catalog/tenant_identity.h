#pragma once
// The tenant: one account of the account service working on one of its
// shops. Its namespace names the tenant's partition of the catalog cache and
// its key the tenant's backup folder.

#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/base/json_io.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tessellor {

class SecureBackendShopifyClient;

// The three texts of a verified tenant (ids trimmed; the shop normalised).
struct TenantIdentity {
    std::string account_user_id;
    std::string active_shop_id;
    std::string shop;
    bool complete() const { return !account_user_id.empty() && !active_shop_id.empty() && !shop.empty(); }
};

// SHA-256 of "user id|service shop id|shop domain" (ids trimmed), 64 hex digits.
std::string tenant_namespace(std::string_view account_user_id, std::string_view active_shop_id,
                             std::string_view shop_domain);
// The first 24 digits of the namespace.
std::string tenant_key(std::string_view account_user_id, std::string_view active_shop_id,
                       std::string_view shop_domain);

// The client's normalised shop when the verification read has been applied
// (a non-empty shop record); the empty text otherwise.
std::string verified_shop(const SecureBackendShopifyClient* client, const json::object& shop_info);

// The catalog store on the tenant's namespace; nullptr without a full tenant.
std::shared_ptr<LocalCatalogStore> tenant_catalog_store(const TenantIdentity& tenant);
// The tenant's backup folder, created when missing; ShopifyError without a full tenant.
std::filesystem::path tenant_backup_dir(const TenantIdentity& tenant);

}  // namespace tessellor
