// The connect dialog's road against the fake service, its failures, and the
// identity checks of the activation.
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "tests/desktop/account_test_support.h"

namespace tessellor::testing {
namespace {

// Gets the expected text by running the same normaliser on the same bad input, so the table
// further down need not repeat its wording. If the shop is accepted nothing is thrown and the
// result is an empty string.
std::string normalizer_message(const std::string& shop) {
    try {
        _normalize_shop(shop);
    } catch (const ShopifyError& e) {
        return e.what();
    }
    return {};
}

// Signs in directly with the same wrong password the dialog case types and returns the text of the
// exception. The dialog is expected to keep exactly this text as hover text, while its status line
// shows a translated sentence.
std::string sign_in_refusal(const KestrovaBackend& client) {
    try {
        client.sign_in(FAKE_EMAIL, "wrong-password");
    } catch (const KestrovaBackendError& e) {
        return e.what();
    }
    return {};
}

// Drives the dialog the way a user does. continue_with returns as soon as Continue is pressed,
// while the attempt is still running, so every test pumps events afterwards until the window is
// connected or a status text appears.
class ConnectDialog : public AccountWindowTest {
protected:
    // Opens the dialog, fills it and presses Continue; returns the dialog.
    QDialog* continue_with(const std::string& email, const std::string& password, const std::string& shop) {
        _connect_shopify_secure_for_app(window());
        QDialog* d = dialog("connection.account_title");
        EXPECT_NE(d, nullptr);
        // EXPECT_NE records the failure but carries on, so this return keeps the typing below from
        // using a null dialog. An ASSERT cannot stand here, because the method returns a value.
        if (!d) return nullptr;
        type(d, "email", email);
        type(d, "password", password);
        type(d, "shop", shop);
        press(d, "continue");
        return d;
    }
    // Waits until the dialog shows text in its status line with its buttons enabled again.
    bool ends_with_status(const std::string& text) {
        // The dialog is looked up again on each round, since it may close in between. Requiring an
        // enabled Continue button tells the final status from a progress text shown while the
        // attempt is still running.
        return pump_until([&] {
            QDialog* d = dialog("connection.account_title");
            return d && status_of(d) == text && d->findChild<QPushButton*>("continue")->isEnabled();
        }, 5000);
    }
    std::size_t opened_count() {
        // The size is copied out under the lock, so callers compare plain numbers and hold nothing
        // while they pump events.
        std::lock_guard guard(opened_lock);
        return opened.size();
    }
};

TEST_F(ConnectDialog, ConnectsTheTypedShopUnderItsNormalDomainOnTheFirstConnect) {
    // The input is untidy on purpose: blanks and capitals around the address, and an admin page's
    // URL in place of a shop domain. Both have to be normalised for the sign-in and the membership
    // check to succeed.
    continue_with(" Ayse@Example.com ", FAKE_PASSWORD, "https://Demo-Store.myshopify.com/admin/products");
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000)) << status_of(dialog("connection.account_title"));
    ManagerApp& w = *app;
    EXPECT_EQ(w.shop_var.get(), FAKE_SHOP);
    // Looks at the first start request itself: the domain must already be normalised when it is
    // sent, not just when it is shown in the window.
    EXPECT_EQ(backend.fake.requests_to("/functions/v1/shopify-oauth-start").front().json_body().at("shop"), FAKE_SHOP);
    // On success the dialog closes by itself, whereas each failure in the cases below leaves it
    // open.
    EXPECT_EQ(dialog("connection.account_title"), nullptr);
    EXPECT_TRUE(saw_box(ui_text("connection.oauth_connected_message", {{"name", json::get_string(w.shop_info.get(), "name")}})));
    // The shop is written into the saved session as well. A window opened with such a session
    // connects that shop without the dialog, which the store switching test below relies on.
    EXPECT_EQ(json::get_string(load_account_session(), "shop"), FAKE_SHOP);
    // The account is named before the tenant's cache is, so the first
    // connect already loads that cache.
    EXPECT_EQ(w._account_user_id.get(), FAKE_USER_ID);
    // The counter is still 0 when no tenant cache was loaded, as the next test checks, so any
    // higher value means that a load was started.
    EXPECT_GT(w._cache_load_generation, 0);
}

TEST_F(ConnectDialog, AnOverviewWithoutAUserIdStillConnectsTheVerifiedShop) {
    {
        // The account is edited under the fake's lock, and the braces release it before the dialog
        // sends its first request.
        auto guard = backend.fake.lock();
        backend.fake.find_account(FAKE_EMAIL)->user_id = "";
    }
    continue_with(FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP);
    // The user id only names the account. The shop is verified through the membership, so a
    // missing id must not stop the connection.
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000)) << status_of(dialog("connection.account_title"));
    EXPECT_EQ(app->shop_var.get(), FAKE_SHOP);
    EXPECT_EQ(app->_account_user_id.get(), "");
    EXPECT_EQ(app->_cache_load_generation, 0);  // no account named: no tenant cache to load
}

