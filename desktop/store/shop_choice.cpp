// The roads that connect a shop of the account without the connect dialog:
// the automatic connection after an overview and the shop chosen on the
// account page; and the live account session they need.
#include "catalog_core/account/account_memberships.h"
#include "catalog_core/account/account_refresh.h"
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/store/tenant_guards.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_generations.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"

#include <QTreeWidget>

namespace tessellor {

namespace {

// A client together with the shop record it has already fetched. Holding one means the shop
// answered a query through that client.
struct VerifiedRead {
    std::shared_ptr<SecureBackendShopifyClient> client;
    json::object shop_record;
};

// Builds a client for the shop and queries it at once. A shop that cannot be reached throws here,
// before the callers save the shop or activate anything. It waits for the network, so both callers
// run it on a worker.
VerifiedRead verifying_read(ManagerApp& app, const KestrovaBackend& backend,
                            const KestrovaAuthSession& session, const std::string& shop,
                            std::optional<std::int64_t> auth_generation) {
    VerifiedRead read;
    read.client = _store_client_for_app(app, shop, backend, session, auth_generation);
    read.shop_record = json::get_object(read.client->query(SHOP_QUERY), "shop");
    return read;
}

// Used after an automatic attempt, which the user did not ask for, so an exception goes to the log
// instead of a message box.
void apply_overview_quietly(ManagerApp& app, const KestrovaAuthSession& session, const AccountOverview& overview) {
    try {
        _account_apply_overview_for_app(app, session, overview, false);
    } catch (const std::exception& e) {
        app.log(readable_failure_text(e.what()));
    }
}

// Compares first, because a newer attempt may have put another shop in the mark, and that one must
// stay.
void clear_auto_connect_mark(ManagerApp& app, const std::string& shop) {
    if (app._account_auto_connect_shop == shop) app._account_auto_connect_shop.clear();
}

}  // namespace

// Tries a shop in the background: the worker reads it and saves it in the session, then the window
// activates it and applies the overview. Both generations are recorded at the start, and the
// attempt is dropped without a message when either has moved. A failure that is still current is
// logged, and the overview is applied without the connection.
void _account_auto_connect_shop_for_app(ManagerApp& app, const KestrovaAuthSession& session,
                                        const AccountOverview& overview, const std::string& shop_text) {
    const std::string shop = lower_text(trim_text(shop_text));
    // The mark names the shop being tried, so a second call for the same shop does nothing until
    // the first has ended. Each outcome clears it, which allows a later attempt.
    if (shop.empty() || app._account_auto_connect_shop == shop) return;
    app._account_auto_connect_shop = shop;
    const std::int64_t generation = _window_auth_generation_for_app(app);
    // A shop the user chooses meanwhile moves the tenant generation: this
    // late result then never takes the window back to its shop.
    const std::int64_t tenant_generation = _tenant_generation_for_app(app);
    const ShopMembership membership = account::first_membership(overview, shop);
    const MembershipIds ids{trim_text(membership.id), trim_text(membership.shopify_shop_id)};
    KestrovaBackend backend = _kestrova_backend_for_app(app);

    // Clears the mark before the overview is applied, so the shop is no longer marked as being
    // tried while that runs.
    auto failed = [&app, session, overview, shop](const std::string& text) {
        clear_auto_connect_mark(app, shop);
        app.log(ui_text("Mağaza otomatik seçilemedi: {error}", {{"error", readable_failure_text(text)}}));
        apply_overview_quietly(app, session, overview);
    };
    // Asked on the worker before saving and again in each posted task, since a sign-out or a shop
    // choice can come in between.
    const auto current = [&app, generation, tenant_generation] {
        return _auth_generation_is_current_for_app(app, generation) &&
               _tenant_generation_for_app(app) == tenant_generation;
    };
    run_worker([&app, backend, session, overview, shop, ids, generation, current, failed] {
        try {
            VerifiedRead read = verifying_read(app, backend, session, shop, generation);
            // Only the shop is saved: the client may have renewed the session
            // during the read, and those tokens stay.
            if (!current() || !_save_account_session_shop_if_current(generation, session.email, shop)) {
                post_to_window(app, [&app, shop] { clear_auto_connect_mark(app, shop); });
                return;
            }
            post_to_window(app, [&app, read, session, overview, shop, ids, generation, current, failed] {
                // Time passes between posting and running, so the worker's earlier check does not
                // cover this moment.
                if (!current()) return clear_auto_connect_mark(app, shop);
                clear_auto_connect_mark(app, shop);
                // Set by the callback during the activation call. The callback's failed already
                // applies the overview, so the line after the call must not apply it a second
                // time.
                bool refused = false;
                _activate_secure_connection_for_app(app, shop, ids, nullptr, read.client, read.shop_record, true, false,
                                                    generation, _tenant_generation_for_app(app),
                                                    [&](const std::string& text) {
                                                        refused = true;
                                                        failed(text);
                                                    });
                if (!refused) apply_overview_quietly(app, session, overview);
            });
        } catch (const std::exception& e) {
            const std::string text = e.what();
            post_to_window(app, [&app, current, shop, text, failed] {
                // A failure of an outdated attempt is dropped without a log entry, because a newer
                // account or shop step now decides what the window shows.
                if (!current()) return clear_auto_connect_mark(app, shop);
                failed(text);
            });
        }
    });
}

// Connects the shop selected on the account page. The checks and the new generation happen on the
// window's thread, the session and the shop are read on a worker, and the activation is posted
// back. Unlike the automatic attempt, its failures are shown to the user.
void _account_use_selected_shop_for_app(ManagerApp& app) {
    QTreeWidgetItem* row = app.account_shops_tree ? app.account_shops_tree->currentItem() : nullptr;
    // The tree can have a current item that is not selected, for example after the selection was
    // cleared, so both are required.
    if (!row || !row->isSelected()) {
        showinfo(&app, "account.profile_title", "account.select_shop");
        return;
    }
    const std::string shop = ss(row->data(0, Qt::UserRole).toString());
    // Has to come before the generation is moved below: a refused switch must not make the results
    // of work under way outdated.
    if (_busy_operation_running_for_app(app)) {
        showwarning(&app, "store.switch.title", "Devam eden işlem tamamlanmadan mağaza değiştirilemez.");
        return;
    }
    // Moving the generation turns a pending automatic connection outdated, as its current check
    // compares this number. The returned value identifies this choice, so a later choice outdates
    // this one in the same way.
    const std::int64_t tenant_generation = _invalidate_tenant_generation_for_app(app);
    const std::int64_t generation = _window_auth_generation_for_app(app);
    // A shop without a known membership is still tried, with the ids of a default ShopMembership.
    const auto found = app._account_memberships.find(account::shop_key(shop));
    const ShopMembership membership = found != app._account_memberships.end() ? found->second : ShopMembership{};
    const MembershipIds ids{trim_text(membership.id), trim_text(membership.shopify_shop_id)};
    // This text also serves as the connecting state: the posted task compares against it to see
    // whether anything else has been shown since.
    app.account_status_var.set(ui_text("account.connecting_shop"));

    // Its failure is shown only while no other shop or account step came
    // after it.
    auto report = [&app, tenant_generation](const std::string& text) {
        if (_tenant_generation_for_app(app) != tenant_generation) return;
        showerror_for_failure(&app, "account.profile_title", text);
        _refresh_account_ui_for_app(app);
    };
    run_worker([&app, shop, ids, generation, tenant_generation, report] {
        try {
            // Obtained on the worker, because renewing an expired session needs the backend and
            // would block the window.
            const KestrovaAuthSession session = _live_account_session_for_app(app);
            KestrovaBackend backend = _kestrova_backend_for_app(app);
            VerifiedRead read = verifying_read(app, backend, session, shop, generation);
            // Another shop was chosen during the read. That later choice now owns the status text,
            // so this one ends without touching it or saving its shop.
            if (_tenant_generation_for_app(app) != tenant_generation) return;
            // Only the shop, and only while no sign-out came in between.
            if (!_save_account_session_shop_if_current(generation, session.email, read.client->shop())) return;
            post_to_window(app, [&app, read, shop, ids, tenant_generation, report] {
                // When nothing was activated, the status goes back to signed in only if it still
                // shows the connecting text. A text that report or another step has set in the
                // meantime is kept.
                const bool activated = _activate_secure_connection_for_app(
                    app, shop, ids, nullptr, read.client, read.shop_record, false, true, std::nullopt,
                    tenant_generation, report);
                // A switch the guards stopped connects nothing: the page
                // leaves its connecting state.
                if (!activated && app.account_status_var.get() == ui_text("account.connecting_shop"))
                    app.account_status_var.set(ui_text("account.status_signed_in"));
            });
        } catch (const std::exception& e) {
            const std::string text = e.what();
            post_to_window(app, [report, text] { report(text); });
        }
    });
}

// Gives the saved session in a usable form, renewing it first if needed, or throws. The renewal
// can take as long as a backend call, on whichever thread the caller is: the password dialog calls
// this on the window's thread, the shop choice on a worker.
KestrovaAuthSession _live_account_session_for_app(ManagerApp& app) {
    const json::object saved = load_account_session();
    KestrovaAuthSession session;
    session.email = lower_text(trim_text(json::get_string(saved, "email")));
    session.access_token = trim_text(json::get_string(saved, "access_token"));
    session.refresh_token = trim_text(json::get_string(saved, "refresh_token"));
    // An email and one of the two tokens are enough. With the refresh token alone, the access
    // token can still be obtained by a renewal.
    if (session.email.empty() || (session.access_token.empty() && session.refresh_token.empty()))
        throw KestrovaBackendError(ui_text("account.signin_required"));
    if (const auto* expires = json::find(saved, "expires_at"); expires && expires->is_number())
        session.expires_at = expires->to_number<double>();
    if (!session.needs_refresh()) return session;
    const std::string shop = lower_text(trim_text(json::get_string(saved, "shop")));
    // The generation is passed along so that the renewal is tied to the sign-in it began under.
    return _refresh_account_session_singleflight(_kestrova_backend_for_app(app), session, shop,
                                                 _window_auth_generation_for_app(app));
}

}  // namespace tessellor
