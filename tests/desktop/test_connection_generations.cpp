// A result of an older generation is dropped in every case: the connect
// dialog closed while it waits, an auto-connect, a background refresh and a
// sign-in overtaken by a newer account step, a shop chosen on the account
// page overtaken by a change of shop, and an activation of an old tenant
// generation.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/desktop/account_test_support.h"

#include <QTreeWidget>

#include <thread>

namespace tessellor::testing {
namespace {

// Makes a running step out of date at a fixed point, not by chance timing: on_request plants an
// action that changes the generation while a chosen request is being answered. The tests then give
// the late result time to arrive and check that it left no trace.
class ConnectionGenerations : public AccountWindowTest {
protected:
    // Runs action (on the fake's thread) when a request to path arrives;
    // with operation, only for that GraphQL operation.
    void on_request(const std::string& path, std::function<void()> action, const std::string& operation = "") {
        // The hook is a copied function object and runs on the fake's thread, so the flag is
        // shared between the copies and atomic. It limits the action to the first matching
        // request.
        auto fired = std::make_shared<std::atomic<bool>>(false);
        backend.fake.set_request_hook([=](const LoggedRequest& request) {
            if (request.path != path || fired->load()) return;
            // The operation filter applies only to a body that holds a query. A request to the
            // same path without one passes the filter and triggers the action too.
            if (!operation.empty() && request.json_body().find("query") != request.json_body().end() &&
                graphql_operation_name(json::get_string(request.json_body(), "query")) != operation)
                return;
            // Set before the action runs, so a further matching request that arrives during it is
            // answered normally.
            fired->store(true);
            action();
        });
    }

    int reads_of_shop() { return backend.fake.count("/functions/v1/shopify-graphql-read"); }

