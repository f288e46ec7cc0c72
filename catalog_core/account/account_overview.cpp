/*
 * Builds an AccountOverview from the account service's JSON reply, dropping shop entries that are
 * no objects or have no usable domain, so that the rest of the list survives.
 */
#include "catalog_core/account/account_overview.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"

namespace tessellor {

AccountOverview AccountOverview::from_json(const boost::json::object& reply) {
    AccountOverview overview;
    overview.email = json::get_string(reply, "email");
    overview.user_id = json::get_string(reply, "user_id");
    // Kept as reported, so it can differ from the size of shops once entries have been dropped.
    overview.shop_count = json::get_int(reply, "shop_count", 0);
    for (const auto& entry : json::get_array(reply, "shops")) {
        if (!entry.is_object()) continue;
        const auto& o = entry.get_object();
        const std::string domain = trim_text(json::get_string(o, "shop_domain"));
        if (domain.empty()) continue;
        ShopMembership shop;
        // Only a ShopifyError from the normalisation costs just this entry; another exception
        // would end the whole reading.
        try {
            shop.shop_domain = _normalize_shop(domain);
        } catch (const ShopifyError&) {
            continue;
        }
        shop.id = json::get_string(o, "id");
        shop.shopify_shop_id = json::get_string(o, "shopify_shop_id");
        shop.display_name = json::get_string(o, "display_name");
        shop.role = json::get_string(o, "role");
        shop.status = json::get_string(o, "status");
        overview.shops.push_back(std::move(shop));
    }
    return overview;
}

}  // namespace tessellor
