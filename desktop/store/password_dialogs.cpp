// The password-reset request and the change-password dialog. Neither changes
// any state of the program, so neither carries a generation.
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_dialogs.h"
#include "desktop/store/dialog_kit.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tessellor {

// Finds the address in three steps: the email passed in, then the one in the saved session, then a
// prompt. Each is trimmed and put in lower case, and the next step is tried only if nothing is
// left. A cancelled or blank prompt ends the call without a request.
void _account_request_password_reset_for_app(ManagerApp& app, const std::string& email, QWidget* parent) {
    // The parent may be a dialog that closes while the request is running, so it is held by a
    // QPointer.
    QPointer<QWidget> owner = parent ? parent : static_cast<QWidget*>(&app);
    std::string address = lower_text(trim_text(email));
    if (address.empty()) address = lower_text(trim_text(json::get_string(load_account_session(), "email")));
    if (address.empty()) {
        const auto answer = askstring(owner, "account.forgot_password", "account.email_prompt");
        if (!answer) return;
        address = lower_text(trim_text(*answer));
        if (address.empty()) return;
    }
    KestrovaBackend backend = _kestrova_backend_for_app(app);
    run_worker([&app, owner, backend, address] {
        std::string failure;
        try {
            backend.request_password_reset(address);
        } catch (const std::exception& e) {
            failure = e.what();
            // An empty failure means success in the posted task, so an exception without text
            // needs a placeholder to be reported at all.
            if (failure.empty()) failure = "?";
        }
        post_to_window(app, [&app, owner, failure] {
            // If the parent has closed meanwhile, the outcome is shown over the main window
            // instead of being lost.
            QWidget* over = owner ? owner.data() : static_cast<QWidget*>(&app);
            if (failure.empty()) {
                showinfo(over, "account.forgot_password", "account.reset_sent");
            } else {
                showerror_for_failure(over, "account.forgot_password", failure);
            }
        });
    });
}

// Opens the dialog only when a usable account session exists. The click handler checks the typed
// text locally, a worker sends it, and the reply is posted back. The access token is the one
// obtained at opening, also for later attempts in the same dialog.
void _account_change_password_for_app(ManagerApp& app) {
    KestrovaAuthSession session;
    try {
        session = _live_account_session_for_app(app);
    } catch (const std::exception& e) {
        showerror_for_failure(&app, "account.change_password", e.what());
        return;
    }
    DialogFrame frame = make_account_dialog(app, "account.change_password", 450, 220, 18);
    // The dialog deletes itself on close, and these pointers then turn null, which the late reply
    // checks for.
    QPointer<QDialog> dialog = frame.dialog;
    QPointer<QLineEdit> password = add_entry_row(frame, "account.new_password", "password", true);
    QPointer<QLineEdit> confirm = add_entry_row(frame, "account.confirm_password", "confirm", true);
    QPointer<QLabel> status = add_status_line(frame, "account.password_rule", 390);
    // The click handler needs the button, but add_action returns it only after the handler was
    // passed in. The shared holder is filled by the assignment below, and the handler reads it at
    // click time.
    auto button = std::make_shared<QPointer<QPushButton>>();
    // The common way back for local checks and backend failures: it shows the text and enables the
    // button for another try. After the dialog has closed it does nothing.
    auto fail = [status, button](const std::string& text) {
        show_failure_in_status(status, text);
        if (*button) (*button)->setEnabled(true);
    };
    *button = add_action(app, frame, "account.change_password", "change", [&app, dialog, password, confirm, fail,
                                                                           button, session] {
        (*button)->setEnabled(false);
        // The password is taken exactly as typed, without trimming. Its length is counted in
        // characters, not bytes, so "şifreler" passes with 8 characters although it takes 9 bytes.
        const std::string typed = ss(password->text());
        if (character_count(typed) < MIN_PASSWORD_CHARACTERS) return fail(ui_text("account.password_too_short"));
        if (ss(confirm->text()) != typed) return fail(ui_text("account.password_mismatch"));
        KestrovaBackend backend = _kestrova_backend_for_app(app);
        run_worker([&app, dialog, fail, backend, typed, token = session.access_token] {
            std::string failure;
            try {
                backend.update_password(token, typed);
            } catch (const std::exception& e) {
                failure = e.what();
                if (failure.empty()) failure = "?";
            }
            post_to_window(app, [dialog, fail, failure] {
                if (!failure.empty()) return fail(failure);
                // If the user closed the dialog during the request, a success is not announced.
                if (!dialog) return;
                showinfo(dialog, "account.change_password", "account.password_changed");
                // Checked again because the dialog may have gone away while the message was open.
                if (dialog) dialog->close();
            });
        });
    }, true, true);
    frame.dialog->show();
    password->setFocus();
}

}  // namespace tessellor
