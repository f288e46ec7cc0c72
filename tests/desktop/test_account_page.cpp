// The account page: applying overviews, the automatic shop choice, the
// background refresh and its failures, and the sign-out.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "tests/desktop/account_test_support.h"

#include <QTreeWidget>

#include <filesystem>
#include <thread>

namespace tessellor::testing {
namespace {

// The role is fixed to "owner" and the display name stays unset, so a test that needs another name
// sets it on the returned value.
ShopMembership listed(const std::string& domain, const std::string& status, const std::string& id) {
    ShopMembership m;
    m.id = id;
    m.shop_domain = domain;
    m.status = status;
    m.role = "owner";
    return m;
}

class AccountPage : public AccountWindowTest {
protected:
    // Copies the visible text of the first four columns, which hold name, domain, role and status
    // in that order. It reads through app, so window() must have been called first. The copy lets
    // a test compare the rows before and after a second overview.
    std::vector<std::vector<std::string>> rows() {
        std::vector<std::vector<std::string>> out;
        QTreeWidget* tree = app->account_shops_tree;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            std::vector<std::string> row;
            for (int c = 0; c < 4; ++c) row.push_back(ss(tree->topLevelItem(i)->text(c)));
            out.push_back(row);
        }
        return out;
    }
    // Counts requests to the shop read path. A count of 0 shows that a refused choice stopped
    // before asking the backend about the shop.
    int shop_reads() { return backend.fake.count("/functions/v1/shopify-graphql-read"); }
};

TEST_F(AccountPage, AnOverviewListsEveryShopAndAuthorisesTheActiveOnes) {
    ManagerApp& w = window();
    i18n::configure(app_paths().LOCALES_DIR, "tr");  // role codes show through the shipped packs
    AccountOverview o;
    o.email = "Ayse@Example.com";
    o.user_id = " u1 ";
    // One shop for each kind of status. Active and blank ones are authorised, the disabled one is
    // only listed, which gives 2 memberships but 3 rows below.
    o.shops = {listed("a.myshopify.com", "active", "sa"), listed("b.myshopify.com", "", "sb"),
               listed("c.myshopify.com", "disabled", "sc")};
    o.shops[0].display_name = "Mağaza A";
    // The overview is applied directly with an empty session, so the expectations depend only on
    // the values set above and can be checked without pumping events.
    _account_apply_overview_for_app(w, KestrovaAuthSession{}, o, false);
    EXPECT_EQ(w._account_user_id.get(), "u1");
    EXPECT_EQ(w._account_memberships.size(), 2u);
    EXPECT_EQ(w.account_email_var.get(), "ayse@example.com");
    EXPECT_EQ(w.account_shop_count_var.get(), "3");  // shop_count 0: the listed shops
    EXPECT_EQ(w.account_active_shop_var.get(), ui_text("account.no_active_shop"));
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Mağaza A", "a.myshopify.com", "Sahip", "Etkin"}));
    // Without a display name the row falls back to the domain up to its first dot, so
    // "b.myshopify.com" shows as "b".
    EXPECT_EQ(shown[1][0], "b");
    EXPECT_EQ(shown[1][3], ui_text("account.shop_inactive"));  // no status: authorised, but shown as not exactly active
    EXPECT_EQ(shown[2][3], ui_text("account.shop_inactive"));
    // isVisibleTo asks whether the button would show if its parent did, so the check works even
    // when the page itself is not on screen.
    EXPECT_TRUE(w.account_logout_btn->isVisibleTo(w.account_logout_btn->parentWidget()));
    EXPECT_FALSE(w.account_sign_in_btn->isVisibleTo(w.account_sign_in_btn->parentWidget()));

    // A domain listed again keeps one row; an authorised entry takes it over.
    o.shops.push_back(listed("A.myshopify.com", "disabled", "sa-old"));
    // Domains are matched without regard to case or surrounding spaces. The disabled
    // "A.myshopify.com" must not displace the active first row, while the active "
    // C.myshopify.com" replaces the disabled entry and keeps its third place.
    o.shops.push_back(listed(" C.myshopify.com", "active", "sc-new"));
    _account_apply_overview_for_app(w, KestrovaAuthSession{}, o, false);
    const auto relisted = rows();
    ASSERT_EQ(relisted.size(), 3u);
    EXPECT_EQ(relisted[0], shown[0]);
    EXPECT_EQ(relisted[2][3], ui_text("account.shop_active"));
    // The row's stored data keeps the domain as the overview gave it, leading space included. That
    // proves the row now belongs to the new entry and not to the old disabled one.
    EXPECT_EQ(ss(w.account_shops_tree->topLevelItem(2)->data(0, Qt::UserRole).toString()), " C.myshopify.com");
    // The shops a and b were authorised before, and the new entry for c makes three.
    EXPECT_EQ(w._account_memberships.size(), 3u);

    // An overview without a user id must throw, and it must do so before any field is written, or
    // the page would mix two accounts.
    o.user_id = "";
    EXPECT_THROW(_account_apply_overview_for_app(w, KestrovaAuthSession{}, o, false), std::exception);
    EXPECT_EQ(w._account_user_id.get(), "u1");  // refused before anything changed
}

TEST_F(AccountPage, ASavedShopNoLongerAuthorisedIsForgottenAndTheOnlyShopConnects) {
    // The saved shop is not among the account's memberships. The page has to drop it and then
    // connect the one shop the account does have.
    save_signed_in_session("gone.myshopify.com");
    // Opening the window is enough to start the refresh and the automatic choice, so the test
    // makes no further call and only waits for the result.
    window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(app->shop_var.get(), FAKE_SHOP);
    // The new choice must also reach the saved session, otherwise the next start would read the
    // old domain again.
    EXPECT_EQ(json::get_string(load_account_session(), "shop"), FAKE_SHOP);
    EXPECT_EQ(app->account_shops_tree->currentItem()->text(1), qs(FAKE_SHOP));
}

TEST_F(AccountPage, AConnectedShopMissingFromANewOverviewIsDisconnected) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    {
        // The lock covers only the change to the membership and ends with this block, before the
        // refresh asks the backend for it.
        auto guard = backend.fake.lock();
        backend.fake.find_account(FAKE_EMAIL)->memberships.front().status = "disabled";
    }
    _refresh_account_ui_for_app(w);
    ASSERT_TRUE(pump_until([&] { return !connected(); }, 5000));
    // The disabled shop was the only one, so no authorised membership is left to connect to.
    EXPECT_TRUE(w._account_memberships.empty());
    // The saved shop is cleared along with the connection, so the file does not go on naming a
    // shop the account may no longer use.
    EXPECT_EQ(json::get_string(load_account_session(), "shop"), "");
}

