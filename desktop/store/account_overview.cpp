// Applying an account overview to the main window, the signed-out state, the
// identity buttons and the sidebar profile card.
#include "catalog_core/account/account_memberships.h"
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/ascii_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace tessellor {

namespace {

// The e-mail of the saved session; empty when there is no session to work
// with (no e-mail, or tokens that cannot be read).
std::string saved_email() {
    // The file is read on each call, so the answer follows a sign-in or sign-out at once. An
    // e-mail of blanks trims to empty and counts as signed out.
    const json::object saved = load_account_session();
    if (!is_signed_in_record(saved)) return {};
    return lower_text(trim_text(json::get_string(saved, "email")));
}

// A role code of the account service in the interface language, through its
// message key ("owner" -> account.role.owner); a code without a key shows as
// it came.
std::string role_text(const std::string& role) {
    // Only the key is lowered: "Owner" looks up account.role.owner, while a code without a message
    // is shown with its own capitals.
    const std::string key = "account.role." + ascii_lower(role);
    const std::string text = ui_text(key);
    return text == key ? role : text;
}

// Rebuilds the table from nothing. active_shop has to be in the form account::shop_key gives,
// because it is looked up among the row keys. A null tree means the page is not built, and nothing
// is done.
void fill_shop_list(ManagerApp& app, const std::vector<ShopMembership>& shops, const std::string& active_shop) {
    QTreeWidget* tree = app.account_shops_tree;
    if (!tree) return;
    tree->clear();
    // One row per domain, the domain being the row's key. A repeated domain
    // keeps its first place; an authorised entry takes the row over, so the
    // row shows the membership the account may use.
    std::map<std::string, QTreeWidgetItem*> rows;
    for (const auto& shop : shops) {
        const std::string key = account::shop_key(shop.shop_domain);
        auto found = rows.find(key);
        // For one domain listed as inactive then active, the second entry rewrites the first one's
        // row. Listed as active then inactive, the second is skipped. With two active entries the
        // later texts win, in the first one's place.
        if (found != rows.end() && !account::membership_is_active(shop)) continue;
        // Constructing the item with the tree as parent appends it as the last row and gives the
        // tree its ownership, so the raw pointers in rows stay good until the next clear().
        QTreeWidgetItem* item = found != rows.end() ? found->second : new QTreeWidgetItem(tree);
        rows[key] = item;
        const std::string role = trim_text(shop.role).empty() ? std::string("member") : trim_text(shop.role);
        // Only the exact text "active" shows as active; an empty or unknown status falls to the
        // inactive label.
        const std::string status = shop.status == "active" ? "account.shop_active" : "account.shop_inactive";
        const QStringList columns{qs(account::shop_list_name(shop)), qs(trim_text(shop.shop_domain)), qs(role_text(role)),
                                  qs(ui_text(status))};
        for (int column = 0; column < columns.size(); ++column) item->setText(column, columns[column]);
        item->setData(0, Qt::UserRole, qs(shop.shop_domain));  // the row's id: the domain as given
    }
    // An empty active shop is not looked up, so a row whose key is empty can never be selected as
    // the current one.
    const auto active = active_shop.empty() ? rows.end() : rows.find(active_shop);
    QTreeWidgetItem* active_item = active != rows.end() ? active->second : nullptr;
    if (active_item) {
        tree->setCurrentItem(active_item);
        tree->scrollToItem(active_item);
    }
}

}  // namespace

// Looks only at the saved session and asks no service, so a true answer does not mean that the
// tokens will still be accepted.
bool _account_signed_in_for_app(const ManagerApp&) { return !saved_email().empty(); }

// Brings the window in line with a fresh overview. The user id is checked before the first change,
// so an overview without one throws with the window untouched; _refresh_account_ui_for_app catches
// that and shows the signed-out state. The memberships are replaced before the shops are checked,
// because both checks below go by the new map.
void _account_apply_overview_for_app(ManagerApp& app, const KestrovaAuthSession& session,
                                     const AccountOverview& overview, bool auto_select) {
    const std::string overview_email = lower_text(trim_text(overview.email));
    const std::string email = overview_email.empty() ? lower_text(trim_text(session.email)) : overview_email;
    const std::string user_id = trim_text(overview.user_id);
    if (user_id.empty()) throw ShopifyError(ui_text("Kestrova kullanıcı kimliği alınamadı."));

    app._account_user_id.set(user_id);
    const auto shops = account::listed_shops(overview);
    const std::int64_t shop_count = account::overview_shop_count(overview);
    app._account_memberships = account::authorised_memberships(overview);

    // The connected shop has to be among the authorised memberships. When it is gone from them it
    // is dropped here, and the rest of the method runs as if no shop had been active.
    std::string active_shop = _authenticated_shop_for_app(app);
    if (!active_shop.empty() && !app._account_memberships.count(active_shop)) {
        _clear_active_shop_for_app(app);
        active_shop.clear();
    }

    const json::object saved = load_account_session();
    // Trimmed and lowered to match the membership keys; otherwise a saved "Shop.Example" would be
    // taken for a shop without authorisation and wiped.
    std::string saved_shop = lower_text(trim_text(json::get_string(saved, "shop")));
    if (!saved_shop.empty() && !app._account_memberships.count(saved_shop)) {
        // Only the shop: the tokens in the file may be newer than this session's.
        save_account_session_shop(session.email.empty() ? email : session.email, "");
        saved_shop.clear();
    }

    app.account_email_var.set(email.empty() ? "—" : email);
    app.account_status_var.set(ui_text("account.status_signed_in"));
    app.account_shop_count_var.set(std::to_string(shop_count));
    const auto membership = app._account_memberships.find(active_shop);
    // active_shop may just have been emptied, so the emptiness test stands beside the lookup and
    // an entry under an empty key is not taken for a membership.
    const bool has_membership = !active_shop.empty() && membership != app._account_memberships.end();
    const std::string display = has_membership ? trim_text(membership->second.display_name) : std::string();
    // The display name comes first, then the bare domain, then the "no active shop" text.
    app.account_active_shop_var.set(!display.empty()       ? display
                                    : !active_shop.empty() ? active_shop
                                                           : ui_text("account.no_active_shop"));
    const std::string role = has_membership ? trim_text(membership->second.role) : std::string();
    app.account_role_var.set(role.empty() ? "—" : role_text(role));
    fill_shop_list(app, shops, active_shop);

    _set_account_auth_actions_for_app(app, true);
    _refresh_sidebar_profile_for_app(app);

    // Only a window without a shop connects by itself, so a refresh never switches a connected
    // one. saved_shop is empty by now if the account may no longer use it, and the target is
    // picked from what is left.
    if (auto_select && active_shop.empty()) {
        const std::string target = account::auto_select_target(saved_shop, app._account_memberships);
        if (!target.empty()) _account_auto_connect_shop_for_app(app, session, overview, target);
    }
}

// Changes only what the account page displays; ids, memberships and buttons stay. That lets the
// background refresh use it after a passing failure, when no account has been confirmed yet.
void _show_signed_out_values_for_app(ManagerApp& app) {
    app.account_email_var.set("—");
    app.account_status_var.set(ui_text("account.status_signed_out"));
    app.account_shop_count_var.set("0");
    app.account_active_shop_var.set(ui_text("account.no_active_shop"));
    app.account_role_var.set("—");
    if (app.account_shops_tree) app.account_shops_tree->clear();
}

// Clears the account's ids and memberships before redrawing. The sidebar card is drawn from the
// saved session, so a caller that ends the session has to forget it first, as sign_out_locally
// does.
void _account_apply_signed_out_for_app(ManagerApp& app) {
    app._account_user_id.set("");
    app._active_shop_id.set("");
    app._active_shopify_shop_id.clear();
    app._account_memberships.clear();
    _show_signed_out_values_for_app(app);
    _set_account_auth_actions_for_app(app, false);
    _refresh_sidebar_profile_for_app(app);
}

void _set_account_auth_actions_for_app(ManagerApp& app, bool signed_in) {
    if (!app.account_sign_in_btn || !app.account_sign_up_btn || !app.account_logout_btn) return;
    // A button already in the wanted state is left alone.
    auto show = [](QPushButton* button, bool visible) {
        // isVisibleTo(parent) gives the button's own state even while the page is hidden.
        // isVisible() would be false for every button on a hidden page, and the comparison would
        // go wrong.
        if (button->isVisibleTo(button->parentWidget()) != visible) button->setVisible(visible);
    };
    show(app.account_sign_in_btn, !signed_in);
    show(app.account_sign_up_btn, !signed_in);
    show(app.account_logout_btn, signed_in);
}

// Signed in or not is decided by the saved session, not by the account ids in the window, so the
// card can show the e-mail before the first overview arrives.
void _refresh_sidebar_profile_for_app(ManagerApp& app) {
    if (!app.sidebar_profile_frame) return;
    const std::string email = saved_email();
    std::string dot_colour = TL_SIDEBAR_MUTED;
    if (!email.empty()) {
        std::string name = trim_text(json::get_string(app.shop_info.get(), "name"));
        // The name falls back from the loaded shop's name to the connected domain without its
        // suffix, and then to the general account title, so the first line is not left blank when
        // no shop is connected.
        if (name.empty()) name = account::domain_without_suffix(_authenticated_shop_for_app(app));
        if (name.empty()) name = ui_text("account.profile_title");
        app.sidebar_profile_name_var.set(name);
        app.sidebar_profile_detail_var.set(email);
        dot_colour = ACCOUNT_SIGNED_IN_DOT;
    } else {
        app.sidebar_profile_name_var.set(ui_text("account.sign_in"));
        app.sidebar_profile_detail_var.set(ui_text("account.sign_in_hint_short"));
    }
    if (app.sidebar_profile_dot) style_text(app.sidebar_profile_dot, dot_colour.c_str(), nullptr, 12, true);
}

}  // namespace tessellor
