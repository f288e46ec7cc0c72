// The background refresh of the account overview and the sign-out.
#include "catalog_core/account/account_refresh.h"
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_generations.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/store_session.h"
#include "desktop/store/sync_labels.h"
#include "desktop/store/tenant_guards.h"

#include <QPointer>
#include <QTimer>

namespace tessellor {

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Only an authentication failure means the saved sign-in is no longer good
// (no usable session, a refused token or renewal). A network failure, an
// unreadable reply or the service's own trouble (5xx, 429) is passing.
bool is_authentication_failure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const KestrovaBackendError& e) {
        if (const auto status = e.status_code) return *status == 400 || *status == 401 || *status == 403;
        const std::string text = e.what();
        return !starts_with(text, SERVICE_CONNECTION_ERROR_PREFIX) && text != SERVICE_BAD_REPLY_ERROR;
    } catch (...) {
        return false;
    }
}

// The window's account-service client, or nothing when it cannot be built.
std::optional<KestrovaBackend> account_backend_or_none(ManagerApp& app) {
    try {
        return _kestrova_backend_for_app(app);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The overview for the live session. A refused access token (401) is
// renewed once; refused again, the session is over.
AccountOverview overview_of_live_session(ManagerApp& app, const KestrovaBackend& backend, std::int64_t generation,
                                         KestrovaAuthSession& session) {
    session = _live_account_session_for_app(app);
    try {
        return backend.account_overview(session.access_token);
    } catch (const KestrovaBackendError& e) {
        if (e.status_code != 401) throw;
    }
    const std::string shop = lower_text(trim_text(json::get_string(load_account_session(), "shop")));
    session = _renew_refused_account_session(backend, session, shop, generation);
    try {
        return backend.account_overview(session.access_token);
    } catch (const KestrovaBackendError& e) {
        if (e.status_code == 401) throw AccountSessionRefused(e.what(), e.status_code, e.backend_message);
        throw;
    }
}

bool is_session_refusal(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AccountSessionRefused&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Everything of the account and its store leaves the window: what a logout
// does after its question, without the revoke request.
void sign_out_locally(ManagerApp& app) {
    _next_auth_generation_for_app(app);
    forget_account_session();
    app.client.set(nullptr);
    app.shop_info.set(json::object{});
    _reset_store_session_state_for_app(app);
    app._account_user_id.set("");
    app._active_shop_id.set("");
    app._active_shopify_shop_id.clear();
    app.shop_var.set("");
    app._account_memberships.clear();
    app.connection_var.set(ui_text("connection.not_connected"));
    _set_connection_indicator_for_app(app, "idle", ui_text("connection.not_connected_short"));
    _account_apply_signed_out_for_app(app);
    _refresh_sync_status_labels(app);
}

constexpr int REFUSAL_BUSY_RETRY_MS = 500;

std::string error_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace

void _refresh_account_ui_for_app(ManagerApp& app, bool show_error) {
    if (!_account_signed_in_for_app(app)) {
        _account_apply_signed_out_for_app(app);
        return;
    }
    app.account_status_var.set(ui_text("account.status_checking"));
    _refresh_sidebar_profile_for_app(app);
    const std::int64_t generation = _window_auth_generation_for_app(app);
    std::optional<KestrovaBackend> backend;
    std::string backend_failure;  // why the account-service client could not be built
    try {
        backend = _kestrova_backend_for_app(app);
    } catch (const std::exception& e) {
        backend_failure = e.what();
    }
    run_worker([&app, generation, show_error, backend, backend_failure] {
        try {
            if (!backend) throw KestrovaBackendError(backend_failure);
            KestrovaAuthSession session;
            AccountOverview overview = overview_of_live_session(app, *backend, generation, session);
            if (!_auth_generation_is_current_for_app(app, generation)) return;
            post_to_window(app, [&app, generation, session, overview, show_error] {
                if (!_auth_generation_is_current_for_app(app, generation)) return;
                try {
                    _account_apply_overview_for_app(app, session, overview, true);
                } catch (const std::exception& e) {
                    _account_apply_signed_out_for_app(app);
                    if (show_error) showerror_for_failure(&app, "account.profile_title", e.what());
                }
            });
        } catch (...) {
            const auto error = std::current_exception();
            if (!_auth_generation_is_current_for_app(app, generation)) return;
            const bool refused = is_session_refusal(error);
            const bool signs_out = is_authentication_failure(error);
            const std::string text = error_text(error);
            post_to_window(app, [&app, generation, refused, signs_out, text, show_error] {
                if (!_auth_generation_is_current_for_app(app, generation)) return;
                if (refused) {
                    _account_session_refused_for_app(app, generation);
                } else if (signs_out) {
                    // The account can no longer be named, so neither can its
                    // store: the store goes with the account's state.
                    _clear_active_shop_for_app(app);
                    _account_apply_signed_out_for_app(app);
                } else if (app._account_user_id.get().empty()) {
                    _show_signed_out_values_for_app(app);  // nothing was confirmed yet
                    app.log(readable_failure_text(text));
                } else {
                    // A passing failure: the account and the connected store
                    // stay as they are, with their ids.
                    app.account_status_var.set(ui_text("account.status_signed_in"));
                    app.log(readable_failure_text(text));
                }
                if (show_error) showerror_for_failure(&app, "account.profile_title", text);
            });
        }
    });
}

void _account_logout_for_app(ManagerApp& app) {
    if (_busy_operation_running_for_app(app)) {
        showwarning(&app, "account.logout", "Devam eden işlem tamamlanmadan hesaptan çıkış yapılamaz.");
        return;
    }
    if (!askyesno(&app, "account.logout", "account.logout_confirm")) return;
    const std::string access_token = trim_text(json::get_string(load_account_session(), "access_token"));
    sign_out_locally(app);
    if (access_token.empty()) return;
    std::optional<KestrovaBackend> backend = account_backend_or_none(app);
    if (!backend) return;
    run_worker([&app, backend, access_token] {
        try {
            backend->sign_out(access_token, "local");
        } catch (const std::exception& e) {
            app.log(ui_text("Kestrova oturum kapatma isteği tamamlanamadı: ") + readable_failure_text(e.what()));
        }
    });
}

void _account_session_refused_for_app(ManagerApp& app, std::int64_t auth_generation) {
    if (!_auth_generation_is_current_for_app(app, auth_generation)) return;
    if (_busy_operation_running_for_app(app)) {
        // A running task ends on its own failures first; nothing of its
        // store is dropped under it.
        QPointer<ManagerApp> window(&app);
        QTimer::singleShot(REFUSAL_BUSY_RETRY_MS, &app, [window, auth_generation] {
            if (window) _account_session_refused_for_app(*window, auth_generation);
        });
        return;
    }
    sign_out_locally(app);
    app.log(ui_text("connection.account_session_expired"));
}

}  // namespace tessellor