// A failed automatic connection leaves a note in the status line and the
// account signed in without a store; its mark is cleared, so the next refresh
// tries that shop again.
TEST_F(AccountPage, AFailedAutoConnectIsNotedAndTheNextRefreshTriesAgain) {
    save_signed_in_session(FAKE_SHOP);
    // This reply is queued before the window exists because the automatic connection starts with
    // it. The HTTP status is 200, so the failure is visible only in the GraphQL errors list.
    backend.reply_next("/functions/v1/shopify-graphql-read", 200,
                       R"({"errors": [{"message": "Access denied"}], "data": null})");
    ManagerApp& w = window();
    // The expected note is built in two steps: the GraphQL message is translated first and then
    // placed in {error} of the outer text.
    const std::string note =
        ui_text("Mağaza otomatik seçilemedi: {error}", {{"error", ui_text("GraphQL hatası: Access denied")}});
    ASSERT_TRUE(pump_until([&] { return w.activity_status_var.get() == note; }, 5000)) << w.activity_status_var.get();
    EXPECT_FALSE(connected());
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_in"));
    EXPECT_EQ(w.account_active_shop_var.get(), ui_text("account.no_active_shop"));
    EXPECT_TRUE(w._account_auto_connect_shop.empty());

    // The prepared reply was used up by the first attempt, so this refresh gets the ordinary
    // answer and can connect.
    _refresh_account_ui_for_app(w);
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(w.shop_var.get(), FAKE_SHOP);
}

