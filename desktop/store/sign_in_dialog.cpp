// The sign-in and sign-up dialogs. Both check their inputs and ask before
// pending changes would be dropped, and only then start a new auth
// generation and drop the connected store.
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_dialogs.h"
#include "desktop/store/account_generations.h"
#include "desktop/store/dialog_kit.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tessellor {

namespace {

// Surrounding blanks and letter case do not count, so " ABC " is checked and sent as "abc".
// Passwords are taken exactly as typed.
std::string normalized_email(const QLineEdit* entry) { return lower_text(trim_text(ss(entry->text()))); }

// Passed along when a new session is saved, so the shop remembered in the previous session carries
// over to the new one.
std::string saved_shop() { return lower_text(trim_text(json::get_string(load_account_session(), "shop"))); }

// The connect dialog's question before pending changes are dropped; false: keep them.
bool pending_changes_may_go(ManagerApp& app, QWidget* parent) {
    // With nothing pending the answer is true at once and no question appears.
    const std::size_t pending = _pending_change_count_for_app(app);
    if (pending == 0) return true;
    return askyesno(parent, "store.switch.title",
                    ui_text("store.switch.pending_warning", {{"count", std::to_string(pending)}}));
}

// Starts a new account: new auth generation, the connected store dropped.
std::int64_t begin_account_change(ManagerApp& app) {
    // The generation moves on first, so workers started under the earlier one already fail their
    // checks while the store is being cleared. The caller hands the returned number to its own
    // worker.
    const std::int64_t generation = _next_auth_generation_for_app(app);
    _clear_active_shop_for_app(app);
    return generation;
}

// The widgets one dialog shares with its callbacks. A QPointer turns null when its widget is
// destroyed, so copies held by a worker or a posted function can outlive the dialog and still be
// tested before use.
struct SignInWidgets {
    QPointer<QDialog> dialog;
    QPointer<QLineEdit> email;
    QPointer<QLineEdit> password;
    QPointer<QLabel> status;
    QPointer<QPushButton> button;
};

// The button is switched back on because the press handlers disable it before their worker starts;
// without this a failed attempt could not be repeated. The dialog may be gone by then, hence the
// test.
void report_failure(const SignInWidgets& w, const std::string& text) {
    show_failure_in_status(w.status, text);
    if (w.button) w.button->setEnabled(true);
}

// The account-service client, built before anything is dropped: when the
// configuration is broken, the dialog says why and the store stays.
std::optional<KestrovaBackend> service_client_or_report(ManagerApp& app, const SignInWidgets& w) {
    // The failure is caught here because the caller is still on the window thread, outside the
    // worker's own try block. An empty result makes the caller return before begin_account_change.
    try {
        return _kestrova_backend_for_app(app);
    } catch (const std::exception& e) {
        report_failure(w, e.what());
        return std::nullopt;
    }
}

// Everything up to run_worker happens on the window thread. The worker signs in, saves the session
// and reads the overview; a function posted back to the window applies it and closes the dialog.
void sign_in_pressed(ManagerApp& app, const SignInWidgets& w) {
    const std::string email = normalized_email(w.email);
    const std::string password = ss(w.password->text());
    if (email.empty() || password.empty()) {
        report_failure(w, ui_text("E-posta ve şifre gerekli."));
        return;
    }
    // A refusal leaves the dialog, the button and the connected store as they were, because
    // nothing has been changed yet.
    if (!pending_changes_may_go(app, w.dialog)) return;
    const std::optional<KestrovaBackend> backend = service_client_or_report(app, w);
    if (!backend) return;
    const std::int64_t generation = begin_account_change(app);
    w.button->setEnabled(false);
    w.status->setText(qs(ui_text("connection.signing_in")));
    // The widgets, the client and the typed texts are copied into the worker, since this function
    // returns long before the network calls finish. Only the app is held by reference, so it must
    // outlive the worker.
    run_worker([&app, w, generation, backend = *backend, email, password] {
        try {
            KestrovaAuthSession session = backend.sign_in(email, password);
            // saved_shop() is evaluated before the save, so it still reads the previous session. A
            // false result ends the worker silently, without touching the dialog.
            if (!_save_account_session_if_current(generation, session, saved_shop())) return;
            AccountOverview overview = backend.account_overview(session.access_token);
            if (!_auth_generation_is_current_for_app(app, generation)) return;
            post_to_window(app, [&app, w, generation, session, overview] {
                // The generation is compared again here because another account change can happen
                // between the worker's check and the moment the window runs this function.
                if (!_auth_generation_is_current_for_app(app, generation)) return;
                try {
                    // This runs on the window, outside the worker's try block, so a failure while
                    // applying the overview needs its own handler.
                    _account_apply_overview_for_app(app, session, overview, true);
                } catch (const std::exception& e) {
                    report_failure(w, _account_error_text(e));
                    return;
                }
                if (w.dialog) w.dialog->close();
            });
        } catch (const std::exception& e) {
            // The text is copied out now because the exception no longer exists when the posted
            // function runs.
            const std::string text = _account_error_text(e);
            post_to_window(app, [&app, w, generation, text] {
                if (_auth_generation_is_current_for_app(app, generation)) report_failure(w, text);
            });
        }
    });
}

// Deriving from SignInWidgets lets report_failure and service_client_or_report serve both dialogs.
struct SignUpWidgets : SignInWidgets {
    QPointer<QLineEdit> confirm;
};

// The checks run in order and the first failure is the one shown: an empty email together with two
// different passwords reports only the email. The rest follows the path of sign_in_pressed, with
// one more outcome when no session comes back.
void sign_up_pressed(ManagerApp& app, const SignUpWidgets& w) {
    const std::string email = normalized_email(w.email);
    const std::string password = ss(w.password->text());
    const std::string confirm = ss(w.confirm->text());
    if (email.empty()) return report_failure(w, ui_text("account.email_required"));
    if (character_count(password) < MIN_PASSWORD_CHARACTERS) return report_failure(w, ui_text("account.password_too_short"));
    if (confirm != password) return report_failure(w, ui_text("account.password_mismatch"));
    if (!pending_changes_may_go(app, w.dialog)) return;
    const std::optional<KestrovaBackend> backend = service_client_or_report(app, w);
    if (!backend) return;
    const std::int64_t generation = begin_account_change(app);
    w.button->setEnabled(false);
    w.status->setText(qs(ui_text("connection.signing_in")));
    run_worker([&app, w, generation, backend = *backend, email, password] {
        try {
            std::optional<KestrovaAuthSession> session = backend.sign_up(email, password);
            // No session means the address must be confirmed first. Nothing is saved or applied,
            // and the dialog stays open with its button enabled again.
            if (!session) {
                post_to_window(app, [&app, w, generation] {
                    if (_auth_generation_is_current_for_app(app, generation))
                        report_failure(w, ui_text("account.signup_verify_email"));
                });
                return;
            }
            if (!_save_account_session_if_current(generation, *session, saved_shop())) return;
            AccountOverview overview = backend.account_overview(session->access_token);
            if (!_auth_generation_is_current_for_app(app, generation)) return;
            post_to_window(app, [&app, w, generation, session = *session, overview] {
                if (!_auth_generation_is_current_for_app(app, generation)) return;
                try {
                    _account_apply_overview_for_app(app, session, overview, true);
                } catch (const std::exception& e) {
                    report_failure(w, e.what());
                    return;
                }
                // The generation must still be current after the overview was applied, and the
                // message box needs a living dialog as its parent.
                if (!_auth_generation_is_current_for_app(app, generation) || !w.dialog) return;
                showinfo(w.dialog, "account.sign_up", "account.signup_success");
                // Tested once more, because the dialog can disappear while the message box is
                // open.
                if (w.dialog) w.dialog->close();
            });
        } catch (const std::exception& e) {
            const std::string text = e.what();
            post_to_window(app, [&app, w, generation, text] {
                if (_auth_generation_is_current_for_app(app, generation)) report_failure(w, text);
            });
        }
    });
}

}  // namespace

