#pragma once
// Addresses of the storefront crawl: splitting and resolving references
// (RFC 3986), the comparison form under which addresses are told apart, the
// filter of links the crawl may follow, the page type of an address and the
// form in which an address is requested. Pure functions, any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tessellor::storefront {

struct UrlParts {
    std::string scheme;  // as written; empty for a relative reference
    bool has_authority = false;
    std::string userinfo;
    std::string host;
    std::string port;    // digits as written; empty when none
    std::string path;
    bool has_query = false;
    std::string query;
    bool has_fragment = false;
    std::string fragment;
};

// Nothing when the text is no reference (a bad port, a broken IPv6 host).
std::optional<UrlParts> split_url(std::string_view url);
std::string join_url(const UrlParts& parts);
// The reference made absolute against an absolute base; nothing when either
// cannot be split or the base has no scheme.
std::optional<std::string> resolve_url(std::string_view base, std::string_view reference);

// The port a scheme uses when none is written (443, 80; empty otherwise).
std::string default_port(std::string_view scheme);
// "host:port" in lower case with the port filled in ("shop.com:443");
// empty when the address has no host.
std::string host_and_port(const UrlParts& parts);

// The comparison form: scheme and host in lower case, a default port left
// out, the path without trailing slashes ("/" when that leaves nothing),
// no user, query or fragment. An address that cannot be split comes back unchanged.
std::string normal_url(std::string_view url);

// The address a link of a page may be followed to, or empty: resolved against
// the store's root, http or https on the store's own host and port, no cart,
// checkout, account or other private paths, no files by extension, only the
// home page and the product, collection, page, blog and policy paths; given
// as scheme, host and path.
std::string _safe_internal_url(std::string_view base_url, std::string_view href);

// "Ürün", "Koleksiyon", "Blog", "Sayfa", "Politika" or "Ana Sayfa".
std::string _url_type(std::string_view url);

// The address as it is sent: the fragment dropped, and blanks, control
// characters, bytes beyond ASCII and the characters an address may not hold
// percent-encoded in the path and query.
std::string request_url(std::string_view url);

// The store's base address: trimmed, trailing "/" removed, "https://" put in
// front unless it begins with http:// or https:// (in any case).
std::string storefront_base_url(std::string_view given);

}  // namespace tessellor::storefront