TEST_F(AccountPage, RefreshWithoutASavedAccountSendsNothing) {
    ManagerApp& w = window();
    // Errors are asked to be shown here, yet no box may appear: having no saved account is a
    // normal state, not a failure.
    _refresh_account_ui_for_app(w, true);
    pump();
    EXPECT_EQ(backend.fake.count("/functions/v1/account-overview"), 0);
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_out"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(AccountPage, OnlyAnAuthenticationFailureSignsOutAPassingOneKeepsTheStore) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));

    FaultRule unavailable;
    unavailable.path = "/functions/v1/account-overview";
    unavailable.status = 503;
    unavailable.body = R"({"message":"upstream unavailable"})";
    backend.fake.add_fault(unavailable);
    // Opening the window has already requested the overview, so the test compares with this count
    // instead of a fixed number.
    const int before = backend.fake.count("/functions/v1/account-overview");
    _refresh_account_ui_for_app(w, true);
    ASSERT_TRUE(pump_until([&] { return !boxes.boxes().empty(); }, 5000));
    // Exactly one more request means that a 503 is reported at once and not retried.
    EXPECT_EQ(backend.fake.count("/functions/v1/account-overview"), before + 1);
    // A server failure says nothing about the account's rights, so the store, the user id and the
    // signed-in status must all survive it.
    EXPECT_TRUE(connected());
    EXPECT_EQ(w._active_shop_id.get(), FAKE_SHOP_ID);
    EXPECT_EQ(w._account_user_id.get(), FAKE_USER_ID);
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_in"));

    // Copying the earlier rule keeps the same path; only the status, the body and the number of
    // repeats differ.
    FaultRule refused = unavailable;
    refused.status = 401;
    refused.body = R"({"msg":"invalid JWT"})";
    refused.times = -1;  // refused again after the one renewal a 401 earns
    backend.fake.add_fault(refused);
    _refresh_account_ui_for_app(w);
    // An emptied user id marks the finished sign-out, which happens in the background after the
    // renewed request is refused as well.
    ASSERT_TRUE(pump_until([&] { return w._account_user_id.get().empty(); }, 5000));
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_out"));
    EXPECT_EQ(boxes.boxes().size(), 1u);  // silent without show_error
}

TEST_F(AccountPage, LogoutIsRefusedWhileABusyOperationRuns) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    // The operation is started by hand with no work behind it, which keeps the busy state in place
    // for as long as the test needs it.
    auto control = _busy_progress_start_for_app(w, "Test", "Test");
    _account_logout_for_app(w);
    EXPECT_TRUE(saw_box(ui_text("Devam eden işlem tamamlanmadan hesaptan çıkış yapılamaz.")));
    EXPECT_TRUE(connected());
    // The refusal must come before the session file is touched, or the window would stay connected
    // to an account that is no longer saved.
    EXPECT_TRUE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
    // Ends the operation so that it is not still marked as running when the window is torn down.
    _busy_progress_close_for_app(w, control);
}

TEST_F(AccountPage, LogoutWithoutATokenSendsNoRevokeAndAFailedRevokeStillSignsOut) {
    // Only the email is set, so there is no token the server could revoke and the sign-out has to
    // stay local.
    KestrovaAuthSession tokenless;
    tokenless.email = FAKE_EMAIL;
    save_account_session(tokenless);
    ManagerApp& w = window();
    pump();
    _account_logout_for_app(w);
    pump();
    EXPECT_EQ(backend.fake.count("/auth/v1/logout"), 0);
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));

    // The session is saved while the window is already open and no refresh follows, so the
    // sign-out has to work from the saved session.
    save_signed_in_session();
    FaultRule broken;
    broken.path = "/auth/v1/logout";
    broken.status = 500;
    backend.fake.add_fault(broken);
    _account_logout_for_app(w);
    ASSERT_TRUE(pump_until([&] { return backend.fake.count("/auth/v1/logout") == 1; }));
    // The revoke was answered with 500, but the local session must go anyway: a server failure
    // cannot keep the user signed in on this machine.
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_out"));
}

