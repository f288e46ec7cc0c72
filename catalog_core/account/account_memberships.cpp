/*
 * Turns an account overview into decisions: which shops to list, which of them are authorised and
 * which one to connect unasked. Domains are compared through shop_key, so spellings that differ in
 * case or outer spaces meet under one key. authorised_memberships filters the result of
 * listed_shops into a map, and auto_select_target then picks a key from such a map.
 */
#include "catalog_core/account/account_memberships.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/store/shopify_error.h"

namespace tessellor::account {

std::string shop_key(const std::string& domain) { return lower_text(trim_text(domain)); }

// from_json stores the status without normalising it, so that is done here: " Active " counts as
// active, "suspended" does not.
bool membership_is_active(const ShopMembership& membership) {
    const std::string status = lower_text(trim_text(membership.status));
    return status.empty() || status == "active";
}

std::vector<ShopMembership> listed_shops(const AccountOverview& overview) {
    std::vector<ShopMembership> shops;
    for (const auto& shop : overview.shops) {
        if (!trim_text(shop.shop_domain).empty()) shops.push_back(shop);
    }
    return shops;
}

long long overview_shop_count(const AccountOverview& overview) {
    // A negative count falls through to counting as well, so the result is never below 0.
    if (overview.shop_count > 0) return overview.shop_count;
    return static_cast<long long>(listed_shops(overview).size());
}

std::map<std::string, ShopMembership> authorised_memberships(const AccountOverview& overview) {
    std::map<std::string, ShopMembership> authorised;
    for (const auto& shop : listed_shops(overview)) {
        // Inactive entries are skipped before the assignment, so an inactive duplicate never
        // displaces an active entry of the same domain.
        if (membership_is_active(shop)) authorised[shop_key(shop.shop_domain)] = shop;
    }
    return authorised;
}

std::optional<ShopMembership> single_active_membership(const AccountOverview& overview, const std::string& shop) {
    const std::string key = shop_key(shop);
    std::optional<ShopMembership> found;
    int count = 0;
    for (const auto& entry : overview.shops) {
        if (shop_key(entry.shop_domain) != key || !membership_is_active(entry)) continue;
        ++count;
        found = entry;
    }
    // Two active entries for one shop give count 2 and therefore nothing, where
    // authorised_memberships would keep the later one; found is returned only when it is
    // unambiguous.
    if (count != 1) return std::nullopt;
    return found;
}

ShopMembership first_membership(const AccountOverview& overview, const std::string& shop) {
    const std::string key = shop_key(shop);
    for (const auto& entry : overview.shops) {
        if (shop_key(entry.shop_domain) == key) return entry;
    }
    return ShopMembership{};
}

std::string auto_select_target(const std::string& saved_shop,
                               const std::map<std::string, ShopMembership>& authorised) {
    const std::string saved = shop_key(saved_shop);
    // The map is keyed by shop_key, so the saved name must be in that form too. With a.example and
    // b.example authorised, a saved "A.example" gives "a.example", while a saved c.example gives
    // an empty string.
    if (!saved.empty() && authorised.count(saved)) return saved;
    if (authorised.size() == 1) return authorised.begin()->first;
    return {};
}

std::string domain_without_suffix(const std::string& domain) {
    const std::string suffix = SHOPIFY_SHOP_DOMAIN_SUFFIX;
    // The size test comes first because the subtraction is unsigned and would wrap for a domain
    // shorter than the suffix.
    if (domain.size() >= suffix.size() && domain.compare(domain.size() - suffix.size(), suffix.size(), suffix) == 0)
        return domain.substr(0, domain.size() - suffix.size());
    return domain;
}

std::string shop_list_name(const ShopMembership& membership) {
    const std::string name = trim_text(membership.display_name);
    return name.empty() ? domain_without_suffix(trim_text(membership.shop_domain)) : name;
}

OAuthPollOutcome read_oauth_status(const std::string& status, const std::string& error_code) {
    const std::string word = lower_text(trim_text(status));
    if (word == "completed") return {OAuthPollOutcome::Kind::completed, {}};
    if (word == "failed" || word == "expired") {
        const std::string code = trim_text(error_code);
        // "Expired" without an error code becomes failed with the code "expired".
        return {OAuthPollOutcome::Kind::failed, code.empty() ? word : code};
    }
    // An empty or unknown word leaves the default kind, waiting, so a new status of the service
    // does not end the sign-in as a failure.
    return {};
}

bool is_https_address(const std::string& url) {
    const std::string text = trim_text(url);
    const std::string scheme = "https://";
    if (text.size() <= scheme.size() || lower_text(text.substr(0, scheme.size())) != scheme) return false;
    const std::string rest = text.substr(scheme.size());
    const auto host_end = rest.find_first_of("/?#");
    const std::string host = rest.substr(0, host_end);
    if (host.empty()) return false;
    // The bytes are read as unsigned, since in a signed char the bytes of UTF-8 letters would be
    // negative and count as control characters.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace tessellor::account
