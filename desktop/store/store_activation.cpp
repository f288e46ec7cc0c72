// The activation of a verified store on the window thread, and the clearing
// of the active shop.
#include "catalog_core/account/account_memberships.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_generations.h"
#include "desktop/store/store_connection.h"
#include "desktop/shell/dashboard.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/store_session.h"
#include "desktop/store/sync_labels.h"
#include "desktop/store/tenant_guards.h"

#include <QDialog>
#include <QPointer>

namespace tessellor {

namespace {

// The display name of a verified shop: Shopify's name, else the handle, else the domain.
std::string shop_display_name(const json::object& shop_info, const std::string& domain) {
    // A name made only of blanks counts as missing, because it is trimmed before the test.
    std::string name = trim_text(json::get_string(shop_info, "name"));
    if (name.empty()) name = account::domain_without_suffix(domain);
    return name.empty() ? domain : name;
}

// Steps 2 to 4: the shop and what it reports must match the membership.
// Returns the refusal text, or nothing.
std::optional<std::string> identity_refusal(ManagerApp& app, std::string& shop, const MembershipIds& ids,
                                            const json::object& shop_info) {
    try {
        // The shop is normalised in place, so after a successful check the caller goes on with the
        // normalised domain.
        shop = _normalize_shop(shop);
    } catch (const ShopifyError& e) {
        return std::string(e.what());
    }
    std::string reported;
    try {
        // The reported domain passes through the same normaliser, so the comparison below is not
        // upset by a mere difference in form. A domain the normaliser rejects is a refusal too.
        reported = _normalize_shop(json::get_string(shop_info, "myshopifyDomain"));
    } catch (const ShopifyError&) {
        return ui_text("Shopify mağaza kimliği doğrulanamadı.");
    }
    if (reported != shop) return ui_text("GÜVENLİK BLOĞU: Shopify mağaza alan adı hesap üyeliğiyle eşleşmiyor.");
    // The membership loaded in the window decides the expected id, and the caller's ids serve only
    // when that one is blank. With a blank membership id and " 42 " from the caller, a reported
    // "42" passes and "43" is refused. If both are blank, the domain match alone decides.
    const auto membership = app._account_memberships.find(shop);
    std::string expected = membership != app._account_memberships.end()
                               ? trim_text(membership->second.shopify_shop_id) : std::string();
    if (expected.empty()) expected = trim_text(ids.shopify_shop_id);
    if (!expected.empty() && expected != trim_text(json::get_string(shop_info, "id")))
        return ui_text("GÜVENLİK BLOĞU: Shopify mağaza ID'si hesap üyeliğiyle eşleşmiyor.");
    return std::nullopt;
}

// The shop of the connected client, trimmed and lower-cased; empty without one.
std::string connected_client_shop(const ManagerApp& app) {
    const auto client = app.client.get();
    return client ? lower_text(trim_text(client->shop())) : std::string();
}

}  // namespace

std::size_t _pending_change_count_for_app(const ManagerApp& app) {
    // The counter is a replaceable callback; while none is set, nothing counts as pending.
    return app.pending_change_count ? app.pending_change_count() : 0;
}

bool _activate_secure_connection_for_app(ManagerApp& app, const std::string& shop_text, const MembershipIds& ids,
                                         QWidget* dialog, std::shared_ptr<SecureBackendShopifyClient> secure_client,
                                         const json::object& shop_info, bool silent, bool refresh_account,
                                         std::optional<std::int64_t> auth_generation,
                                         std::optional<std::int64_t> tenant_generation,
                                         const ActivationRefusal& refused) {
    // A result from an outdated generation is dropped silently, without calling refused. A caller
    // that passes no generation skips that check.
    if (auth_generation && !_auth_generation_is_current_for_app(app, *auth_generation)) return false;
    if (tenant_generation && *tenant_generation != _tenant_generation_for_app(app)) return false;
    // Message boxes may let the dialog be closed while this function is still running, so it is
    // tracked rather than held as a plain pointer.
    QPointer<QWidget> dialog_ptr = dialog;

    std::string shop = shop_text;
    // Up to the end of this check only the local copy of the shop has changed, so a refusal leaves
    // the connected store untouched.
    if (const auto refusal = identity_refusal(app, shop, ids, shop_info)) {
        if (refused) refused(*refusal);
        return false;
    }

    // Only a change to a different store needs the questions and the reset. Going from "alpha" to
    // "beta" asks; connecting "alpha" again keeps its pending changes.
    const std::string connected = connected_client_shop(app);
    if (!connected.empty() && connected != shop) {
        QWidget* over = dialog_ptr ? dialog_ptr.data() : static_cast<QWidget*>(&app);
        if (_busy_operation_running_for_app(app)) {
            showwarning(over, "store.switch.title", "Devam eden işlem tamamlanmadan mağaza değiştirilemez.");
            return false;
        }
        const std::size_t pending = _pending_change_count_for_app(app);
        if (pending > 0 && !askyesno(over, "store.switch.title",
                                     ui_text("store.switch.pending_warning", {{"count", std::to_string(pending)}})))
            return false;
        // Reached only once the switch is certain. The caller's tenant generation was compared at
        // the top, so raising it here does not refuse this very activation, while work begun for
        // the previous store becomes outdated.
        _invalidate_tenant_generation_for_app(app);
        _reset_store_session_state_for_app(app);
    }

    // The client gets its generation before it is published through app.client, so no user of the
    // window's client meets it without one.
    secure_client->set_auth_generation(_current_auth_generation());
    // A copy of the reported shop with three fields replaced by their cleaned values; the other
    // fields stay as reported.
    json::object record = shop_info;
    const std::string name = shop_display_name(shop_info, shop);
    record["name"] = name;
    record["myshopifyDomain"] = shop;
    record["id"] = trim_text(json::get_string(shop_info, "id"));
    const auto membership = app._account_memberships.find(shop);
    // The same precedence as for the Shopify id: the loaded membership first, then the ids handed
    // in.
    std::string shop_id = membership != app._account_memberships.end() ? trim_text(membership->second.id) : std::string();
    if (shop_id.empty()) shop_id = trim_text(ids.shop_id);
    app.shop_info.set(record);
    app.client.set(secure_client);
    app._active_shop_id.set(shop_id);
    app._active_shopify_shop_id = trim_text(json::get_string(shop_info, "id"));
    app.shop_var.set(shop);
    app.connection_var.set(ui_text("connection.oauth_connected_status", {{"name", name}}));
    _set_connection_indicator_for_app(app, "ok", ui_text("connection.connected_short", {{"name", name}}));

    // The new client, shop record and ids are all in place before the cache, the history and the
    // labels are refreshed.
    _load_local_catalog_cache_for_app(app);
    _refresh_history(app);
    _refresh_sync_status_labels(app);
    if (refresh_account) _refresh_account_ui_for_app(app);

    // The cast gives null for a missing dialog and for a widget that is not a QDialog, so such a
    // parent stays open.
    if (auto* open_dialog = qobject_cast<QDialog*>(dialog_ptr.data())) open_dialog->close();
    if (!silent) showinfo(&app, "connection.connected_title", ui_text("connection.oauth_connected_message", {{"name", name}}));
    return true;
}

// The client and the shop record are emptied before the reset, because the reset redraws the
// visible page. The auth generation is left alone; an account change raises it before calling
// this.
void _clear_active_shop_for_app(ManagerApp& app) {
    app.client.set(nullptr);
    app.shop_info.set(json::object{});
    _reset_store_session_state_for_app(app);
    app.shop_var.set("");
    app.connection_var.set(ui_text("connection.not_connected"));
    _set_connection_indicator_for_app(app, "idle", ui_text("connection.not_connected_short"));
    _refresh_sync_status_labels(app);
}

}  // namespace tessellor
