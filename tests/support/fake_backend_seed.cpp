// Seeding the fake from the JSON seed described in fake_backend.h.
#include "tests/support/fake_backend_impl.h"

#include "catalog_core/base/json_access.h"

namespace tessellor::testing {

// Fills the fake from one JSON object: settings first, then shops, accounts with their grants,
// faults and read throttling. The work goes through add_shop, add_account, grant and add_fault,
// which take the lock this method already holds, so lock() has to be re-entrant. An account must
// exist before its grants, because grant throws for an unknown email. Shops, accounts and faults
// that are not objects are skipped.
void FakeBackend::load_seed(const json::object& seed) {
    auto guard = lock();
    if (json::find(seed, "token_lifetime")) token_lifetime_ = static_cast<int>(json::get_int(seed, "token_lifetime", 3600));
    signup_requires_confirmation_ = json::get_bool(seed, "signup_requires_confirmation", signup_requires_confirmation_);
    for (const auto& s : json::get_array(seed, "shops")) {
        if (!s.is_object()) continue;
        const json::object& o = s.get_object();
        FakeShop& shop = add_shop(json::get_string(o, "id"), json::get_string(o, "shop_domain"));
        if (auto v = json::get_string(o, "shopify_shop_id"); !v.empty()) {
            shop.shopify_shop_id = v;
            shop.catalog.shop["id"] = v;
        }
        if (auto v = json::get_string(o, "display_name"); !v.empty()) shop.display_name = v;
        // A scopes list replaces the shop's starting scopes, so an empty list leaves none, while a
        // missing key keeps them.
        if (const auto* scopes = json::find(o, "scopes"); scopes && scopes->is_array()) {
            shop.scopes.clear();
            for (const auto& sc : scopes->get_array()) shop.scopes.push_back(json::text_of(sc));
        }
        const json::object& catalog = json::get_object(o, "catalog");
        // Seeded keys are laid over the id, name and myshopifyDomain that add_shop wrote; an id
        // here changes the catalog's copy but not shop.shopify_shop_id.
        for (const auto& kv : json::get_object(catalog, "shop")) shop.catalog.shop[kv.key()] = kv.value();
        shop.catalog.products = json::get_array(catalog, "products");
        shop.catalog.collections = json::get_array(catalog, "collections");
        shop.catalog.images = json::get_array(catalog, "images");
        shop.catalog.extra = json::get_object(catalog, "extra");
    }
    for (const auto& a : json::get_array(seed, "accounts")) {
        if (!a.is_object()) continue;
        const json::object& o = a.get_object();
        const std::string email = json::get_string(o, "email");
        add_account(email, json::get_string(o, "password"), json::get_string(o, "user_id"));
        for (const auto& m : json::get_array(o, "shops")) {
            if (m.is_string()) {
                grant(email, std::string(m.get_string()));
            } else if (m.is_object()) {
                const json::object& mo = m.get_object();
                // Owner and active stand in only for absent keys; a key that is present is passed
                // on as read, even if blank.
                grant(email, json::get_string(mo, "id"), json::find(mo, "role") ? json::get_string(mo, "role") : "owner",
                      json::find(mo, "status") ? json::get_string(mo, "status") : "active");
            }
        }
    }
    for (const auto& f : json::get_array(seed, "faults")) {
        if (f.is_object()) add_fault(FaultRule::from_json(f.get_object()));
    }
    if (json::find(seed, "throttle_reads")) throttle_reads(static_cast<int>(json::get_int(seed, "throttle_reads")));
}

}  // namespace tessellor::testing
