// Auth generations and the TenantContext of background loads.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Hosts under .invalid never resolve, so a request sent by mistake reaches no server. Each call
// makes a new object, which matters where contexts compare clients.
std::shared_ptr<SecureBackendShopifyClient> client_for(const std::string& shop) {
    return std::make_shared<SecureBackendShopifyClient>(shop, KestrovaBackend("https://kestrova.invalid", "k"),
                                                        KestrovaAuthSession{"a@b.c", "at", "rt", 0});
}

TEST(AuthGeneration, OnlyTheLatestGenerationOfTheWindowIsCurrent) {
    AccountTenantState window;
    AccountTenantState other;
    EXPECT_TRUE(_auth_generation_is_current_for_app(window, _current_auth_generation())) << "no generation started yet";
    const std::int64_t first = _next_auth_generation_for_app(window);
    EXPECT_EQ(first, _current_auth_generation());
    // Starting an auth generation also raises the window's own tenant generation, here from 0 to
    // 1.
    EXPECT_EQ(window._tenant_generation.load(), 1);
    EXPECT_TRUE(_auth_generation_is_current_for_app(window, first));
    const std::int64_t second = _next_auth_generation_for_app(window);
    EXPECT_EQ(second, first + 1);
    EXPECT_FALSE(_auth_generation_is_current_for_app(window, first));
    EXPECT_TRUE(_auth_generation_is_current_for_app(window, second));
    // The counter moved for another window: this window's generation is no longer live.
    _next_auth_generation_for_app(other);
    // A generation is live only while it is both the window's latest and the shared counter's
    // present value. Here second is still the window's latest but the counter has passed it; on
    // the next line the counter's value is right but belongs to the other window.
    EXPECT_FALSE(_auth_generation_is_current_for_app(window, second));
    EXPECT_FALSE(_auth_generation_is_current_for_app(window, _current_auth_generation()));
    // The two generations started for this window brought its count to 2, so this call returns 3.
    // The one started for the other window did not add to it.
    EXPECT_EQ(_invalidate_tenant_generation_for_app(window), 3);
}

TEST(TenantContextTest, EveryChangeOfTenantMakesACapturedContextStale) {
    AccountTenantState window;
    window._account_user_id = "u1";
    window._active_shop_id = "s1";
    // Kept in a variable so that the undo steps can put back this same object instead of an equal
    // new one.
    const auto shop = client_for("Demo-Store");
    window.client = shop;
    const TenantContext captured = _tenant_context_for_app(window);
    // The context holds the normalized domain: lower case, with the myshopify.com suffix added.
    EXPECT_EQ(captured.shop_domain, "demo-store.myshopify.com");
    EXPECT_TRUE(_tenant_context_is_current_for_app(window, captured));
    EXPECT_FALSE(_tenant_context_is_current_for_app(window, std::nullopt));

    // One way for the tenant to change, and how to take it back. The shop switch has no undo
    // because its step raises a generation count.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"shop switch", [&] { _invalidate_tenant_generation_for_app(window); }, nullptr},
        {"user", [&] { window._account_user_id = "u2"; }, [&] { window._account_user_id = "u1"; }},
        {"service shop id", [&] { window._active_shop_id = "s2"; }, [&] { window._active_shop_id = "s1"; }},
        {"client", [&] { window.client = client_for("other-store"); }, [&] { window.client = shop; }},
        {"no client", [&] { window.client = nullptr; }, [&] { window.client = shop; }},
    };
    for (const Case& c : cases) {
        // Captured afresh in each round: the first case raises the generation for good, so the
        // context taken before the loop would be stale in all later rounds and prove nothing.
        const TenantContext before = _tenant_context_for_app(window);
        c.change();
        EXPECT_FALSE(_tenant_context_is_current_for_app(window, before)) << c.name;
        // An empty std::function tests as false; calling it would throw std::bad_function_call.
        if (c.undo) c.undo();
    }
    // With its own client given, a caller compares generation, user and shop id only.
    const TenantContext own = _tenant_context_for_app(window, shop.get());
    // Replacing the window's client has no effect here, because the capture and the check both
    // receive shop.get(). The local shared_ptr keeps that raw pointer valid.
    window.client = client_for("other-store");
    EXPECT_TRUE(_tenant_context_is_current_for_app(window, own, shop.get()));
    _invalidate_tenant_generation_for_app(window);
    EXPECT_FALSE(_tenant_context_is_current_for_app(window, own, shop.get()));

    // Capturing without a client is allowed and leaves the domain empty.
    window.client = nullptr;
    EXPECT_EQ(_tenant_context_for_app(window).shop_domain, "");
}

TEST(EnsureClient, WithoutAClientTheUserIsAskedToSignIn) {
    // The expected message is Turkish, so the language has to be set before ensure_client builds
    // its error.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    AccountTenantState window;
    try {
        window.ensure_client();
        // Without this line the test would pass when nothing is thrown.
        ADD_FAILURE();
    } catch (const ShopifyError& e) {
        EXPECT_EQ(std::string(e.what()), "Önce Kestrova hesabınızla giriş yapıp bir Shopify mağazası bağlayın.");
    }
    window.client = client_for("demo-store");
    EXPECT_EQ(window.ensure_client()->shop(), "demo-store.myshopify.com");
}

}  // namespace
}  // namespace tessellor
