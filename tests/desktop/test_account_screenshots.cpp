// Renders the account page of a signed-in account with two shops, one of
// them connected, and the account dialogs to PNG files in build/screenshots/,
// so they can be looked at.
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/account/account_session.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/store/dialog_kit.h"
#include "tests/desktop/account_test_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace tessellor::testing {
namespace {

void save(QWidget* widget, const std::string& name) { save_screenshot(widget, name); }

class AccountScreenshots : public AccountWindowTest {
protected:
    // A new window in the language. The earlier window goes first: it saves
    // its preferences when it closes, which would put its own language back.
    ManagerApp& window_in(const char* language) {
        close_dialogs();
        app.reset();
        pump();
        i18n::configure(app_paths().LOCALES_DIR, language);
        save_store_profile(json::object{{"language", language}});
        return window();
    }
};

TEST_F(AccountScreenshots, SignedInPageAndTheDialogs) {
    {
        auto guard = backend.fake.lock();
        FakeShop& second = backend.fake.add_shop("shop-2", "eski-magaza.myshopify.com");
        second.display_name = "Eski Mağaza";
        backend.fake.grant(FAKE_EMAIL, "shop-2", "staff", "disabled");
    }
    save_signed_in_session(FAKE_SHOP);
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp& w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w._select_nav(6);
    ASSERT_TRUE(pump_until([&] { return connected() && w.account_shops_tree->topLevelItemCount() == 2; }, 5000));
    pump();
    EXPECT_EQ(w.tabs->currentIndex(), 8);
    save(&w, "account_page_signed_in");

    const std::pair<std::function<void()>, const char*> dialogs[] = {
        {[&] { _connect_shopify_secure_for_app(w); }, "connection.account_title"},
        {[&] { _account_sign_in_for_app(w); }, "account.sign_in"},
        {[&] { _account_sign_up_for_app(w, FAKE_EMAIL); }, "account.sign_up"},
        {[&] { _account_change_password_for_app(w); }, "account.change_password"},
    };
    for (const auto& [open, key] : dialogs) {
        open();
        QDialog* d = dialog(key);
        ASSERT_NE(d, nullptr) << key;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        // A typed password shows as bullets.
        for (auto* entry : d->findChildren<QLineEdit*>()) {
            if (entry->echoMode() == QLineEdit::Password) entry->setText("gizli-parola");
        }
        save(d, std::string("dialog_") + key);
        close_dialogs();
    }
}

// The signed-in page with its two shops at the smallest window, the first
// size and a full screen, in both languages.
TEST_F(AccountScreenshots, SignedInPageAtThreeSizesInBothLanguages) {
    {
        auto guard = backend.fake.lock();
        FakeShop& second = backend.fake.add_shop("shop-2", "eski-magaza.myshopify.com");
        second.display_name = "Eski Mağaza";
        backend.fake.grant(FAKE_EMAIL, "shop-2", "staff", "disabled");
    }
    save_signed_in_session(FAKE_SHOP);
    for (const char* language : {"tr", "en"}) {
        ManagerApp& w = window_in(language);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w._select_nav(6);
        ASSERT_TRUE(pump_until([&] { return connected() && w.account_shops_tree->topLevelItemCount() == 2; }, 5000));
        for (const auto& [width, height] : {std::pair{1180, 760}, std::pair{1440, 900}, std::pair{1920, 1080}}) {
            w.resize(width, height);
            pump();
            save(&w, std::string("size_") + language + "_" + std::to_string(width) + "x" + std::to_string(height) +
                         "_account_signed_in");
        }
    }
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

// The signed-out page and every account dialog in both languages, each
// dialog also with a long failure in its status line, so a wrapped or
// clipped text shows.
TEST_F(AccountScreenshots, SignedOutPageAndTheDialogsInBothLanguages) {
    for (const char* language : {"tr", "en"}) {
        forget_account_session();
        ManagerApp& w = window_in(language);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w._select_nav(6);
        pump();
        save(&w, std::string(language) + "_account_page_signed_out");

        save_signed_in_session(FAKE_SHOP);
        const std::pair<std::function<void()>, const char*> dialogs[] = {
            {[&] { _connect_shopify_secure_for_app(w); }, "connection.account_title"},
            {[&] { _account_sign_in_for_app(w); }, "account.sign_in"},
            {[&] { _account_sign_up_for_app(w, FAKE_EMAIL); }, "account.sign_up"},
            {[&] { _account_change_password_for_app(w); }, "account.change_password"},
        };
        for (const auto& [open, key] : dialogs) {
            open();
            QDialog* d = dialog(key);
            ASSERT_NE(d, nullptr) << key;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
            save(d, std::string(language) + "_dialog_" + key);
            show_failure_in_status(d->findChild<QLabel*>("status"),
                                   "Kestrova backend HTTP 422: Password should contain at least one character of "
                                   "each: abcdefghijklmnopqrstuvwxyz, ABCDEFGHIJKLMNOPQRSTUVWXYZ, 0123456789");
            pump();
            save(d, std::string(language) + "_dialog_" + key + "_failure");
            close_dialogs();
        }
    }
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor::testing