TEST_F(ConnectDialog, EmptyPasswordUsesALiveSavedSessionOfTheSameAccountWithoutAnyTokenRequest) {
    save_signed_in_session();
    // Counted after the session is saved, so only a request made from here on can raise the
    // number.
    const int token_requests = backend.fake.count("/auth/v1/token");
    // The empty password is what selects the saved session, and it works only because the typed
    // address belongs to that session's account. The first case of the next test types another
    // address and is refused.
    continue_with(FAKE_EMAIL, "", FAKE_SHOP);
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000)) << status_of(dialog("connection.account_title"));
    EXPECT_EQ(backend.fake.count("/auth/v1/token"), token_requests);
}

TEST_F(ConnectDialog, FailuresShowInTheStatusLineAndLeaveTheDialogOpen) {
    // One row per failure: play sets how the fake's authorisation behaves, expected is the final
    // status text, and browser_opened tells whether the attempt got far enough to open the
    // authorisation address.
    struct Case {
        const char* name;
        OAuthPlaySettings play;
        std::string email;
        std::string password;
        std::string shop;
        std::string expected;
        bool browser_opened;
    };
    OAuthPlaySettings empty_state;
    empty_state.empty_state = true;
    OAuthPlaySettings plain_http;
    // An authorisation address that is not https must be refused before it is opened, so this row
    // expects no opened browser.
    plain_http.url_base = "http://127.0.0.1:9";
    OAuthPlaySettings expired;
    // The outcome comes in capitals and without an error code. The expected message carries
    // "expired", so the outcome is compared without regard to case and stands in for the missing
    // code.
    expired.outcome = "EXPIRED";
    OAuthPlaySettings denied;
    denied.outcome = "failed";
    // With an error code present, the message names that code and not the outcome "failed".
    denied.error_code = "access_denied";
    // The rows follow the attempt step by step: input, sign-in, start of the authorisation, its
    // address, its outcome. The first five fail before a browser opens, the last two after it.
    const std::vector<Case> cases = {
        {"no password, saved session of another account", {}, "baska@example.com", "", FAKE_SHOP,
         ui_text("connection.password_required"), false},
        {"invalid shop", {}, FAKE_EMAIL, FAKE_PASSWORD, "bad shop!", normalizer_message("bad shop!"), false},
        // Refused credentials read as a sentence; the service's own text is the line's hover text.
        {"wrong password", {}, FAKE_EMAIL, "wrong-password", FAKE_SHOP, ui_text("account.invalid_credentials"), false},
        {"start without state", empty_state, FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP,
         ui_text("connection.oauth_start_failed"), false},
        {"address not https", plain_http, FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP,
         ui_text("connection.oauth_url_unsafe"), false},
        {"expired in capitals", expired, FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP,
         ui_text("connection.oauth_failed", {{"code", "expired"}}), true},
        {"failed with a code", denied, FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP,
         ui_text("connection.oauth_failed", {{"code", "access_denied"}}), true},
    };
    // Without a saved session the first row would prove little: here a usable session exists, but
    // it belongs to another account than the typed address, so the password is still required.
    save_signed_in_session();
    for (const auto& c : cases) {
        // A failed attempt leaves its dialog open. If it stayed, the lookup by title could find
        // the previous case's dialog with its old status text.
        close_dialogs();
        // Each case configures the fake from its own copy of the settings, so a row with {} goes
        // back to the defaults and inherits nothing from the row before.
        oauth_play(backend.fake).configure([&] {
            OAuthPlaySettings s = c.play;
            s.auto_complete_ms = -1;
            return s;
        }());
        // The fake and the list of opened addresses live through the whole loop, so each case
        // compares against its own starting count. The expired row goes from 0 to 1, and the
        // denied row after it from 1 to 2.
        const std::size_t before = opened_count();
        const int token_requests = backend.fake.count("/auth/v1/token");
        continue_with(c.email, c.password, c.shop);
        EXPECT_TRUE(ends_with_status(c.expected)) << c.name << ": " << status_of(dialog("connection.account_title"));
        // name is a plain character pointer; wrapping it in a string compares the text and not the
        // addresses.
        if (std::string(c.name) == "wrong password") {
            QDialog* d = dialog("connection.account_title");
            ASSERT_NE(d, nullptr);
            // sign_in_refusal sends a sign-in of its own. That does not disturb the counts,
            // because the next case takes a new starting count.
            EXPECT_EQ(ss(d->findChild<QLabel*>("status")->toolTip()), sign_in_refusal(backend.client()));
        }
        // Comparing the two truth values checks both directions: a browser that should have opened
        // and one that should not.
        EXPECT_EQ(opened_count() > before, c.browser_opened) << c.name;
        // A missing password has to be refused before the service is asked, so not even a refresh
        // of the saved session may show up as a token request.
        if (c.password.empty()) {
            EXPECT_EQ(backend.fake.count("/auth/v1/token"), token_requests) << c.name;
        }
        EXPECT_FALSE(connected()) << c.name;
    }
}

