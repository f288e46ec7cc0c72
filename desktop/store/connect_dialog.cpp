// The connect dialog: sign in (or use the saved session), run the account
// service's Shopify authorisation in the browser, wait for it, check the
// membership, verify with a first read and activate the store.
#include "catalog_core/account/account_memberships.h"
#include "catalog_core/account/account_refresh.h"
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/store/tenant_guards.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_generations.h"
#include "desktop/store/dialog_kit.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <mutex>
#include <thread>

namespace tessellor {

namespace {

// Guards both the opener and the poll timing, which can be replaced by one thread while the window
// thread or a connect worker reads them.
std::mutex& settings_mutex() {
    static std::mutex m;
    return m;
}

// Gives out a reference to the one stored opener, so callers hold settings_mutex while they read
// or swap it.
AddressOpener& opener_slot() {
    static AddressOpener opener = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(qs(url), QUrl::StrictMode));
    };
    return opener;
}

OAuthPollTiming& timing_slot() {
    static OAuthPollTiming timing;
    return timing;
}

void open_authorization_address(const std::string& url) {
    // The opener is copied under the lock and called after its release. Called inside, an opener
    // that itself used these settings would block on the non-recursive mutex.
    AddressOpener opener;
    {
        std::lock_guard guard(settings_mutex());
        opener = opener_slot();
    }
    if (opener) opener(url);
}

// The state one connect dialog shares with its worker and its buttons.
struct ConnectAttempt {
    std::optional<std::int64_t> generation;  // empty before the first Continue
    // While this is true, closing the dialog leaves the sign-in generation alone.
    bool activated = false;
};

// Copied freely between the buttons, the worker and posted steps. The QPointers turn null when the
// widgets are destroyed, so a late step must test them before use; attempt is shared, so all
// copies see the same generation and activation flag.
struct ConnectWidgets {
    QPointer<QDialog> dialog;
    QPointer<QLineEdit> email;
    QPointer<QLineEdit> password;
    QPointer<QLineEdit> shop;
    QPointer<QLabel> status;
    QPointer<QPushButton> cancel;
    QPointer<QPushButton> proceed;
    std::shared_ptr<ConnectAttempt> attempt;
};

void set_buttons(const ConnectWidgets& w, bool enabled) {
    if (w.cancel) w.cancel->setEnabled(enabled);
    if (w.proceed) w.proceed->setEnabled(enabled);
}

// Enabling the buttons again lets the user correct the input and press Continue, which begins a
// new attempt with a new generation.
void show_failure(const ConnectWidgets& w, const std::string& text) {
    show_failure_in_status(w.status, text);
    set_buttons(w, true);
}

// A type of its own lets the worker tell an overtaken attempt from a real failure. Its handler
// must stay ahead of the one for std::exception, its base, or the user would get an error for an
// attempt already given up.
class StaleAttempt : public std::exception {};

// The worker's steps; every "check" ends it silently once the attempt is stale.
struct ConnectRun {
    ManagerApp& app;
    ConnectWidgets w;
    // The number taken when Continue was pressed. The attempt is current only as long as the app's
    // generation still matches it.
    std::int64_t generation;
    KestrovaBackend backend;
    std::string email;
    std::string password;
    std::string shop_text;

    // Called after blocking calls, since the generation can move on while the worker waits for a
    // reply. The throw unwinds run() from whatever depth it has reached.
    void check() const {
        if (!_auth_generation_is_current_for_app(app, generation)) throw StaleAttempt();
    }

    // The generation is tested when the window thread runs the step, not when it is posted,
    // because it may change while the step is queued. The closure takes the app's address and the
    // number instead of this, so it does not depend on the run's lifetime.
    void post_if_current(std::function<void()> fn) const {
        post_to_window(app, [this_app = &app, generation = generation, fn = std::move(fn)] {
            if (_auth_generation_is_current_for_app(*this_app, generation)) fn();
        });
    }

    void status(const std::string& key) const {
        auto widgets = w;
        post_if_current([widgets, key] {
            if (widgets.status) widgets.status->setText(qs(ui_text(key)));
        });
    }

