#pragma once
// The store connection: the connect dialog, the activation of a verified
// store, the automatic connection after an overview, the use of a shop chosen
// on the account page, the live account session and the clearing of the
// active shop. Every network step runs on a worker and carries a generation.

#include "catalog_core/base/json_io.h"
#include "catalog_core/account/kestrova_backend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;
class SecureBackendShopifyClient;

// The ids of the membership a road hands to the activation.
struct MembershipIds {
    std::string shop_id;          // the service's id of the shop
    std::string shopify_shop_id;  // Shopify's id as the membership records it
};

// How a road reports a refused activation (the text is already translated).
using ActivationRefusal = std::function<void(const std::string& text)>;

void _set_connection_indicator_for_app(ManagerApp& app, const std::string& state, const std::string& short_text);
// The colour of an indicator state word.
const char* connection_indicator_colour(const std::string& state);

void _connect_shopify_secure_for_app(ManagerApp& app);

// Window thread only. Returns true when the store became active.
bool _activate_secure_connection_for_app(ManagerApp& app, const std::string& shop, const MembershipIds& status,
                                         QWidget* dialog, std::shared_ptr<SecureBackendShopifyClient> secure_client,
                                         const json::object& shop_info, bool silent = false,
                                         bool refresh_account = true, std::optional<std::int64_t> auth_generation = {},
                                         std::optional<std::int64_t> tenant_generation = {},
                                         const ActivationRefusal& refused = {});

void _account_auto_connect_shop_for_app(ManagerApp& app, const KestrovaAuthSession& session,
                                        const AccountOverview& overview, const std::string& shop);
void _account_use_selected_shop_for_app(ManagerApp& app);

// The saved account session, renewed when due; raises KestrovaBackendError.
KestrovaAuthSession _live_account_session_for_app(ManagerApp& app);

// A store client of the window: notes go to the status line, and a refusal
// of the account session by the service signs the window out. With a
// generation, the client belongs to it.
std::shared_ptr<SecureBackendShopifyClient> _store_client_for_app(ManagerApp& app, const std::string& shop,
                                                                  const KestrovaBackend& backend,
                                                                  const KestrovaAuthSession& session,
                                                                  std::optional<std::int64_t> auth_generation);

void _clear_active_shop_for_app(ManagerApp& app);

// The number of pending changes of the three kinds.
std::size_t _pending_change_count_for_app(const ManagerApp& app);

// Where the authorisation address goes: the default browser unless a test
// replaces it. Only https addresses reach it.
using AddressOpener = std::function<void(const std::string& url)>;
AddressOpener set_authorization_opener(AddressOpener opener);

// The polling pace of the authorisation (2 s between polls, 600 s in all);
// tests shorten it.
struct OAuthPollTiming {
    std::chrono::milliseconds interval{2000};
    std::chrono::milliseconds deadline{600000};
};
OAuthPollTiming set_oauth_poll_timing(OAuthPollTiming timing);
OAuthPollTiming oauth_poll_timing();

}  // namespace tessellor
