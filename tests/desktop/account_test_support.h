#pragma once
// A main window wired to a running fake account service: the service's
// address and CA in the environment, the authorisation address requested in
// place of a browser, fast authorisation polling and recorded message boxes.

#include "catalog_core/account/account_session.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/constants.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_dialogs.h"
#include "desktop/store/store_connection.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/fake_oauth_play.h"
#include "tests/support/temp_data_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessellor::testing {

class AccountWindowTest : public ::testing::Test {
protected:
    TempDataDir data;
    FakeBackendFixture backend;
    BoxRecorder boxes;
    std::unique_ptr<ManagerApp> app;

    std::mutex opened_lock;
    std::vector<std::string> opened;  // addresses handed to the browser
    std::atomic<bool> visit_on_open{true};

    AccountWindowTest() {
        setenv("KESTROVA_SUPABASE_URL", backend.fake.base_url().c_str(), 1);
        unsetenv("TESSELLOR_BACKEND_URL");
        setenv("CURL_CA_BUNDLE", backend.fake.ca_file().c_str(), 1);
        reload_settings_for_tests();
        previous_opener_ = set_authorization_opener([this](const std::string& url) {
            {
                std::lock_guard guard(opened_lock);
                opened.push_back(url);
            }
            if (visit_on_open) visit_authorization_url(backend.fake, url);
        });
        previous_timing_ = set_oauth_poll_timing({std::chrono::milliseconds(20), std::chrono::milliseconds(5000)});
        // Only a visit completes the authorisation, unless a test says otherwise.
        OAuthPlaySettings play;
        play.auto_complete_ms = -1;
        oauth_play(backend.fake).configure(play);
    }

    ~AccountWindowTest() override {
        close_dialogs();
        app.reset();
        pump();
        set_authorization_opener(previous_opener_);
        set_oauth_poll_timing(previous_timing_);
        unsetenv("CURL_CA_BUNDLE");
        unsetenv("KESTROVA_SUPABASE_URL");
    }

    ManagerApp& window() {
        if (!app) app = std::make_unique<ManagerApp>();
        return *app;
    }

    // A new window on the same data folder, as after a restart.
    ManagerApp& restart() {
        close_dialogs();
        app.reset();
        pump();
        return window();
    }

    static void close_dialogs() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->close();
        }
        pump();
    }

    // The open dialog whose object name is the title key.
    static QDialog* dialog(const std::string& title_key) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (d && d->isVisible() && d->objectName() == qs(title_key)) return d;
        }
        return nullptr;
    }
    static void type(QDialog* d, const char* field, const std::string& text) {
        auto* entry = d->findChild<QLineEdit*>(field);
        ASSERT_NE(entry, nullptr) << field;
        entry->setText(qs(text));
    }
    static void press(QDialog* d, const char* button) {
        auto* b = d->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    static std::string status_of(QDialog* d) { return d ? ss(d->findChild<QLabel*>("status")->text()) : std::string(); }

    bool connected() { return app && app->client.get() != nullptr && !app->shop_info.get().empty(); }

    // Signs in through the sign-in dialog and waits until it closes.
    void sign_in_through_dialog(const std::string& email = FAKE_EMAIL, const std::string& password = FAKE_PASSWORD) {
        _account_sign_in_for_app(window());
        QDialog* d = dialog("account.sign_in");
        ASSERT_NE(d, nullptr);
        type(d, "email", email);
        type(d, "password", password);
        press(d, "sign_in");
        ASSERT_TRUE(pump_until([] { return dialog("account.sign_in") == nullptr; }, 5000))
            << status_of(dialog("account.sign_in"));
    }

    // Saves a signed-in session of the fake's account with the shop.
    void save_signed_in_session(const std::string& shop = "") { save_account_session(backend.sign_in(), shop); }

    bool saw_box(const std::string& message_part) {
        for (const auto& box : boxes.boxes())
            if (box.message.find(message_part) != std::string::npos || box.title.find(message_part) != std::string::npos)
                return true;
        return false;
    }

private:
    AddressOpener previous_opener_;
    OAuthPollTiming previous_timing_;
};

}  // namespace tessellor::testing
