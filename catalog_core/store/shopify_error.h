#pragma once
// The user-facing error of Shopify, connection, workbook and input failures,
// and the one normal form of a shop address.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tessellor {

// Its text is shown to the user unchanged.
class ShopifyError : public std::runtime_error {
public:
    explicit ShopifyError(const std::string& message) : std::runtime_error(message) {}
};

// The domain under which Shopify gives every shop its host name, with its dot.
inline constexpr const char* SHOPIFY_SHOP_DOMAIN_SUFFIX = ".myshopify.com";
// The sample handle of the invalid-address message.
inline constexpr const char* SHOPIFY_SAMPLE_SHOP_HANDLE = "magaza-adiniz";

// Trimmed, lower-cased, scheme and path removed, suffix appended; an address
// that is not a handle plus the suffix raises ShopifyError.
std::string _normalize_shop(std::string_view shop);

}  // namespace tessellor
