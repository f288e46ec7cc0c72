// The whole road of one merchant: sign in, the only shop connects by itself,
// sync, restart with the saved session (automatic connection with the
// cached catalog), sign out, sign in again.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/page_builders.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/account_test_support.h"

#include <filesystem>

namespace tessellor::testing {
namespace {

// Takes one merchant through two program starts against a single fake backend, where each step
// rests on what the one before left behind: the sign-in saves the session, the sync fills the
// cache, and the restart needs both. The products come from this builder, which derives id, title
// and handle from n, so 1 gives an id ending in 1001 and the handle urun-1. The numbers of
// requests at the fake show what was read again and what came from the cache.
json::object product(int n) {
    const std::string id = "gid://shopify/Product/" + std::to_string(1000 + n);
    return json::object{{"id", id}, {"legacyResourceId", std::to_string(1000 + n)}, {"title", "Ürün " + std::to_string(n)},
                        {"handle", "urun-" + std::to_string(n)}, {"status", "ACTIVE"}, {"vendor", "Kestrova"},
                        {"productType", "Kupa"}, {"tags", json::array{"yeni"}}, {"totalInventory", 3},
                        {"createdAt", "2026-01-01T00:00:00Z"}, {"updatedAt", "2026-02-01T00:00:00Z"},
                        {"descriptionHtml", "<p>Kupa</p>"}, {"seo", json::object{{"title", nullptr}, {"description", nullptr}}},
                        {"category", nullptr}, {"variants", json::array{}}, {"media", json::array{}}};
}

class AccountJourney : public AccountWindowTest {};

TEST_F(AccountJourney, SignInConnectSyncRestartSignOutSignInAgain) {
    {
        // The lock covers the change to the fake's catalog and ends with the block, before a
        // window exists that could send requests.
        auto guard = backend.fake.lock();
        auto& catalog = backend.fake.catalog(FAKE_SHOP);
        for (int n = 1; n <= 3; ++n) catalog.products.push_back(product(n));
    }
    ManagerApp& first = window();
    EXPECT_EQ(first.account_status_var.get(), ui_text("account.status_signed_out"));

    sign_in_through_dialog();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(json::get_string(first.shop_info.get(), "myshopifyDomain"), FAKE_SHOP);
    EXPECT_EQ(first._account_user_id.get(), FAKE_USER_ID);
    EXPECT_EQ(first._active_shop_id.get(), FAKE_SHOP_ID);
    EXPECT_EQ(first.account_status_var.get(), ui_text("account.status_signed_in"));
    EXPECT_EQ(first.sidebar_profile_detail_var.get(), FAKE_EMAIL);

    _settings_sync_all_for_app(first);
    ASSERT_TRUE(pump_until([&] { return first.products.size() == 3; }, 8000));
    close_dialogs();

    // A new start finds the saved session, connects the saved shop and shows
    // the cached catalog without reading the products again.
    const int product_reads = backend.fake.count("/functions/v1/shopify-graphql-read");
    // From here on the test works with second; the references of the first start are not used
    // again.
    ManagerApp& second = restart();
    ASSERT_TRUE(pump_until([&] { return connected() && second.products.size() == 3; }, 5000));
    EXPECT_EQ(second.shop_var.get(), FAKE_SHOP);
    // Exactly one more read is allowed: a product read on top would mean that the catalog did not
    // come from the cache.
    EXPECT_EQ(backend.fake.count("/functions/v1/shopify-graphql-read"), product_reads + 1);  // the shop check only

    boxes.answer(MessageBoxAnswer::yes);
    _account_logout_for_app(second);
    // The local part of the sign-out is checked without pumping: session file, connection and
    // products must be gone when the call returns, whether or not the service has answered. Only
    // the request to the service is awaited.
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
    EXPECT_FALSE(connected());
    EXPECT_TRUE(second.products.empty());
    EXPECT_EQ(second.account_status_var.get(), ui_text("account.status_signed_out"));
    ASSERT_TRUE(pump_until([&] { return backend.fake.count("/auth/v1/logout") == 1; }));
    // The local scope ends just this session and leaves the account's sessions on other devices
    // alone.
    EXPECT_EQ(backend.fake.requests_to("/auth/v1/logout").front().query.at("scope"), "local");

    // Signing in again in the same window shows that the sign-out left no state behind that would
    // keep the shop from connecting.
    sign_in_through_dialog();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(json::get_string(second.shop_info.get(), "myshopifyDomain"), FAKE_SHOP);
}

}  // namespace
}  // namespace tessellor::testing
