// The sign-in, sign-up, password-reset and change-password dialogs.
#include "catalog_core/i18n/ui_text.h"
#include "tests/desktop/account_test_support.h"

namespace tessellor::testing {
namespace {

// Drives the account dialogs through their own widgets against the fake backend: a test opens a
// dialog, types into entries found by name, presses a button and then checks the status line, the
// recorded boxes, the saved session and the requests that arrived. Answers of the service come in
// through queued calls and are awaited with pump_until, while refusals found before any request
// can be checked soon after the press. Tests about a connected store note the auth generation or
// the number of token requests first and compare them afterwards.
class AccountDialogs : public AccountWindowTest {
protected:
    // Waits until the dialog's status line shows text and its button works again.
    bool dialog_says(const char* title_key, const char* button, const std::string& text) {
        // The dialog is looked up anew in each round, so one that has closed counts as not ready
        // instead of being read through a stale pointer. Text and button must both be right in the
        // same round; after 5 seconds the result is false.
        return pump_until([&] {
            QDialog* d = dialog(title_key);
            return d && status_of(d) == text && d->findChild<QPushButton*>(button)->isEnabled();
        }, 5000);
    }
};

TEST_F(AccountDialogs, SignInRefusedCredentialsShowTheProgramsOwnText) {
    window();
    _account_sign_in_for_app(*app);
    QDialog* d = dialog("account.sign_in");
    type(d, "email", FAKE_EMAIL);
    type(d, "password", "wrong-password");
    press(d, "sign_in");
    EXPECT_TRUE(dialog_says("account.sign_in", "sign_in", ui_text("account.invalid_credentials")))
        << status_of(dialog("account.sign_in"));
    EXPECT_TRUE(load_account_session().empty());
}

// Each refusal here has to come from the dialog itself: a check made only after the store was
// dropped would show up as a lost connection or a moved auth generation.
TEST_F(AccountDialogs, SignInAndSignUpCheckTheirInputsBeforeTheConnectedStoreIsDropped) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    // Both values are read once the shop is connected, so that whatever the connection itself
    // needed is not counted against the dialogs.
    const auto generation = w._auth_generation.load();
    const int token_requests = backend.fake.count("/auth/v1/token");

    _account_sign_in_for_app(w);
    QDialog* in = dialog("account.sign_in");
    type(in, "password", "");
    press(in, "sign_in");
    EXPECT_EQ(status_of(in), ui_text("E-posta ve şifre gerekli."));
    close_dialogs();

    struct Case {
        const char* password;
        const char* confirm;
        const char* expected;
    };
    // Each row breaks one rule only. The first pair is equal but one character short of the 8 that
    // pass; the second is long enough at 9 characters and differs just in ç against c, so the
    // comparison must not fold accents.
    const Case cases[] = {
        {"1234567", "1234567", "account.password_too_short"},  // 7 characters
        {"çok-gizli", "cok-gizli", "account.password_mismatch"},
    };
    for (const auto& c : cases) {
        _account_sign_up_for_app(w, FAKE_EMAIL);
        QDialog* up = dialog("account.sign_up");
        type(up, "password", c.password);
        type(up, "confirm", c.confirm);
        press(up, "sign_up");
        EXPECT_EQ(status_of(up), ui_text(c.expected)) << c.expected;
        close_dialogs();
    }
    // The password entries stay untouched here, and still the missing address is what gets
    // reported.
    _account_sign_up_for_app(w, "");
    QDialog* up = dialog("account.sign_up");
    press(up, "sign_up");
    EXPECT_EQ(status_of(up), ui_text("account.email_required"));
    close_dialogs();

    EXPECT_TRUE(connected());
    EXPECT_EQ(w._auth_generation.load(), generation);
    EXPECT_EQ(backend.fake.count("/auth/v1/token"), token_requests);
    EXPECT_EQ(backend.fake.count("/auth/v1/signup"), 0);
}

// A broken service configuration is found before anything is dropped: the
// dialog says why, its button works again and the connected store stays.
TEST_F(AccountDialogs, SignInAndSignUpWithABrokenConfigurationKeepTheStoreAndTheDialog) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    const auto generation = w._auth_generation.load();
    // The order matters: the reload picks up the changed address, and emptying the window's
    // backend afterwards keeps it from going on with the one built from the working address. The
    // store is connected before all this because it needs that working address.
    setenv("KESTROVA_SUPABASE_URL", "http://127.0.0.1:9", 1);
    reload_settings_for_tests();
    w._kestrova_backend = std::optional<KestrovaBackend>();  // built anew from the broken configuration
    const std::string why = ui_text("Kestrova backend URL HTTPS kullanmalıdır.");

