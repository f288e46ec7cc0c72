#pragma once
// The settings and figures of the storefront scan controls: the scope, page
// limit and pause as the user typed them, the store's public address from the
// shop record, and the percentage of a scan's progress. Pure functions.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>

namespace tessellor::storefront {

inline constexpr long long SCAN_LIMIT_MIN = 1;
inline constexpr long long SCAN_LIMIT_MAX = 500;
inline constexpr double SCAN_DELAY_MIN = 0.1;
inline constexpr double SCAN_DELAY_MAX = 3.0;

struct StorefrontScanSettings {
    std::string scope;   // source phrase; "Hızlı" when empty
    long long limit = 40;
    double delay = 0.35;
};

// The limit as a whole number held to 1 ... 500 (40 when it is none); the
// pause as a number held to 0.1 ... 3.0 seconds (0.35 when it is none; a
// decimal comma is read as a point).
StorefrontScanSettings read_storefront_scan_settings(std::string_view scope_source, std::string_view limit_text,
                                                     std::string_view delay_text);

// The store's public base address: the primary domain's URL without its
// trailing "/", else https:// and the first of the myshopify domain, the
// client's shop and the connection strip's shop; empty when none is known.
std::string storefront_public_address(const json::object& shop_info, std::string_view client_shop,
                                      std::string_view shop_field);

// page × 100 / limit (limit at least 1), rounded to the nearest whole number, halves to the even one.
int scan_progress_percent(int page, int limit);

// The first count characters (code points) of a text.
std::string first_characters(std::string_view text, std::size_t count);

}  // namespace tessellor::storefront