    // A typed password always means a fresh sign-in. With an empty one the saved session serves,
    // but only if its email equals the typed one, both trimmed and in lower case, and it holds a
    // refresh token; otherwise the user is asked for the password. The saved session then goes
    // through the refresh call whatever its expiry says.
    KestrovaAuthSession account_session(const std::string& shop) const {
        if (!password.empty()) return backend.sign_in(email, password);
        const json::object saved = load_account_session();
        const std::string saved_email = lower_text(trim_text(json::get_string(saved, "email")));
        const std::string refresh_token = trim_text(json::get_string(saved, "refresh_token"));
        if (saved_email.empty() || saved_email != email || refresh_token.empty())
            throw ShopifyError(ui_text("connection.password_required"));
        KestrovaAuthSession session;
        session.email = saved_email;
        session.access_token = trim_text(json::get_string(saved, "access_token"));
        session.refresh_token = refresh_token;
        // A missing or non-numeric expiry leaves the session's default value in place.
        if (const auto* expires = json::find(saved, "expires_at"); expires && expires->is_number())
            session.expires_at = expires->to_number<double>();
        return _refresh_account_session_singleflight(backend, session, shop, generation);
    }

    // Polls until the service reports completion, and returns normally only then. A reported
    // failure, the deadline, a stale attempt or an error from the status call itself leaves by
    // exception and ends the whole attempt.
    void wait_for_authorisation(const KestrovaAuthSession& session, const std::string& state) const {
        const OAuthPollTiming timing = oauth_poll_timing();
        // The steady clock keeps the wait's length independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + timing.deadline;
        // The deadline is tested only at the start of a round, so the last round may run past it.
        // With an interval of 2 s, a deadline of 5 s and instant replies, the service is asked at
        // 2, 4 and 6 s.
        while (std::chrono::steady_clock::now() < deadline) {
            check();
            std::this_thread::sleep_for(timing.interval);
            // Spares the request when the attempt went stale during the sleep.
            check();
            const json::object reply = backend.oauth_status(session.access_token, state);
            check();
            const auto outcome =
                account::read_oauth_status(json::get_string(reply, "status"), json::get_string(reply, "error_code"));
            if (outcome.kind == account::OAuthPollOutcome::Kind::completed) return;
            if (outcome.kind == account::OAuthPollOutcome::Kind::failed)
                throw ShopifyError(ui_text("connection.oauth_failed", {{"code", outcome.code}}));
        }
        throw ShopifyError(ui_text("connection.oauth_timeout"));
    }

