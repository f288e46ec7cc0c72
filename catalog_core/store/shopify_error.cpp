/*
 * Brings a typed shop address to one lower-case host name, so that a bare handle and a full
 * address with scheme and path compare equal.
 */
#include "catalog_core/store/shopify_error.h"

#include "catalog_core/account/backend_text.h"

namespace tessellor {
namespace {

bool is_handle(std::string_view s) {
    if (s.empty()) return false;
    auto lower_alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    // A leading hyphen is refused; a trailing one is accepted.
    if (!lower_alnum(s.front())) return false;
    for (char c : s) {
        if (!lower_alnum(c) && c != '-') return false;
    }
    return true;
}

}  // namespace

std::string _normalize_shop(std::string_view shop) {
    std::string text = lower_text(trim_text(shop));
    for (std::string_view scheme : {"https://", "http://"}) {
        if (text.starts_with(scheme)) {
            text.erase(0, scheme.size());
            break;
        }
    }
    if (auto slash = text.find('/'); slash != std::string::npos) text.erase(slash);
    const std::string_view suffix = SHOPIFY_SHOP_DOMAIN_SUFFIX;
    // Appending before the check makes a foreign host fail: its dot stays in the handle part,
    // which is_handle refuses. The suffix alone leaves an empty handle and fails too.
    if (!text.ends_with(suffix)) text += suffix;
    if (!is_handle(std::string_view(text).substr(0, text.size() - suffix.size()))) {
        throw ShopifyError(std::string("Mağaza adresi geçersiz. Örnek: ") + SHOPIFY_SAMPLE_SHOP_HANDLE +
                           SHOPIFY_SHOP_DOMAIN_SUFFIX);
    }
    return text;
}

}  // namespace tessellor
