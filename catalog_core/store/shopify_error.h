#pragma once
// The user-facing error of Shopify, connection, workbook and input failures,
// and the one normal form of a shop address.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tessellor {

// Its text is shown to the user unchanged. A failed read also says whether
// repeating it may help.
class ShopifyError : public std::runtime_error {
public:
    enum class Kind {
        other,
        passing,     // no answer, or the service or Shopify busy or failing: the same read may succeed later
        cost_limit,  // the read asked for more than Shopify's single-query cost limit: smaller pages may pass
    };
    explicit ShopifyError(const std::string& message, Kind kind = Kind::other)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The domain under which Shopify gives every shop its host name, with its dot.
inline constexpr const char* SHOPIFY_SHOP_DOMAIN_SUFFIX = ".myshopify.com";
// The sample handle of the invalid-address message.
inline constexpr const char* SHOPIFY_SAMPLE_SHOP_HANDLE = "magaza-adiniz";

// Trimmed, lower-cased, scheme and path removed, suffix appended; an address
// that is not a handle plus the suffix raises ShopifyError.
std::string _normalize_shop(std::string_view shop);

}  // namespace tessellor