// An authorisation that never completes ends at the deadline with the
// time-out text; the dialog stays open for another try.
TEST_F(ConnectDialog, AnAuthorisationThatNeverCompletesTimesOut) {
    OAuthPlaySettings pending;
    pending.outcome = "pending";
    pending.auto_complete_ms = -1;
    oauth_play(backend.fake).configure(pending);
    // Polls every 20 ms and gives up after 300 ms, which leaves room for about fifteen polls. The
    // check below asks for only two, so a slow machine still passes. The setter hands back the
    // timing it replaces.
    const OAuthPollTiming before = set_oauth_poll_timing({std::chrono::milliseconds(20), std::chrono::milliseconds(300)});
    continue_with(FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP);
    // The result is kept in a variable so that the old timing is restored before anything is
    // checked. The timing is not tied to a window, so a changed value would reach later tests.
    const bool timed_out = ends_with_status(ui_text("connection.oauth_timeout"));
    set_oauth_poll_timing(before);
    EXPECT_TRUE(timed_out) << status_of(dialog("connection.account_title"));
    EXPECT_GE(backend.fake.count("/functions/v1/shopify-oauth-status"), 2) << "it polled until the deadline";
    // The address is opened once, however many polls follow.
    EXPECT_EQ(opened_count(), 1u);
    EXPECT_FALSE(connected());
}

TEST_F(ConnectDialog, AShopListedTwiceAsActiveFailsTheMembershipCheck) {
    {
        auto guard = backend.fake.lock();
        auto* account = backend.fake.find_account(FAKE_EMAIL);
        // Puts the same active membership in the list twice. Exactly one match is required, so the
        // duplicate is refused and the first entry is not simply taken.
        account->memberships.push_back(account->memberships.front());
    }
    continue_with(FAKE_EMAIL, FAKE_PASSWORD, FAKE_SHOP);
    EXPECT_TRUE(ends_with_status(ui_text("Shopify mağazası Kestrova hesabı üyeliğiyle doğrulanamadı.")))
        << status_of(dialog("connection.account_title"));
    EXPECT_FALSE(connected());
}

