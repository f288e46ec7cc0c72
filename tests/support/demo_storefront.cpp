/*
 * Serves a small shop on a TestStorefront and returns the product and collection records that go
 * with it. Most pages start from good_page() and are then spoiled in one respect, so that a
 * finding can be traced to one cause. Sitemaps, canonical links and one redirect carry absolute
 * addresses built from the shop's base_url() and port() during the call, so that address has to be
 * settled beforehand. The returned handles, the sitemaps and the page links overlap only in part,
 * which gives a crawler a different set of addresses from each source.
 */
#include "tests/support/demo_storefront.h"

#include "catalog_core/base/json_io.h"

namespace tessellor::testing {
namespace {

const char* PRODUCT_LD = R"({"@context":"https://schema.org","@type":"Product","name":"Ürün"})";
const char* BREADCRUMB_LD = R"({"@context":"https://schema.org","@type":"BreadcrumbList","itemListElement":[]})";

RecordPtr record(const std::string& id, const std::string& handle) {
    json::object o;
    o["id"] = id;
    o["handle"] = handle;
    return std::make_shared<const json::object>(std::move(o));
}

// A page that passes every check, linking back home.
StorefrontPage good_page(const std::string& base, const std::string& path, const std::string& heading) {
    // The canonical link is base and path joined as they are, so path needs its leading slash.
    StorefrontPage page;
    page.title = heading;
    page.canonical = base + path;
    page.h1 = {heading};
    page.jsonld = {PRODUCT_LD, BREADCRUMB_LD};
    page.links = {"/"};
    return page;
}

}  // namespace

DemoStorefront fill_demo_storefront(TestStorefront& shop) {
    const std::string b = shop.base_url();
    shop.set_text("/robots.txt",
                  "User-agent: *\nDisallow: /pages/gizli\nDisallow: /checkout\nSitemap: " + b + "/sitemap.xml\n",
                  "text/plain");
    // The &amp; is XML escaping: once decoded, the first address ends in "?from=1&to=99", which is
    // the exact text the child sitemap is registered under below.
    shop.set_text("/sitemap.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sitemapindex>"
                  "<sitemap><loc>" + b + "/sitemap_products_1.xml?from=1&amp;to=99</loc></sitemap>"
                  "<sitemap><loc>" + b + "/sitemap_collections_1.xml</loc></sitemap></sitemapindex>",
                  "application/xml");
    shop.set_text("/sitemap_products_1.xml?from=1&to=99",
                  "<urlset><url><loc>" + b + "/products/iyi/</loc></url>"
                  "<url><loc>" + b + "/products/noindex</loc></url>"
                  "<url><loc>" + b + "/products/yonlenen-yeni</loc></url>"
                  "<url><loc>" + b + "/products/iki-adim-son</loc></url></urlset>",
                  "application/xml");
    // The scheme is in capitals on purpose: URL schemes ignore case, so this has to count as the
    // same address as its lower-case form.
    shop.set_text("/sitemap_collections_1.xml",
                  "<urlset><url><loc>HTTPS://127.0.0.1:" + std::to_string(shop.port()) +
                      "/collections/yeni</loc></url></urlset>",
                  "application/xml");

    StorefrontPage home;
    home.title = "Demo Mağaza";
    home.canonical = b + "/";
    home.h1 = {"Demo Mağaza"};
    // Mixes links to follow with links to leave alone: a mail address, another host and a page
    // robots.txt forbids. The address with "?variant=3" belongs to the page set below without a
    // query, and neither the sitemaps nor the returned records name it.
    home.links = {"/products/iyi", "/collections/yeni", "/pages/hakkinda", "/pages/gizli", "/cart",
                  "mailto:info@demo.test", "/products/kesfedilen?variant=3", "https://example.invalid/products/x"};
    shop.set_page("/", home.html());

    StorefrontPage iyi = good_page(b, "/products/iyi", "İyi Ürün");
    iyi.canonical = "/products/iyi/";  // relative, with a trailing slash: still the page itself
    shop.set_page("/products/iyi", iyi.html());

    StorefrontPage noindex = good_page(b, "/products/noindex", "Gizli Ürün");
    // Robots directives ignore case, so the capitals must still read as noindex.
    noindex.robots = "NOINDEX, follow";
    noindex.jsonld = {PRODUCT_LD};
    shop.set_page("/products/noindex", noindex.html());

    // Only the title is filled in; it does not start from good_page(), which would supply the
    // canonical link, heading and structured data.
    StorefrontPage eksik;
    eksik.title = "Eksik";
    shop.set_page("/products/eksik", eksik.html());

    shop.set_redirect("/products/yonlenen", 301, "/products/yonlenen-yeni");
    shop.set_page("/products/yonlenen-yeni", good_page(b, "/products/yonlenen-yeni", "Yeni Adres").html());

    // The first hop is an absolute address and the second a relative one, so both forms of
    // Location are met on the way from iki-adim through ara to iki-adim-son.
    shop.set_redirect("/products/iki-adim", 302, b + "/products/ara");
    shop.set_redirect("/products/ara", 301, "/products/iki-adim-son");
    shop.set_page("/products/iki-adim-son", good_page(b, "/products/iki-adim-son", "Son Adres").html());

    shop.set_redirect("/products/kilitli", 302, "/password");
    StorefrontPage password;
    password.title = "Parola";
    password.canonical = b + "/password";
    password.h1 = {"Yakında açılıyoruz"};
    password.links = {"/"};
    shop.set_page("/password", password.html());

    shop.set_text("/products/veri", R"({"product": {}})", "application/json");

    StorefrontPage yeni;
    yeni.title = "Yeni Gelenler";
    // The canonical link names another collection, so this page does not claim to be its own
    // original. The empty heading between the two filled ones tests how blank H1 elements are
    // counted.
    yeni.canonical = b + "/collections/eski";
    yeni.h1 = {"Yeni", "", "Gelenler"};
    yeni.jsonld = {BREADCRUMB_LD};
    yeni.links = {"/products/iyi", "/products/eksik"};
    shop.set_page("/collections/yeni", yeni.html());

    StorefrontPage hakkinda = good_page(b, "/pages/hakkinda", "Hakkımızda");
    hakkinda.jsonld.clear();
    shop.set_page("/pages/hakkinda", hakkinda.html());
    shop.set_page("/pages/gizli", good_page(b, "/pages/gizli", "Gizli").html());
    shop.set_page("/products/kesfedilen", good_page(b, "/products/kesfedilen", "Keşfedilen").html());

    DemoStorefront demo;
    int n = 1;
    // Ids follow the order of this list: "iyi" becomes Product/1 and the empty handle Product/9.
    // Inserting a handle in the middle renumbers those after it. "kirik" gets no page or redirect
    // above.
    for (const char* handle : {"iyi", "noindex", "eksik", "kirik", "yonlenen", "iki-adim", "kilitli", "veri", ""}) {
        demo.products.push_back(record("gid://shopify/Product/" + std::to_string(n++), handle));
    }
    demo.collections.push_back(record("gid://shopify/Collection/1", "yeni"));
    return demo;
}

}  // namespace tessellor::testing
