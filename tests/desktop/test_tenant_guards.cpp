/*
 * Checks which state of the app counts as a tenant and what the guard functions return in each
 * case. A connected client with user and shop ids is not enough: until shop_info holds a shop, the
 * shop name is empty, there is no local store, the backup folder throws, and a change is refused
 * with a warning and a move to the account page. Separately, the account client is built from an
 * environment setting and kept once building it has succeeded.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessellor {
namespace {

// What the client made for "Demo-Store" is expected to yield: lower case, with the Shopify domain
// added.
constexpr const char* SHOP = "demo-store.myshopify.com";
constexpr int ACCOUNT_PAGE = 8;

class TenantGuardsTest : public ::testing::Test {
protected:
    void connect_client() {
        app.client = std::make_shared<SecureBackendShopifyClient>(
            "Demo-Store", KestrovaBackend("https://127.0.0.1:1", "key"), KestrovaAuthSession{});
        // The spaces are deliberate: the tests below expect the namespace and key made from plain
        // "u1".
        app._account_user_id = std::string(" u1 ");
        app._active_shop_id = std::string("s1");
    }

    testing::TempDataDir data;
    ManagerApp app;
};

TEST_F(TenantGuardsTest, AClientWithoutTheVerificationReadIsNoTenant) {
    connect_client();
    testing::BoxRecorder boxes;
    EXPECT_EQ(_authenticated_shop_for_app(app), "");
    EXPECT_EQ(_local_store_for_app(app), nullptr);
    EXPECT_THROW(_shop_backup_dir_for_app(app), ShopifyError);

    // Starts away from the account page, so reaching it proves the guard changed the tab.
    app.tabs->setCurrentIndex(0);
    EXPECT_FALSE(_require_verified_shop_for_change(app));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::warning);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("connection.secure_title"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("connection.change_requires_shop"));
    EXPECT_TRUE(testing::pump_until([&] { return app.tabs->currentIndex() == ACCOUNT_PAGE; }));
}

TEST_F(TenantGuardsTest, AVerifiedShopGivesTheTenantsStoreAndFolder) {
    connect_client();
    app.shop_info = json::object{{"id", "gid://shopify/Shop/1"}, {"name", "Demo"}};
    testing::BoxRecorder boxes;
    EXPECT_EQ(_authenticated_shop_for_app(app), SHOP);
    EXPECT_TRUE(_require_verified_shop_for_change(app));
    EXPECT_TRUE(boxes.boxes().empty());
    const auto store = _local_store_for_app(app);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->shop(), tenant_namespace("u1", "s1", SHOP));
    EXPECT_NE(_local_store_for_app(app), store);  // a new store object each call
    EXPECT_EQ(_shop_backup_dir_for_app(app).filename(), tenant_key("u1", "s1", SHOP));

    // A shop id of blanks counts as no id, even while shop_info still holds the shop.
    app._active_shop_id = std::string("  ");
    EXPECT_EQ(_local_store_for_app(app), nullptr);
}

TEST_F(TenantGuardsTest, TheAccountClientIsKeptOnlyOnceBuilt) {
    const char* previous = std::getenv("KESTROVA_SUPABASE_URL");
    // Copied at once, because a later setenv may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    ::setenv("KESTROVA_SUPABASE_URL", "http://kestrova.example", 1);
    reload_settings_for_tests();
    EXPECT_ANY_THROW(_kestrova_backend_for_app(app));
    EXPECT_ANY_THROW(_kestrova_backend_for_app(app));
    // A refused address leaves the slot empty, so the next call builds again instead of returning
    // a broken client.
    EXPECT_FALSE(app._kestrova_backend.get().has_value());

    ::setenv("KESTROVA_SUPABASE_URL", "https://kestrova.example/", 1);
    reload_settings_for_tests();
    EXPECT_EQ(_kestrova_backend_for_app(app).project_url(), "https://kestrova.example");
    ::setenv("KESTROVA_SUPABASE_URL", "https://other.example", 1);
    reload_settings_for_tests();
    EXPECT_EQ(_kestrova_backend_for_app(app).project_url(), "https://kestrova.example");  // the kept one
    if (previous) ::setenv("KESTROVA_SUPABASE_URL", saved.c_str(), 1);
    else ::unsetenv("KESTROVA_SUPABASE_URL");
    reload_settings_for_tests();
}

}  // namespace
}  // namespace tessellor
