#pragma once
// The main window's state of the Kestrova account, the account page and the
// store connection flow (the connected client and the tenant ids live with
// the tenant state).

#include "catalog_core/base/json_io.h"
#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/observable.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace tessellor {

// The shop domain of the saved session when it is one to work with (the start value of shop_var).
std::string _initial_shop_var_text();

struct AccountState {
    // Connection (store connection flow).
    TextVar shop_var{_initial_shop_var_text()};
    std::string _active_shopify_shop_id;
    TextVar connection_var{ui_text("Bağlı değil")};  // long status text
    TextVar connection_short_var;
    QFrame* connection_strip = nullptr;
    QLabel* connection_short_label = nullptr;
    std::string _account_auto_connect_shop;  // domain of the auto-connect in flight
    // The number of pending changes of collections, products and images,
    // registered by the pending-change model; none registered counts as 0.
    std::function<std::size_t()> pending_change_count;

    // Account (account page).
    std::map<std::string, ShopMembership> _account_memberships;  // active shops by domain
    TextVar account_email_var{"—"};
    TextVar account_status_var;
    TextVar account_shop_count_var{"0"};
    TextVar account_active_shop_var;
    TextVar account_role_var{"—"};
    QTreeWidget* account_shops_tree = nullptr;
    QWidget* account_auth_bar = nullptr;
    QPushButton* account_sign_in_btn = nullptr;
    QPushButton* account_sign_up_btn = nullptr;
    QPushButton* account_logout_btn = nullptr;
};

}  // namespace tessellor