    // The window as the fake's thread sees it: requests may arrive while it is
    // still being constructed.
    std::atomic<ManagerApp*> shared_window{nullptr};
    // A request can arrive before window() has returned and the test has stored the pointer. The
    // fake's thread then waits here, while the window thread stays free to finish the
    // construction.
    void advance_auth_generation_from_fake() {
        while (!shared_window.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _next_auth_generation_for_app(*shared_window.load());
    }
};

TEST_F(ConnectionGenerations, ClosingTheConnectDialogWhileWaitingDropsTheAttempt) {
    // The opened address is only recorded and not visited, so the dialog keeps waiting until the
    // test visits it by hand.
    visit_on_open = false;
    save_signed_in_session();
    ManagerApp& w = window();
    // Lets the background refresh name the account first, so that its requests are over before the
    // dialog starts its own.
    pump_until([&] { return !w._account_user_id.get().empty(); });
    _connect_shopify_secure_for_app(w);
    QDialog* d = dialog("connection.account_title");
    ASSERT_NE(d, nullptr);
    type(d, "password", FAKE_PASSWORD);
    type(d, "shop", FAKE_SHOP);
    press(d, "continue");
    ASSERT_TRUE(pump_until([&] { return status_of(dialog("connection.account_title")) == ui_text("connection.waiting_shopify"); }, 5000));
    // Taken while the dialog waits for the authorisation. A verifying read after this point could
    // only come from the attempt that is about to be dropped.
    const int reads_before = reads_of_shop();
    d->close();
    pump();
    std::string url;
    {
        // The address is copied under the lock and visited after the lock is released.
        std::lock_guard guard(opened_lock);
        ASSERT_EQ(opened.size(), 1u);
        url = opened.front();
    }
    visit_authorization_url(backend.fake, url);  // the user authorises after all
    // Counted after the authorisation has gone through, when a poll would find a completed result.
    // One more poll is allowed below, because it may already have been on its way when the dialog
    // closed.
    const int polls = backend.fake.count("/functions/v1/shopify-oauth-status");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pump();
    EXPECT_FALSE(connected());
    EXPECT_LE(backend.fake.count("/functions/v1/shopify-oauth-status"), polls + 1);  // polling stopped
    EXPECT_EQ(reads_of_shop(), reads_before);  // no verifying read, no activation
}

TEST_F(ConnectionGenerations, AnAutoConnectOvertakenBySignOutIsDroppedAndCanStartAgain) {
    save_signed_in_session(FAKE_SHOP);
    // Set before the window exists, because the saved shop makes the window connect by itself as
    // soon as it is built.
    on_request("/functions/v1/shopify-graphql-read", [this] { advance_auth_generation_from_fake(); }, "ManagerShopInfo");
    ManagerApp* w = &window();
    shared_window = w;
    // Waits for the marker of the running auto-connect to be cleared as well. A dropped result
    // must still clear it, or the same shop would count as in flight and the second attempt below
    // would not start.
    ASSERT_TRUE(pump_until([&] { return reads_of_shop() == 1 && w->_account_auto_connect_shop.empty(); }, 5000));
    pump();
    EXPECT_FALSE(connected());

    // The next overview connects the same shop.
    backend.fake.set_request_hook({});
    _refresh_account_ui_for_app(*w);
    EXPECT_TRUE(pump_until([&] { return connected(); }, 5000));
}

TEST_F(ConnectionGenerations, ABackgroundRefreshOvertakenByAnAccountStepIsDropped) {
    save_signed_in_session();
    on_request("/functions/v1/account-overview", [this] { advance_auth_generation_from_fake(); });
    ManagerApp* w = &window();
    shared_window = w;
    ASSERT_TRUE(pump_until([&] { return backend.fake.count("/functions/v1/account-overview") == 1; }));
    // A dropped result gives no signal to wait for, so the test allows it a fixed time to arrive
    // and then handles the pending events.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pump();
    EXPECT_TRUE(w->_account_user_id.get().empty());
    // The status still reads as checking: the late result writes neither the account nor an error.
    EXPECT_EQ(w->account_status_var.get(), ui_text("account.status_checking"));
    EXPECT_EQ(reads_of_shop(), 0);
}

TEST_F(ConnectionGenerations, ASignInOvertakenByANewerOneSavesNothing) {
    ManagerApp& w = window();
    // The window already exists here, so the action can use it directly and needs no waiting for
    // shared_window.
    on_request("/auth/v1/token", [&] { _next_auth_generation_for_app(w); });
    _account_sign_in_for_app(w);
    QDialog* d = dialog("account.sign_in");
    type(d, "email", FAKE_EMAIL);
    type(d, "password", FAKE_PASSWORD);
    press(d, "sign_in");
    ASSERT_TRUE(pump_until([&] { return backend.fake.count("/auth/v1/token") == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pump();
    // The service accepted the password, yet no session may be saved, since a newer account step
    // has taken over by then.
    EXPECT_TRUE(load_account_session().empty());
    EXPECT_EQ(backend.fake.count("/functions/v1/account-overview"), 0);
    // The dialog keeps its progress text, because a dropped result does not touch the dialog
    // either.
    EXPECT_EQ(status_of(dialog("account.sign_in")), ui_text("connection.signing_in"));
}

TEST_F(ConnectionGenerations, AShopChosenOnThePageIsDroppedWhenTheShopChangesMeanwhile) {
    {
        auto guard = backend.fake.lock();
        // The second shop needs a catalog entry of its own and a grant to the account; with two
        // shops and none saved, the choice is left to the user.
        backend.fake.add_shop("shop-2", "ikinci.myshopify.com");
        backend.fake.catalog("ikinci.myshopify.com").shop =
            json::object{{"id", "gid://shopify/Shop/2"}, {"name", "İkinci"}, {"myshopifyDomain", "ikinci.myshopify.com"}};
        backend.fake.grant(FAKE_EMAIL, "shop-2");
    }
    save_signed_in_session();
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return w.account_shops_tree->topLevelItemCount() == 2; }, 5000));
    EXPECT_FALSE(connected());  // two shops and none saved: nothing connects by itself
    // Here it is the tenant generation that moves on, not the sign-in one, as happens when the
    // shop changes while the chosen one is still being read.
    on_request("/functions/v1/shopify-graphql-read", [&] { _invalidate_tenant_generation_for_app(w); });
    w.account_shops_tree->setCurrentItem(w.account_shops_tree->topLevelItem(1));
    _account_use_selected_shop_for_app(w);
    ASSERT_TRUE(pump_until([&] { return reads_of_shop() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pump();
    EXPECT_FALSE(connected());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ConnectionGenerations, AnActivationOfAnOlderGenerationChangesNothing) {
    ManagerApp& w = window();
    const KestrovaAuthSession session = backend.sign_in();
    auto client = std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), session);
    const json::object shop{{"id", "gid://shopify/Shop/1"}, {"name", "Demo"}, {"myshopifyDomain", FAKE_SHOP}};
    const auto tenant = w._tenant_generation.load();
    // The call returns the new current generation, so auth - 1 below is exactly one step old: if
    // it returns 5, the activation is given 4.
    const auto auth = _next_auth_generation_for_app(w);
    EXPECT_FALSE(_activate_secure_connection_for_app(w, FAKE_SHOP, {"s", ""}, nullptr, client, shop, true, false,
                                                     auth - 1, std::nullopt));
    // Only the tenant generation is given here, and it was read before the account step above.
    // That this call is refused too means an account step also moves the tenant generation on.
    EXPECT_FALSE(_activate_secure_connection_for_app(w, FAKE_SHOP, {"s", ""}, nullptr, client, shop, true, false,
                                                     std::nullopt, tenant));
    EXPECT_FALSE(connected());
    EXPECT_TRUE(w.shop_var.get().empty());
}

TEST_F(ConnectionGenerations, AnAutoConnectOfAShopInFlightIsNotStartedTwice) {
    ManagerApp& w = window();
    const KestrovaAuthSession session = backend.sign_in();
    AccountOverview overview = backend.client().account_overview(session.access_token);
    _account_apply_overview_for_app(w, session, overview, false);
    _account_auto_connect_shop_for_app(w, session, overview, FAKE_SHOP);
    // Blanks and capitals must not make this look like another shop. The marker holds the
    // normalised domain, so the second call finds the shop in flight and returns; the single read
    // below proves it.
    _account_auto_connect_shop_for_app(w, session, overview, " Demo-Store.myshopify.com ");
    EXPECT_EQ(w._account_auto_connect_shop, FAKE_SHOP);
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(reads_of_shop(), 1);
    EXPECT_TRUE(w._account_auto_connect_shop.empty());
    EXPECT_TRUE(boxes.boxes().empty());  // silent
}

}  // namespace
}  // namespace tessellor::testing