    // Runs on the worker from start to end and reaches widgets only through posted steps. Each
    // stage needs the one before it: a session to start the authorisation, its completion before
    // the membership is looked up, and a confirmed membership before the first read and the
    // activation.
    void run() const {
        const std::string shop = _normalize_shop(shop_text);
        KestrovaAuthSession session = account_session(shop);
        check();
        // The save carries the generation, and its refusal is treated like a failed check: the
        // attempt ends without a message.
        if (!_save_account_session_if_current(generation, session, shop)) throw StaleAttempt();
        status("connection.opening_shopify");

        const json::object start = backend.oauth_start(session.access_token, shop);
        check();
        const std::string url = trim_text(json::get_string(start, "authorization_url"));
        const std::string state = trim_text(json::get_string(start, "state"));
        // Both values are needed: the address is opened in the browser, and the state identifies
        // this authorisation in the status requests.
        if (url.empty() || state.empty()) throw ShopifyError(ui_text("connection.oauth_start_failed"));
        // Tested before the address leaves the worker, so no other scheme is handed to the
        // system's opener.
        if (!account::is_https_address(url)) throw ShopifyError(ui_text("connection.oauth_url_unsafe"));
        auto widgets = w;
        // The opener runs on the window thread. The worker doesn't wait for it and goes straight
        // on to polling.
        post_if_current([widgets, url] {
            open_authorization_address(url);
            if (widgets.status) widgets.status->setText(qs(ui_text("connection.waiting_shopify")));
        });

        wait_for_authorisation(session, state);
        const AccountOverview overview = backend.account_overview(session.access_token);
        check();
        // A completed authorisation is not enough; the account must also have an active membership
        // for this very shop.
        const auto membership = account::single_active_membership(overview, shop);
        if (!membership) throw ShopifyError(ui_text("Shopify mağazası Kestrova hesabı üyeliğiyle doğrulanamadı."));
        // The session itself was saved in step 3; a renewal made since by
        // another step of this attempt must not be undone.
        if (!_save_account_session_shop_if_current(generation, session.email, shop)) throw StaleAttempt();
        status("connection.verifying_backend_read");

        auto client = _store_client_for_app(app, shop, backend, session, generation);
        // This first read proves that the new client works. If it throws, the activation below is
        // never posted.
        const json::object data = client->query(SHOP_QUERY);
        const json::object shop_record = json::get_object(data, "shop");
        check();

        const MembershipIds ids{trim_text(membership->id), trim_text(membership->shopify_shop_id)};
        ManagerApp* app_ptr = &app;
        // Everything is captured by value, because run() may have returned by the time the window
        // thread gets here.
        post_if_current([app_ptr, widgets, session, overview, shop, ids, client, shop_record, generation = generation] {
            ManagerApp& window = *app_ptr;
            // The overview names the account before the tenant's cache is
            // named, so the first connect already finds its cache. An
            // overview the page refuses (no user id) does not stop the
            // connection: the account refresh after the activation reports it.
            try {
                _account_apply_overview_for_app(window, session, overview, false);
            } catch (const std::exception& e) {
                window.log(readable_failure_text(e.what()));
            }
            // Set first: the activation closes the dialog, which must not
            // count as a cancel.
            widgets.attempt->activated = true;
            // The result replaces the early true. If the activation is refused, the flag falls
            // back to false and a later close counts as a cancel again.
            widgets.attempt->activated = _activate_secure_connection_for_app(
                window, shop, ids, widgets.dialog, client, shop_record, false, true, generation, std::nullopt,
                [widgets](const std::string& text) { show_failure(widgets, text); });
        });
    }
};

// Both refusals, a running operation and a declined warning, come before anything is changed, so
// they leave the present connection as it was.
void continue_pressed(ManagerApp& app, const ConnectWidgets& w) {
    if (_busy_operation_running_for_app(app)) {
        showwarning(w.dialog, "connection.secure_title", "Devam eden işlem tamamlanmadan hesap veya mağaza değiştirilemez.");
        return;
    }
    const std::size_t pending = _pending_change_count_for_app(app);
    // The question is asked only when a store is connected and changes are pending; a first
    // connect goes straight on.
    if (!_authenticated_shop_for_app(app).empty() && pending > 0 &&
        !askyesno(w.dialog, "store.switch.title",
                  ui_text("store.switch.pending_warning", {{"count", std::to_string(pending)}})))
        return;
    const std::string email = lower_text(trim_text(ss(w.email->text())));
    // Unlike the email and the shop, the password is not trimmed, since spaces may belong to it.
    const std::string password = ss(w.password->text());
    const std::string shop_text = trim_text(ss(w.shop->text()));
    // Taking a new number makes any earlier attempt stale: its next check ends it and its queued
    // steps do nothing.
    const std::int64_t generation = _next_auth_generation_for_app(app);
    w.attempt->generation = generation;
    _clear_active_shop_for_app(app);
    set_buttons(w, false);
    w.status->setText(qs(ui_text("connection.signing_in")));

    KestrovaBackend backend = _kestrova_backend_for_app(app);
    // The worker's closure shares ownership of the run, which therefore outlives this function.
    auto run = std::make_shared<ConnectRun>(ConnectRun{app, w, generation, backend, email, password, shop_text});
    run_worker([run] {
        try {
            run->run();
        } catch (const StaleAttempt&) {
        } catch (const std::exception& e) {
            const std::string text = e.what();
            auto widgets = run->w;
            // Posted with the generation test, so an overtaken attempt can't write its error over
            // the status of a newer one.
            run->post_if_current([widgets, text] { show_failure(widgets, text); });
        }
    });
}