std::string _account_error_text(const std::exception& error) {
    // The cast gives null for other exception types, and the second condition is then not
    // evaluated. Only refused credentials get the translated sentence.
    if (const auto* backend_error = dynamic_cast<const KestrovaBackendError*>(&error);
        backend_error && backend_error->is_invalid_credentials())
        return ui_text("account.invalid_credentials");
    return error.what();  // the status line shows a service failure as its sentence
}

void _account_sign_in_for_app(ManagerApp& app) {
    DialogFrame frame = make_account_dialog(app, "account.sign_in", 470, 245, 18);
    // The callbacks hold this shared record and read it when clicked. They are created while the
    // record is still being filled: the button is stored only after the callback that uses it
    // exists, so a copy taken at that point would miss it.
    auto shared = std::make_shared<SignInWidgets>();
    SignInWidgets& w = *shared;
    w.dialog = frame.dialog;
    const std::string email = lower_text(trim_text(json::get_string(load_account_session(), "email")));
    w.email = add_entry_row(frame, "connection.account_email", "email", false, email);
    w.password = add_entry_row(frame, "connection.account_password", "password", true);
    w.status = add_status_line(frame, "account.signin_body", 410);
    add_action(app, frame, "account.forgot_password", "forgot", [&app, shared] {
        _account_request_password_reset_for_app(app, normalized_email(shared->email), shared->dialog);
    }, false, false);
    add_action(app, frame, "account.sign_up", "sign_up", [&app, shared] {
        // Read before close(), since the entry may go away with the dialog. The sign-up dialog
        // starts with this address.
        const std::string typed = normalized_email(shared->email);
        shared->dialog->close();
        _account_sign_up_for_app(app, typed);
    }, false, false);
    w.button = add_action(app, frame, "account.sign_in", "sign_in", [&app, shared] { sign_in_pressed(app, *shared); },
                          true, true);
    w.button->setDefault(true);  // the Return key presses it
    frame.dialog->show();
    w.email->setFocus();
}

void _account_sign_up_for_app(ManagerApp& app, const std::string& email) {
    DialogFrame frame = make_account_dialog(app, "account.sign_up", 490, 305, 18);
    auto shared = std::make_shared<SignUpWidgets>();
    SignUpWidgets& w = *shared;
    w.dialog = frame.dialog;
    // Normalised again here, so the prefilled text has the same form whatever the caller passes.
    w.email = add_entry_row(frame, "connection.account_email", "email", false, lower_text(trim_text(email)));
    w.password = add_entry_row(frame, "connection.account_password", "password", true);
    w.confirm = add_entry_row(frame, "account.confirm_password", "confirm", true);
    w.status = add_status_line(frame, "account.signup_body", 430);
    // The sign-in dialog fills its email from the saved session, not from what was typed here.
    add_action(app, frame, "account.sign_in", "sign_in", [&app, shared] {
        shared->dialog->close();
        _account_sign_in_for_app(app);
    }, false, false);
    w.button = add_action(app, frame, "account.sign_up", "sign_up", [&app, shared] { sign_up_pressed(app, *shared); },
                          true, true);
    w.button->setDefault(true);
    frame.dialog->show();
    w.email->setFocus();
}

}  // namespace tessellor
