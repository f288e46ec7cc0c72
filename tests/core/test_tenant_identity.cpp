/*
 * Checks how an account id, a service shop id and a shop domain are turned into one tenant, and
 * what is derived from it. The hash of the three is the namespace; its first 24 characters are the
 * key and also name the backup folder, while the catalog store carries the full hash. An identity
 * with an empty part gets no store and no folder.
 */
#include "catalog_core/catalog/tenant_identity.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessellor {
namespace {

constexpr const char* SHOP = "demo-store.myshopify.com";
// Written out as 64 hex digits instead of being computed, so a change to the hash recipe shows up
// here. Such a change would give the same tenant a different backup folder.
constexpr const char* U1_S1_NAMESPACE = "77b74013eca6543c1b4c9845fd4292725fbae26cf5b7194ba1d50e16d94489aa";

TEST(TenantIdentity, NamespaceIsTheHashOfTheTrimmedIdsAndTheShop) {
    EXPECT_EQ(tenant_namespace("u1", "s1", SHOP), U1_S1_NAMESPACE);
    EXPECT_EQ(tenant_namespace("  u1\t", " s1 ", SHOP), U1_S1_NAMESPACE);
    EXPECT_EQ(tenant_key("u1", "s1", SHOP), std::string(U1_S1_NAMESPACE).substr(0, 24));
    // Another account on the same shop, or the shop under another service id, is another tenant.
    EXPECT_NE(tenant_namespace("u2", "s1", SHOP), U1_S1_NAMESPACE);
    EXPECT_NE(tenant_namespace("u1", "s2", SHOP), U1_S1_NAMESPACE);
}

TEST(TenantIdentity, StoreAndBackupFolderNeedAFullTenant) {
    testing::TempDataDir data;
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    const TenantIdentity partial[] = {{"", "s1", SHOP}, {"u1", "", SHOP}, {"u1", "s1", ""}};
    for (const auto& t : partial) {
        // The two calls refuse differently: the store comes back as null, which callers must
        // check, while the backup folder throws.
        EXPECT_EQ(tenant_catalog_store(t), nullptr);
        try {
            tenant_backup_dir(t);
            ADD_FAILURE() << "no error";
        } catch (const ShopifyError& e) {
            EXPECT_STREQ(e.what(), "Önce Kestrova hesabı ve Shopify mağazası güvenli biçimde doğrulanmalıdır.");
        }
    }
    // The refusal has to come before any folder is created.
    EXPECT_FALSE(std::filesystem::exists(app_paths().BATCH_BACKUP_DIR));

    const TenantIdentity full{"u1", "s1", SHOP};
    auto store = tenant_catalog_store(full);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->shop(), U1_S1_NAMESPACE);
    // The path is the general database path; the tenant shows in shop(), not in the file name.
    EXPECT_EQ(store->path(), app_paths().LOCAL_CATALOG_DB_PATH);

    const auto dir = tenant_backup_dir(full);
    EXPECT_EQ(dir, app_paths().BATCH_BACKUP_DIR / std::string(U1_S1_NAMESPACE).substr(0, 24));
    // ofstream creates no folders, so the later check on this file also proves that
    // tenant_backup_dir made the directory. Asking for it again must leave the contents alone.
    std::ofstream(dir / "plan.json") << "{}";
    EXPECT_EQ(tenant_backup_dir(full), dir);
    EXPECT_TRUE(std::filesystem::exists(dir / "plan.json"));
}

TEST(TenantIdentity, NoVerifiedShopWithoutClientOrShopRecord) {
    EXPECT_EQ(verified_shop(nullptr, json::object{{"name", "Demo"}}), "");
}

}  // namespace
}  // namespace tessellor