// Treats closing the dialog as a cancel by advancing the generation, which stops the worker at its
// next check. Nothing is advanced after an activation or before the first Continue. If the number
// has already moved on, something newer owns it and must not be made stale by this close.
void dialog_closed(ManagerApp& app, const ConnectWidgets& w) {
    if (w.attempt->activated || !w.attempt->generation) return;
    if (_auth_generation_is_current_for_app(app, *w.attempt->generation)) _next_auth_generation_for_app(app);
}

}  // namespace

AddressOpener set_authorization_opener(AddressOpener opener) {
    std::lock_guard guard(settings_mutex());
    // The swap leaves the former opener in the parameter, so the caller gets it back and can
    // restore it later.
    std::swap(opener_slot(), opener);
    return opener;
}

OAuthPollTiming set_oauth_poll_timing(OAuthPollTiming timing) {
    std::lock_guard guard(settings_mutex());
    std::swap(timing_slot(), timing);
    return timing;
}

OAuthPollTiming oauth_poll_timing() {
    std::lock_guard guard(settings_mutex());
    return timing_slot();
}

void _connect_shopify_secure_for_app(ManagerApp& app) {
    const std::string backend_url = env_settings().TESSELLOR_BACKEND_URL;
    if (lower_text(backend_url.substr(0, 8)) != "https://") {
        showerror(&app, "connection.secure_title", "connection.backend_https_required");
        return;
    }
    try {
        // Called only to learn whether it throws, so that a bad configuration is reported before
        // the dialog opens. The result is dropped; Continue asks for its own backend.
        _kestrova_backend_for_app(app);
    } catch (const std::exception& e) {
        showerror_for_failure(&app, "connection.secure_title", e.what());
        return;
    }
    const json::object saved = load_account_session();
    std::string shop = trim_text(json::get_string(saved, "shop"));
    // The shop saved with the session comes first; the window's own value only fills the gap.
    if (shop.empty()) shop = app.shop_var.get();

    DialogFrame frame = make_account_dialog(app, "connection.account_title", 570, 330, 18);
    // show() below returns at once, so the widgets' record must outlive this function. The button
    // and close handlers share it.
    auto shared = std::make_shared<ConnectWidgets>();
    ConnectWidgets& w = *shared;
    w.dialog = frame.dialog;
    w.attempt = std::make_shared<ConnectAttempt>();
    w.email = add_entry_row(frame, "connection.account_email", "email", false,
                            lower_text(trim_text(json::get_string(saved, "email"))));
    w.password = add_entry_row(frame, "connection.account_password", "password", true);
    w.shop = add_entry_row(frame, "connection.shop_label", "shop", false, shop);
    auto* note = new QLabel(qs(ui_text("connection.password_optional")), frame.dialog);
    note->setTextFormat(Qt::PlainText);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(TL_MUTED));
    frame.rows->addWidget(note, frame.rows->rowCount(), 1);
    auto* separator = new QFrame(frame.dialog);
    separator->setFrameShape(QFrame::HLine);
    frame.rows->addWidget(separator, frame.rows->rowCount(), 0, 1, 2);
    w.status = add_status_line(frame, "connection.account_hint", 530);
    // Cancel only closes the dialog. The finished signal then leads to dialog_closed, the same
    // route as closing the window by other means.
    w.cancel = add_action(app, frame, "İptal", "cancel", [shared] { shared->dialog->close(); }, false, true);
    w.proceed = add_action(app, frame, "connection.account_continue", "continue",
                           [&app, shared] { continue_pressed(app, *shared); }, true, true);
    w.proceed->setDefault(true);  // the Return key presses Continue
    QObject::connect(frame.dialog, &QDialog::finished, frame.dialog,
                     [&app, shared](int) { dialog_closed(app, *shared); });
    frame.dialog->show();
    (w.email->text().isEmpty() ? w.email : w.password)->setFocus();
}

}  // namespace tessellor
