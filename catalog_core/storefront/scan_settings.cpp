/*
 * Turns the typed scan controls into bounded numbers, picks the store's public address, works out
 * progress and cuts text to a prefix. The results depend only on the arguments, so the functions
 * can be called in any order. Input that does not parse is not reported: the default from the
 * struct stays in place, while a number outside its range moves to the nearest bound.
 */
#include "catalog_core/storefront/scan_settings.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/storefront/storefront_url.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>

namespace tessellor::storefront {

StorefrontScanSettings read_storefront_scan_settings(std::string_view scope_source, std::string_view limit_text,
                                                     std::string_view delay_text) {
    StorefrontScanSettings settings;
    settings.scope = text::trim_space(scope_source);
    if (settings.scope.empty()) settings.scope = "Hızlı";
    if (const auto limit = parse_int(text::trim_space(limit_text))) {
        settings.limit = std::clamp<long long>(*limit, SCAN_LIMIT_MIN, SCAN_LIMIT_MAX);
    }
    std::string delay = text::trim_space(delay_text);
    // A lone comma is a decimal mark, so "0,5" becomes "0.5". With a point or a second comma
    // present, as in "1,000.5", the text goes to parse_double unchanged.
    if (std::count(delay.begin(), delay.end(), ',') == 1 && delay.find('.') == std::string::npos) {
        std::replace(delay.begin(), delay.end(), ',', '.');
    }
    if (const auto seconds = parse_double(delay)) settings.delay = std::clamp(*seconds, SCAN_DELAY_MIN, SCAN_DELAY_MAX);
    return settings;
}

std::string storefront_public_address(const json::object& shop_info, std::string_view client_shop,
                                      std::string_view shop_field) {
    std::string primary = text::trim_space(json::get_string(json::get_object(shop_info, "primaryDomain"), "url"));
    if (!primary.empty()) {
        while (!primary.empty() && primary.back() == '/') primary.pop_back();
        return primary;
    }
    for (const std::string& candidate : {json::get_string(shop_info, "myshopifyDomain"), std::string(client_shop),
                                        std::string(shop_field)}) {
        if (!text::trim_space(candidate).empty()) return storefront_base_url(candidate);
    }
    return {};
}

int scan_progress_percent(int page, int limit) {
    // Widened before the multiplication, since page * 100 would overflow an int above 21,474,836.
    const long long numerator = static_cast<long long>(page) * 100;
    const long long denominator = std::max(limit, 1);
    long long quotient = numerator / denominator;
    const long long twice_rest = 2 * (numerator % denominator);
    // Comparing twice the rest with the divisor avoids floating point: 1 of 8 is 12.5 and stays
    // 12, 3 of 8 is 37.5 and becomes 38.
    if (twice_rest > denominator || (twice_rest == denominator && quotient % 2 != 0)) ++quotient;
    return static_cast<int>(quotient);
}

std::string first_characters(std::string_view text, std::size_t count) {
    std::string out;
    std::size_t taken = 0;
    for (char32_t c : text::to_code_points(text)) {
        // Counts code points, so a UTF-8 sequence is never split.
        if (taken++ == count) break;
        text::append_utf8(out, c);
    }
    return out;
}

}  // namespace tessellor::storefront
