// Addresses of the storefront crawl: resolving, the comparison form, the
// link filter, page types and the request form.
#include "catalog_core/storefront/storefront_url.h"

#include <gtest/gtest.h>

namespace tessellor::storefront {
namespace {

TEST(StorefrontAddresses, ReferencesResolveAsBrowsersDo) {
    // The base ends in a slash and has a query. A relative path is therefore added after yeni/,
    // "?page=3" replaces only the query, and "" and "#top" keep page=2.
    const std::string base = "https://shop.test/collections/yeni/?page=2";
    // Steps above the root are ignored: "./../../../y" goes from /collections/yeni/ to
    // /collections/, then to /, stays there on the third step, and gives /y. References with their
    // own scheme come back unchanged, capitals and default port included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/products/a/", "https://shop.test/products/a/"},
        {"products/c", "https://shop.test/collections/yeni/products/c"},
        {"../x", "https://shop.test/collections/x"},
        {"./../../../y", "https://shop.test/y"},
        {"?page=3", "https://shop.test/collections/yeni/?page=3"},
        {"", "https://shop.test/collections/yeni/?page=2"},
        {"#top", "https://shop.test/collections/yeni/?page=2#top"},
        {"//other.test/p", "https://other.test/p"},
        {"HTTP://Shop.Test:443/a", "HTTP://Shop.Test:443/a"},
        {"mailto:a@b.c", "mailto:a@b.c"},
    };
    for (const auto& [reference, expected] : cases) {
        EXPECT_EQ(resolve_url(base, reference).value_or("<none>"), expected) << reference;
    }
    // No value is returned for a port that is not a number, nor for a base that has no scheme and
    // host.
    EXPECT_FALSE(resolve_url(base, "https://shop.test:port/").has_value());
    EXPECT_FALSE(resolve_url("/relative/base", "a").has_value());
}

// Scheme and host are lowercased but the path keeps its case, since /products/A and /products/a
// may be different pages. The query, the fragment, the user part and a trailing slash are dropped,
// while the root stays "/". A port goes only if it is the default of its scheme: 443 for https and
// 80 for http, so 8443 stays.
TEST(StorefrontAddresses, TheComparisonFormDropsWhatDoesNotTellPagesApart) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://Shop.TEST/products/A/", "https://shop.test/products/A"},
        {"HTTPS://shop.test:443/products/a?variant=1#x", "https://shop.test/products/a"},
        {"https://shop.test:8443/", "https://shop.test:8443/"},
        {"https://user:pw@shop.test//", "https://shop.test/"},
        {"https://shop.test", "https://shop.test/"},
        {"http://shop.test:80/a", "http://shop.test/a"},
        {"https://shop.test:x/a", "https://shop.test:x/a"},  // cannot be split: unchanged
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(normal_url(url), expected) << url;
}

TEST(StorefrontAddresses, OnlyTheStoresOwnFollowablePagesPassTheLinkFilter) {
    // The base has no trailing slash, yet "products/c" must still resolve to /products/c.
    const std::string base = "https://shop.test";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"#top", ""},
        {"mailto:info@shop.test", ""},
        {"TEL:+90", ""},
        {" javascript:void(0)", ""},
        {"/cart", ""},
        {"/cart/add", ""},
        {"/search?q=x", ""},
        {"/account/login", ""},
        {"/products/a?variant=1", "https://shop.test/products/a"},
        {"/products/a.json", ""},
        {"/products/a.JPG", ""},
        {"/collections/all", "https://shop.test/collections/all"},
        {"https://other.test/products/b", ""},
        {"https://shop.test:8443/products/b", ""},  // another port is another site
        {"http://shop.test/products/b", ""},       // and so is plain http (port 80)
        {"https://SHOP.test:443/pages/about", "https://shop.test/pages/about"},
        {"https://user:pw@shop.test/pages/about", "https://shop.test/pages/about"},
        {"products/c", "https://shop.test/products/c"},
        {"/", "https://shop.test/"},
        {"/blogs/news/yazi", "https://shop.test/blogs/news/yazi"},
        {"/policies/refund-policy", "https://shop.test/policies/refund-policy"},
        {"/cartography/x", ""},  // not a followed path family
        {"/tools/x", ""},
        {"ftp://shop.test/products/a", ""},
    };
    for (const auto& [href, expected] : cases) EXPECT_EQ(_safe_internal_url(base, href), expected) << href;
}

TEST(StorefrontAddresses, PageTypesFollowThePathFamily) {
    // The family is matched without regard to letter case.
    EXPECT_EQ(_url_type("https://shop.test/Products/a"), "Ürün");
    EXPECT_EQ(_url_type("https://shop.test/collections/a"), "Koleksiyon");
    EXPECT_EQ(_url_type("https://shop.test/blogs/news"), "Blog");
    EXPECT_EQ(_url_type("https://shop.test/pages/about"), "Sayfa");
    EXPECT_EQ(_url_type("https://shop.test/policies/x"), "Politika");
    EXPECT_EQ(_url_type("https://shop.test/"), "Ana Sayfa");
    // A family name with nothing after it is not a page of that family, so it gets the same type
    // as the root.
    EXPECT_EQ(_url_type("https://shop.test/products"), "Ana Sayfa");
}

TEST(StorefrontAddresses, RequestsCarryOnlyCharactersAnAddressMayHold) {
    // Characters outside ASCII are escaped byte by byte in UTF-8, so ç becomes %C3%A7, and a space
    // becomes %20 in both path and query. The fragment is dropped; the query stays, unlike in the
    // comparison form.
    EXPECT_EQ(request_url("https://shop.test/products/çanta mavi?x=a b#frag"),
              "https://shop.test/products/%C3%A7anta%20mavi?x=a%20b");
    // An escape already present is kept, so %20 does not turn into %2520, while a percent sign
    // that starts no escape becomes %25.
    EXPECT_EQ(request_url("https://shop.test/a%20b/100%"), "https://shop.test/a%20b/100%25");
    EXPECT_EQ(request_url("https://shop.test/sitemap_products_1.xml?from=1&to=99"),
              "https://shop.test/sitemap_products_1.xml?from=1&to=99");
}

TEST(StorefrontAddresses, TheBaseAddressGetsHttpsAndLosesItsTrailingSlash) {
    // Surrounding spaces go first, otherwise the slash would not be the last character.
    EXPECT_EQ(storefront_base_url("  shop.test/ "), "https://shop.test");
    EXPECT_EQ(storefront_base_url("HTTPS://shop.test//"), "HTTPS://shop.test");
    // An address given with http is not changed to https; the scheme is added only where there is
    // none.
    EXPECT_EQ(storefront_base_url("http://shop.test"), "http://shop.test");
}

}  // namespace
}  // namespace tessellor::storefront