    struct Case {
        const char* title;
        const char* button;
        // A plain function pointer is enough because the lambdas below capture nothing; the window
        // is handed in as the argument.
        void (*open)(ManagerApp&);
    };
    const Case cases[] = {
        {"account.sign_in", "sign_in", [](ManagerApp& a) { _account_sign_in_for_app(a); }},
        {"account.sign_up", "sign_up", [](ManagerApp& a) { _account_sign_up_for_app(a, FAKE_EMAIL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.open(w);
        QDialog* d = dialog(c.title);
        ASSERT_NE(d, nullptr);
        type(d, "email", FAKE_EMAIL);
        type(d, "password", FAKE_PASSWORD);
        // Only the sign-up dialog has a confirm entry, so its presence decides whether it is
        // filled in.
        if (d->findChild<QLineEdit*>("confirm")) type(d, "confirm", FAKE_PASSWORD);
        press(d, c.button);
        pump();
        EXPECT_EQ(status_of(d), why);
        EXPECT_TRUE(d->findChild<QPushButton*>(c.button)->isEnabled());
        EXPECT_TRUE(connected());
        EXPECT_EQ(w._auth_generation.load(), generation);
        close_dialogs();
    }
    // The environment belongs to the whole process and outlives this test, so the fake's address
    // is put back and the settings are read again.
    setenv("KESTROVA_SUPABASE_URL", backend.fake.base_url().c_str(), 1);
    reload_settings_for_tests();
}

TEST_F(AccountDialogs, SignInAsksBeforePendingChangesAreDropped) {
    save_signed_in_session(FAKE_SHOP);
    ManagerApp& w = window();
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    // Stands in for two unsaved changes; the same 2 must appear as the count in the warning.
    w.pending_change_count = [] { return std::size_t(2); };
    const int token_requests = backend.fake.count("/auth/v1/token");

    boxes.answer(MessageBoxAnswer::no);
    _account_sign_in_for_app(w);
    type(dialog("account.sign_in"), "password", FAKE_PASSWORD);
    press(dialog("account.sign_in"), "sign_in");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().front().message, ui_text("store.switch.pending_warning", {{"count", "2"}}));
    EXPECT_TRUE(connected());  // the answer No keeps the store and its changes
    EXPECT_EQ(backend.fake.count("/auth/v1/token"), token_requests);

    boxes.answer(MessageBoxAnswer::yes);
    // The dialog survived the answer No with its password still typed in, so a second press is all
    // it takes to try again.
    press(dialog("account.sign_in"), "sign_in");
    // Checked without pumping: the store has to be gone by the time the press returns, not when
    // the service answers.
    EXPECT_FALSE(connected());  // dropped the moment the sign-in starts
    ASSERT_TRUE(pump_until([] { return dialog("account.sign_in") == nullptr; }, 5000));
    EXPECT_TRUE(pump_until([&] { return connected(); }, 5000));  // the only shop connects again
}

TEST_F(AccountDialogs, SignUpAwaitingConfirmationSavesNothingAndKeepsTheDialog) {
    backend.fake.set_signup_requires_confirmation(true);
    window();
    _account_sign_up_for_app(*app, " Yeni@Example.com ");
    QDialog* d = dialog("account.sign_up");
    type(d, "password", "şifre123");  // 8 characters
    type(d, "confirm", "şifre123");
    press(d, "sign_up");
    EXPECT_TRUE(dialog_says("account.sign_up", "sign_up", ui_text("account.signup_verify_email")))
        << status_of(dialog("account.sign_up"));
    EXPECT_EQ(backend.fake.requests_to("/auth/v1/signup").front().json_body().at("email"), "yeni@example.com");
    // A sign-up that still waits for confirmation brings no session, so there must be nothing for
    // a later start to find.
    EXPECT_TRUE(load_account_session().empty());
}

TEST_F(AccountDialogs, SignUpWithASessionSignsInAndConnectsTheOnlyShop) {
    window();
    _account_sign_up_for_app(*app);
    QDialog* d = dialog("account.sign_up");
    type(d, "email", "yeni@example.com");
    type(d, "password", "parola-456");
    type(d, "confirm", "parola-456");
    press(d, "sign_up");
    // The dialog closes only on success here, so a refusal runs into the time limit and its status
    // line is printed. The box and the saved session are checked right after, without pumping, and
    // so must be in place once the dialog is gone.
    ASSERT_TRUE(pump_until([&] { return dialog("account.sign_up") == nullptr; }, 5000))
        << status_of(dialog("account.sign_up"));
    EXPECT_TRUE(saw_box(ui_text("account.signup_success")));
    EXPECT_EQ(json::get_string(load_account_session(), "email"), "yeni@example.com");
    EXPECT_EQ(app->account_status_var.get(), ui_text("account.status_signed_in"));
}

TEST_F(AccountDialogs, PasswordResetUsesTheSavedAddressOrAsksForOne) {
    window();
    // With no saved session the address comes from a text prompt, which this handler answers. The
    // previous handler is put back before the second half, where the saved address has to be used
    // instead.
    auto previous = set_dialog_handler([](const DialogRequest& request) -> std::optional<std::string> {
        EXPECT_EQ(request.kind, DialogKind::ask_string);
        return std::string(" Sor@Example.com ");
    });
    _account_request_password_reset_for_app(*app);
    ASSERT_TRUE(pump_until([&] { return backend.fake.count("/auth/v1/recover") == 1; }));
    EXPECT_EQ(backend.fake.requests_to("/auth/v1/recover").back().json_body().at("email"), "sor@example.com");
    set_dialog_handler(previous);

    save_signed_in_session();
    _account_request_password_reset_for_app(*app);
    ASSERT_TRUE(pump_until([&] { return backend.fake.count("/auth/v1/recover") == 2; }));
    EXPECT_EQ(backend.fake.requests_to("/auth/v1/recover").back().json_body().at("email"), FAKE_EMAIL);
    // The request is counted as soon as the fake receives it, but the box appears only after the
    // answer has come back to the window, hence a wait of its own.
    EXPECT_TRUE(pump_until([&] { return saw_box(ui_text("account.reset_sent")); }));
}

TEST_F(AccountDialogs, ChangePasswordNeedsASessionAndSendsTheNewPassword) {
    window();
    _account_change_password_for_app(*app);
    // Without a session the refusal is immediate: a box is shown and no dialog is opened at all.
    EXPECT_TRUE(saw_box(ui_text("account.signin_required")));
    EXPECT_EQ(dialog("account.change_password"), nullptr);

    save_signed_in_session();
    _account_change_password_for_app(*app);
    QDialog* d = dialog("account.change_password");
    ASSERT_NE(d, nullptr);
    type(d, "password", "yeni-parola");
    type(d, "confirm", "yeni-parola");
    press(d, "change");
    ASSERT_TRUE(pump_until([&] { return dialog("account.change_password") == nullptr; }, 5000))
        << status_of(dialog("account.change_password"));
    const auto sent = backend.fake.requests_to("/auth/v1/user");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().method, "PUT");
    EXPECT_EQ(sent.front().json_body().at("password"), "yeni-parola");
    EXPECT_TRUE(saw_box(ui_text("account.password_changed")));
}

TEST_F(AccountDialogs, EveryPasswordEntryMasksWithBullets) {
    // The change-password dialog opens only with a saved session, so one is needed before the loop
    // reaches it.
    save_signed_in_session();
    ManagerApp& w = window();
    const std::pair<std::function<void()>, const char*> dialogs[] = {
        {[&] { _account_sign_in_for_app(w); }, "account.sign_in"},
        {[&] { _account_sign_up_for_app(w, FAKE_EMAIL); }, "account.sign_up"},
        {[&] { _account_change_password_for_app(w); }, "account.change_password"},
    };
    for (const auto& [open, key] : dialogs) {
        open();
        QDialog* d = dialog(key);
        ASSERT_NE(d, nullptr) << key;
        int masked = 0;
        for (auto* entry : d->findChildren<QLineEdit*>()) {
            if (entry->echoMode() != QLineEdit::Password) continue;
            entry->setText("abc");
            // displayText gives what is drawn rather than what was typed: "abc" must show as three
            // U+2022 bullets, whatever mask character the platform's style would choose.
            EXPECT_EQ(entry->displayText(), QString(3, QChar(0x2022))) << key;
            ++masked;
        }
        // Without this count a dialog whose entries had lost their password mode would pass, as
        // the loop would skip them all.
        EXPECT_GE(masked, 1) << key;
        close_dialogs();
    }
}

TEST_F(AccountDialogs, AServiceRefusalReadsAsASentenceWithTheServiceTextAsHoverText) {
    window();
    // The next sign-up is answered with this 422. The status line must show the program's own
    // sentence, while the status code and the msg text end up together in the tooltip.
    backend.reply_next("/auth/v1/signup", 422, R"({"msg": "User already registered"})");
    _account_sign_up_for_app(*app, "yeni@example.com");
    QDialog* d = dialog("account.sign_up");
    type(d, "password", "yeterince-uzun");
    type(d, "confirm", "yeterince-uzun");
    press(d, "sign_up");
    ASSERT_TRUE(dialog_says("account.sign_up", "sign_up", ui_text("service.error.rejected")))
        << status_of(dialog("account.sign_up"));
    EXPECT_EQ(ss(d->findChild<QLabel*>("status")->toolTip()), "Kestrova backend HTTP 422: User already registered");
}

}  // namespace
}  // namespace tessellor::testing
