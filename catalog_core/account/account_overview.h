#pragma once
// The account and its shops as the account service reports them.

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tessellor {

struct ShopMembership {
    std::string id;               // the service's own id of the shop
    std::string shop_domain;      // normalised shop domain
    std::string shopify_shop_id;  // Shopify's global id of the shop
    std::string display_name;
    std::string role;
    std::string status;           // "active"; empty counts as active
    bool is_active() const { return status.empty() || status == "active"; }
};

struct AccountOverview {
    std::string email;
    std::string user_id;
    std::int64_t shop_count = 0;  // when 0, count `shops`
    std::vector<ShopMembership> shops;

    // Entries without a (valid) shop domain are left out.
    static AccountOverview from_json(const boost::json::object& reply);
};

}  // namespace tessellor