TEST_F(AccountPage, AShopChosenOnThePageConnectsAfterItsGuards) {
    i18n::configure(app_paths().LOCALES_DIR, "tr");  // role codes show through the shipped packs
    {
        // The second shop is added before the window opens, so the first overview already lists
        // two shops and the automatic choice has no single candidate.
        auto guard = backend.fake.lock();
        FakeShop& second = backend.fake.add_shop("shop-2", "ikinci.myshopify.com");
        second.display_name = "İkinci";
        backend.fake.grant(FAKE_EMAIL, "shop-2", "admin");
    }
    save_signed_in_session();
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return w.account_shops_tree->topLevelItemCount() == 2; }, 5000));
    EXPECT_FALSE(connected());  // two shops and none saved: nothing connects by itself

    // First guard: with nothing selected the page asks for a shop and goes no further.
    w.account_shops_tree->clearSelection();
    _account_use_selected_shop_for_app(w);
    EXPECT_TRUE(saw_box(ui_text("account.select_shop")));

    w.account_shops_tree->setCurrentItem(w.account_shops_tree->topLevelItem(1));
    // Second guard: a valid row is selected now, so the running operation is the only reason left
    // to refuse.
    auto busy = _busy_progress_start_for_app(w, "Test", "Test");
    _account_use_selected_shop_for_app(w);
    EXPECT_TRUE(saw_box(ui_text("Devam eden işlem tamamlanmadan mağaza değiştirilemez.")));
    _busy_progress_close_for_app(w, busy);
    pump();
    // Neither refused attempt may have read from a shop, even after the waiting events have run.
    EXPECT_EQ(shop_reads(), 0);

    // Taken after the refusals, so the later increase comes from the real switch. The test asks
    // only for a larger value, not for a fixed step.
    const auto tenant = w._tenant_generation.load();
    _account_use_selected_shop_for_app(w);
    // This text is set during the call itself, before any event is pumped, so the user sees the
    // change at once.
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.connecting_shop"));
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(w.shop_var.get(), "ikinci.myshopify.com");
    EXPECT_EQ(w._active_shop_id.get(), "shop-2");
    EXPECT_GT(w._tenant_generation.load(), tenant);
    EXPECT_EQ(json::get_string(load_account_session(), "shop"), "ikinci.myshopify.com");
    // The message names the shop by the first part of its domain, "ikinci", not by its display
    // name "İkinci".
    EXPECT_TRUE(saw_box(ui_text("connection.oauth_connected_message", {{"name", "ikinci"}})));
    // The role can arrive later than the connection, so it gets a wait of its own.
    EXPECT_TRUE(pump_until([&] { return w.account_role_var.get() == ui_text("account.role.admin"); }, 5000))
        << w.account_role_var.get();

    // Back to the first shop with pending changes, answered No: the second
    // store stays and the page no longer says it is connecting.
    w.pending_change_count = [] { return std::size_t(2); };
    // The answer is set before the switch starts, so it is ready when the question opens.
    boxes.answer(MessageBoxAnswer::no);
    w.account_shops_tree->setCurrentItem(w.account_shops_tree->topLevelItem(0));
    _account_use_selected_shop_for_app(w);
    // connected() stays true throughout because the second store is kept, so the end of the
    // attempt is recognised by the status text.
    ASSERT_TRUE(pump_until([&] { return w.account_status_var.get() != ui_text("account.connecting_shop"); }, 5000));
    EXPECT_TRUE(saw_box(ui_text("store.switch.pending_warning", {{"count", "2"}})));
    EXPECT_EQ(w.shop_var.get(), "ikinci.myshopify.com");
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_in"));
}

TEST_F(AccountPage, TheConnectDialogNeedsAnHttpsServiceAddress) {
    // The address must be set before the settings are reloaded and the window is built, as both
    // steps come ahead of the check under test.
    setenv("TESSELLOR_BACKEND_URL", "http://127.0.0.1:9", 1);
    reload_settings_for_tests();
    ManagerApp& w = window();
    _connect_shopify_secure_for_app(w);
    // The environment belongs to the whole process, so the address is taken back and the settings
    // reloaded before the results are checked.
    unsetenv("TESSELLOR_BACKEND_URL");
    reload_settings_for_tests();
    EXPECT_TRUE(saw_box(ui_text("connection.backend_https_required")));
    // The refusal replaces the dialog; it must not open behind the message box.
    EXPECT_EQ(dialog("connection.account_title"), nullptr);
}

TEST_F(AccountPage, ARefreshWithoutAnHttpsAccountServiceShowsWhy) {
    save_signed_in_session(FAKE_SHOP);
    setenv("KESTROVA_SUPABASE_URL", "http://127.0.0.1:9", 1);
    reload_settings_for_tests();
    ManagerApp& w = window();
    // A session is saved here, so the refresh gets past the signed-out case and fails on the
    // address instead.
    _refresh_account_ui_for_app(w, true);
    ASSERT_TRUE(pump_until([&] { return !boxes.boxes().empty(); }, 5000));
    EXPECT_TRUE(saw_box("HTTPS"));
    // Asking the user to sign in would hide the real cause, so only the message about HTTPS is
    // accepted.
    EXPECT_FALSE(saw_box(ui_text("account.signin_required")));
    EXPECT_EQ(w.account_status_var.get(), ui_text("account.status_signed_out"));
}

}  // namespace
}  // namespace tessellor::testing