TEST_F(ConnectDialog, ActivationChecksTheShopsIdentityAgainstTheMembership) {
    ManagerApp& w = window();
    // The activation is called directly, without the dialog, so each row can pair a reported shop
    // with a membership freely.
    const KestrovaAuthSession session = backend.sign_in();
    ShopMembership membership;
    membership.id = FAKE_SHOP_ID;
    membership.shop_domain = FAKE_SHOP;
    membership.shopify_shop_id = "gid://shopify/Shop/1";
    struct Case {
        const char* name;
        std::string reported_domain;
        std::string reported_id;
        std::string membership_shopify_id;
        std::string refusal;  // empty: activates
    };
    // A domain that cannot be read gets another refusal than one that is readable but different.
    // In the last row the membership stores no Shopify id, so there is nothing to compare and the
    // reported id ending in 9 is accepted.
    const std::vector<Case> cases = {
        {"domain in other letter case", "Demo-Store.MyShopify.com", "gid://shopify/Shop/1", "gid://shopify/Shop/1", ""},
        {"other domain", "other.myshopify.com", "gid://shopify/Shop/1", "gid://shopify/Shop/1",
         ui_text("GÜVENLİK BLOĞU: Shopify mağaza alan adı hesap üyeliğiyle eşleşmiyor.")},
        {"unreadable domain", "not a shop", "gid://shopify/Shop/1", "gid://shopify/Shop/1",
         ui_text("Shopify mağaza kimliği doğrulanamadı.")},
        {"other Shopify id", FAKE_SHOP, "gid://shopify/Shop/9", "gid://shopify/Shop/1",
         ui_text("GÜVENLİK BLOĞU: Shopify mağaza ID'si hesap üyeliğiyle eşleşmiyor.")},
        {"membership without Shopify id", FAKE_SHOP, "gid://shopify/Shop/9", "", ""},
    };
    for (const auto& c : cases) {
        // The first row activates the shop. Without this reset the window would still be connected
        // in the second row, and its check for a refused connection would fail.
        _clear_active_shop_for_app(w);
        membership.shopify_shop_id = c.membership_shopify_id;
        w._account_memberships = {{FAKE_SHOP, membership}};
        auto client = std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), session);
        const json::object shop{{"id", c.reported_id}, {"name", ""}, {"myshopifyDomain", c.reported_domain}};
        std::string refusal;
        // The two std::nullopt arguments are the expected sign-in and tenant generations; leaving
        // them out keeps the staleness check out of this test. The last argument receives the
        // refusal text, which stays empty when the shop is activated.
        const bool ok = _activate_secure_connection_for_app(w, FAKE_SHOP, {FAKE_SHOP_ID, c.membership_shopify_id},
                                                            nullptr, client, shop, true, false, std::nullopt,
                                                            std::nullopt, [&](const std::string& t) { refusal = t; });
        EXPECT_EQ(ok, c.refusal.empty()) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
        EXPECT_EQ(connected(), c.refusal.empty()) << c.name;
        if (ok) {
            EXPECT_EQ(json::get_string(w.shop_info.get(), "name"), "demo-store") << c.name;  // empty name: the handle
            // The window keeps the normalised domain, not the reported spelling: the first row's
            // "Demo-Store.MyShopify.com" is stored as FAKE_SHOP.
            EXPECT_EQ(json::get_string(w.shop_info.get(), "myshopifyDomain"), FAKE_SHOP) << c.name;
            EXPECT_EQ(w._active_shop_id.get(), FAKE_SHOP_ID) << c.name;
        }
    }
}

TEST_F(ConnectDialog, SwitchingToAnotherStoreIsGuardedAndResetsTheOldStoresState) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    const KestrovaAuthSession session = backend.sign_in();
    const json::object other{{"id", "gid://shopify/Shop/2"}, {"name", "İkinci"}, {"myshopifyDomain", "ikinci.myshopify.com"}};
    // Tries the switch with a new client each time. The membership's Shopify id is left empty, so
    // the id comparison plays no part, and no refusal callback is given, so messages arrive as
    // boxes.
    auto activate_other = [&] {
        auto client = std::make_shared<SecureBackendShopifyClient>("ikinci.myshopify.com", backend.client(), session);
        return _activate_secure_connection_for_app(w, "ikinci.myshopify.com", {"shop-2", ""}, nullptr, client, other,
                                                   true, false);
    };
    w.products = {std::make_shared<const json::object>(json::object{{"id", "gid://shopify/Product/1"}})};
    // A count above zero makes the switch ask before it discards changes. The single product above
    // serves as the mark of the old store's state.
    w.pending_change_count = [] { return std::size_t(3); };

    // A running operation blocks the switch outright. It has to be closed again below, or the next
    // attempt would stop at this guard and never reach the question.
    auto busy = _busy_progress_start_for_app(w, "Test", "Test");
    EXPECT_FALSE(activate_other());
    EXPECT_TRUE(saw_box(ui_text("Devam eden işlem tamamlanmadan mağaza değiştirilemez.")));
    _busy_progress_close_for_app(w, busy);

    boxes.answer(MessageBoxAnswer::no);
    // Taken before the question is answered. No must leave the value as it is, and Yes must raise
    // it by exactly one, so a switch counts as a single change of tenant.
    const auto tenant = w._tenant_generation.load();
    EXPECT_FALSE(activate_other());
    EXPECT_EQ(w.shop_var.get(), FAKE_SHOP);  // No keeps the old store and its state
    EXPECT_EQ(w.products.size(), 1u);
    EXPECT_EQ(w._tenant_generation.load(), tenant);

    boxes.answer(MessageBoxAnswer::yes);
    EXPECT_TRUE(activate_other());
    EXPECT_EQ(w.shop_var.get(), "ikinci.myshopify.com");
    EXPECT_TRUE(w.products.empty());
    EXPECT_EQ(w._tenant_generation.load(), tenant + 1);

    // The store already connected is activated again without guard or reset.
    const auto questions = boxes.boxes().size();
    w.products = {std::make_shared<const json::object>(json::object{{"id", "gid://shopify/Product/2"}})};
    EXPECT_TRUE(activate_other());
    EXPECT_EQ(boxes.boxes().size(), questions);
    EXPECT_EQ(w._tenant_generation.load(), tenant + 1);
}

}  // namespace
}  // namespace tessellor::testing
