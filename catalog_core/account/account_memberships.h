#pragma once
// How the program reads an account overview: which listed shops it shows,
// which memberships authorise a shop, which shop it connects by itself, and
// how an authorisation status reply is understood. Pure functions.

#include "catalog_core/account/kestrova_backend.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessellor::account {

// Trimmed and lower-cased: the key under which a shop domain is compared.
std::string shop_key(const std::string& domain);

// A missing status counts as "active" (compared in lower case).
bool membership_is_active(const ShopMembership& membership);

// The overview's shops with a non-empty domain, in the reply's order.
std::vector<ShopMembership> listed_shops(const AccountOverview& overview);

// shop_count, or the number of listed shops when it is missing or 0.
long long overview_shop_count(const AccountOverview& overview);

// The active memberships by shop key; a later entry of a domain replaces an earlier one.
std::map<std::string, ShopMembership> authorised_memberships(const AccountOverview& overview);

// The one active membership of the shop; nothing unless exactly one entry is
// listed as active for it.
std::optional<ShopMembership> single_active_membership(const AccountOverview& overview, const std::string& shop);

// The first entry of the shop, whatever its status; an empty record when none.
ShopMembership first_membership(const AccountOverview& overview, const std::string& shop);

// The shop to connect by itself: the saved shop when authorised, else the
// only authorised shop, else none (empty).
std::string auto_select_target(const std::string& saved_shop,
                               const std::map<std::string, ShopMembership>& authorised);

// The domain without Shopify's shop-domain suffix.
std::string domain_without_suffix(const std::string& domain);

// The name of a row of the shop list: the display name, else the domain
// without the suffix.
std::string shop_list_name(const ShopMembership& membership);

// Understanding of one authorisation status reply.
struct OAuthPollOutcome {
    enum class Kind { completed, failed, waiting } kind = Kind::waiting;
    std::string code;  // for failed: the reply's error code, else the status word
};
OAuthPollOutcome read_oauth_status(const std::string& status, const std::string& error_code);

// True when the address is an https address with a host: the only kind the
// program opens in the browser.
bool is_https_address(const std::string& url);

}  // namespace tessellor::account
