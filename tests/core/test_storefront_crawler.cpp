// The storefront crawler against a loopback storefront: the checks of a small
// shop, the scopes and limits, and the hostile answers it must refuse.
#include "catalog_core/base/json_access.h"
#include "catalog_core/storefront/crawler.h"
#include "tests/support/demo_storefront.h"
#include "tests/support/test_storefront.h"

#include <gtest/gtest.h>

#include <atomic>
#include <tuple>

namespace tessellor::storefront {
namespace {

using testing::StorefrontPage;
using testing::StorefrontReply;
using testing::TestStorefront;

class StorefrontCrawlTest : public ::testing::Test {
protected:
    CrawlOptions options(const std::string& scope = "Tümü") const {
        CrawlOptions o;
        o.scope = scope;
        o.request_delay = 0;
        o.ca_file = shop.ca_file();
        o.page_timeout = std::chrono::milliseconds(10000);
        return o;
    }

    json::object crawl(const CrawlOptions& o, const RecordList& products = {}, const RecordList& collections = {}) {
        return crawl_storefront(shop.base_url(), products, collections, o);
    }

    // The checks of one address (queued as given) with that check name.
    static std::vector<json::object> checks_of(const json::object& scan, const std::string& url,
                                               const std::string& name = "") {
        std::vector<json::object> out;
        for (const auto& v : json::get_array(scan, "checks")) {
            const auto& c = v.as_object();
            if (json::get_string(c, "url") == url && (name.empty() || json::get_string(c, "check") == name)) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::string severity_of(const json::object& scan, const std::string& path, const std::string& name) const {
        const auto found = checks_of(scan, shop.base_url() + path, name);
        if (found.size() != 1) return "<" + std::to_string(found.size()) + " checks>";
        return json::get_string(found[0], "severity");
    }
    std::string current_of(const json::object& scan, const std::string& path, const std::string& name) const {
        const auto found = checks_of(scan, shop.base_url() + path, name);
        return found.size() == 1 ? json::get_string(found[0], "current") : "<" + std::to_string(found.size()) + ">";
    }
    static const json::object* page_of(const json::object& scan, const std::string& url) {
        for (const auto& v : json::get_array(scan, "pages")) {
            if (json::get_string(v.as_object(), "url") == url) return &v.as_object();
        }
        return nullptr;
    }

    TestStorefront shop;
};

RecordList records(const std::string& prefix, int count) {
    RecordList out;
    for (int i = 1; i <= count; ++i) {
        json::object o;
        o["id"] = prefix + std::to_string(i);
        o["handle"] = "h" + std::to_string(i);
        out.push_back(std::make_shared<const json::object>(std::move(o)));
    }
    return out;
}

TEST_F(StorefrontCrawlTest, AShopIsCrawledIntoItsChecksAndPages) {
    const auto demo = testing::fill_demo_storefront(shop);
    const auto scan = crawl(options(), demo.products, demo.collections);
    const std::string b = shop.base_url();

    EXPECT_EQ(json::get_string(scan, "base_url"), b);
    EXPECT_EQ(json::get_string(scan, "scope"), "Tümü");
    EXPECT_EQ(json::get_int(scan, "requested_targets"), 10);  // home, 8 products with a handle, 1 collection
    EXPECT_EQ(json::get_int(scan, "targets"), 13);            // and three pages found through links
    EXPECT_TRUE(json::get_bool(scan, "sitemap_complete"));
    EXPECT_EQ(json::get_int(scan, "sitemap_urls"), 5);
    EXPECT_FALSE(json::get_bool(scan, "cancelled"));
    EXPECT_TRUE(json::get_bool(scan, "robots_respected"));
    EXPECT_EQ(json::get_string(scan, "scanned_at").size(), 19u);

    struct Expected {
        const char* path;
        const char* check;
        const char* severity;
        std::string current;
    };
    const std::vector<Expected> table = {
        {"/robots.txt", "robots.txt", "İyi", "Erişilebilir • tarama kurallarına uyuluyor"},
        {"/sitemap.xml", "sitemap.xml", "İyi", "Erişilebilir • 5 URL okundu • 2 alt sitemap"},
        {"/", "İç linkler", "İyi", "5 aynı-domain HTML linki bulundu."},
        {"/products/iyi", "Canonical", "İyi", b + "/products/iyi/"},  // relative, trailing slash
        {"/products/iyi", "Product structured data", "İyi", "Product"},
        {"/products/iyi", "Sitemap kapsamı", "İyi", "URL sitemap içinde bulundu."},
        {"/products/noindex", "İndekslenebilirlik", "Kritik", "NOINDEX, follow"},
        {"/products/noindex", "Breadcrumb", "Uyarı", "BreadcrumbList structured data görülmedi."},
        {"/products/eksik", "Canonical", "Uyarı", "Canonical etiketi bulunamadı."},
        {"/products/eksik", "H1", "Uyarı", "H1 bulunamadı."},
        {"/products/eksik", "Product structured data", "Uyarı", "Product/ProductGroup JSON-LD görülmedi."},
        {"/products/eksik", "İç linkler", "Uyarı", "Aynı-domain gezinme/içerik linki bulunamadı."},
        {"/products/eksik", "Sitemap kapsamı", "Uyarı", "URL sitemap içinde bulunamadı."},
        {"/products/kirik", "HTTP durum", "Kritik", "HTTP 404"},
        {"/products/kirik", "H1", "İyi", "404 Sayfa bulunamadı"},  // the error page is checked too
        {"/products/yonlenen", "HTTP / yönlendirme", "Bilgi", "301 → 200 • son: " + b + "/products/yonlenen-yeni"},
        {"/products/yonlenen", "Sitemap kapsamı", "İyi", "URL sitemap içinde bulundu."},  // by its final address
        {"/products/iki-adim", "HTTP / yönlendirme", "Uyarı",
         "302 → 301 → 200 • son: " + b + "/products/iki-adim-son"},
        {"/products/kilitli", "HTTP / yönlendirme", "Bilgi", "302 → 200 • son: " + b + "/password"},
        {"/products/kilitli", "Storefront erişimi", "Kritik", "Mağaza parola koruma sayfasına yönleniyor."},
        {"/products/veri", "HTTP durum", "İyi", "HTTP 200"},
        {"/collections/yeni", "Canonical", "Uyarı", "Farklı URL: " + b + "/collections/eski"},
        {"/collections/yeni", "H1", "Uyarı", "2 adet H1 • Yeni | Gelenler"},
        {"/collections/yeni", "Sitemap kapsamı", "İyi", "URL sitemap içinde bulundu."},  // host case differs
        {"/pages/gizli", "robots.txt", "Bilgi", "Tarama robots.txt tarafından engellendi; sayfaya istek yapılmadı."},
        {"/products/kesfedilen", "Sitemap kapsamı", "Uyarı", "URL sitemap içinde bulunamadı."},
    };
    for (const auto& e : table) {
        EXPECT_EQ(severity_of(scan, e.path, e.check), e.severity) << e.path << " " << e.check;
        EXPECT_EQ(current_of(scan, e.path, e.check), e.current) << e.path << " " << e.check;
    }
    // A JSON answer gets its status check only; a page without page facts.
    EXPECT_EQ(checks_of(scan, b + "/products/veri").size(), 1u);
    EXPECT_EQ(checks_of(scan, b + "/pages/hakkinda", "Breadcrumb").size(), 0u);  // only products and collections

    const json::object* iyi = page_of(scan, b + "/products/iyi");
    ASSERT_NE(iyi, nullptr);
    EXPECT_EQ(json::dump_line(*iyi),
              json::dump_line(*json::parse(R"({"type": "Ürün", "url": ")" + b + R"(/products/iyi", "final_url": ")" + b +
                                                 R"(/products/iyi", "status": 200, "title": "İyi Ürün", "h1": 1, "canonical": ")" + b +
                                                 R"(/products/iyi/", "robots": "", "schema": "BreadcrumbList, Product", "hreflang": 0, "internal_links": 1})")));
    const json::object* gizli = page_of(scan, b + "/pages/gizli");
    ASSERT_NE(gizli, nullptr);
    EXPECT_EQ(json::get_string(*gizli, "status"), "ROBOTS");
    EXPECT_EQ(json::get_string(*gizli, "robots"), "robots.txt blocked");
    const json::object* veri = page_of(scan, b + "/products/veri");
    ASSERT_NE(veri, nullptr);
    EXPECT_EQ(veri->if_contains("final_url"), nullptr);
    EXPECT_EQ(json::get_int(*page_of(scan, b + "/collections/yeni"), "h1"), 2);

    // Findings: copies of the checks that count, in order.
    std::size_t counted = 0;
    for (const auto& v : json::get_array(scan, "checks")) {
        const std::string severity = json::get_string(v.as_object(), "severity");
        const bool note = json::get_string(v.as_object(), "rule_id") == "I18N.HREFLANG";
        if (severity != "İyi" && !note) ++counted;
    }
    EXPECT_EQ(json::get_array(scan, "findings").size(), counted);
    EXPECT_EQ(json::get_string(json::get_array(scan, "findings")[0].as_object(), "check"), "İndekslenebilirlik");

    // What was asked, and how: never the cart, the forbidden page, another host or a sitemap without its query.
    std::vector<std::string> asked;
    for (const auto& r : shop.requests()) {
        asked.push_back(r.target());
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.headers.at("user-agent"), "TessellorSEOAudit/0.29");
        EXPECT_EQ(r.headers.at("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        EXPECT_EQ(r.headers.count("authorization") + r.headers.count("cookie"), 0u);
        EXPECT_EQ(r.host, "127.0.0.1:" + std::to_string(shop.port()));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "/robots.txt", "/sitemap.xml", "/sitemap_products_1.xml?from=1&to=99",
                         "/sitemap_collections_1.xml", "/", "/products/iyi", "/products/noindex", "/products/eksik",
                         "/products/kirik", "/products/yonlenen", "/products/yonlenen-yeni", "/products/iki-adim",
                         "/products/ara", "/products/iki-adim-son", "/products/kilitli", "/password", "/products/veri",
                         "/collections/yeni", "/pages/hakkinda", "/products/kesfedilen"}));
}

TEST_F(StorefrontCrawlTest, ScopesChooseTheSeedsAndTheLimitHoldsThem) {
    const RecordList products = records("p", 50);
    const RecordList collections = records("c", 8);
    struct Case {
        const char* scope;
        long long limit;
        std::set<std::string> products;
        std::set<std::string> collections;
        std::int64_t requested;
        std::int64_t targets;
    };
    const std::vector<Case> cases = {
        {"Hızlı", 40, {}, {}, 16, 20},      // home, 10 products, 5 collections; 4 found on the home page
        {"Seçililer", 40, {}, {}, 1, 1},    // only the home page, nothing followed
        {"Seçililer", 40, {"p3", "p9"}, {"c2"}, 4, 4},
        {"Ürünler", 0, {}, {}, 40, 40},     // 0 gives 40: the first 40 seeds
        {"Koleksiyonlar", 40, {}, {}, 9, 9},
        {"Tümü", 10, {}, {}, 8, 10},        // 80 % of the limit are seeds
        {"Tümü", 1, {}, {}, 1, 1},          // the home page alone
        {"Ürünler", -5, {}, {}, 1, 1},
        {"", 40, {}, {}, 16, 20},           // no scope is "Hızlı"
    };
    // Every product page links to the next products, so discovery has work to do.
    StorefrontPage linking;
    linking.links = {"/products/h11", "/products/h12", "/collections/h7", "/products/h13"};
    shop.set_page("/", linking.html());
    for (const auto& c : cases) {
        CrawlOptions o = options(c.scope);
        o.limit = c.limit;
        o.selected_product_ids = c.products;
        o.selected_collection_ids = c.collections;
        const auto scan = crawl(o, products, collections);
        EXPECT_EQ(json::get_int(scan, "requested_targets"), c.requested) << c.scope << " " << c.limit;
        EXPECT_EQ(json::get_int(scan, "targets"), c.targets) << c.scope << " " << c.limit;
        EXPECT_EQ(json::get_string(scan, "scope"), std::string(*c.scope ? c.scope : "Hızlı"));
    }
}

TEST_F(StorefrontCrawlTest, ProgressIsReportedBeforeEachAddressAndACancelStopsBeforeTheNext) {
    std::vector<std::tuple<int, int, std::string>> reported;
    std::atomic<bool> stop{false};
    CrawlOptions o = options("Ürünler");
    o.limit = 20;
    o.progress = [&](int done, int total, const std::string& url) {
        reported.emplace_back(done, total, url);
        if (done == 3) stop = true;
    };
    o.cancel = [&] { return stop.load(); };
    const auto scan = crawl(o, records("p", 10));
    EXPECT_TRUE(json::get_bool(scan, "cancelled"));
    EXPECT_EQ(json::get_int(scan, "targets"), 3);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], std::make_tuple(1, 20, shop.base_url() + "/"));
    EXPECT_EQ(reported[2], std::make_tuple(3, 20, shop.base_url() + "/products/h2"));
    EXPECT_EQ(shop.requests_to("/products/h3").size(), 0u);
}

TEST_F(StorefrontCrawlTest, RobotsRulesRefuseWithoutARequestAndAMissingFileAllowsAll) {
    CrawlOptions o = options("Ürünler");
    auto scan = crawl(o, records("p", 3));
    EXPECT_EQ(severity_of(scan, "/robots.txt", "robots.txt"), "Bilgi");
    EXPECT_EQ(current_of(scan, "/robots.txt", "robots.txt"), "HTTP 404 • açık bir kural okunamadı");
    EXPECT_EQ(json::get_string(json::get_array(scan, "findings")[0].as_object(), "url"), shop.base_url() + "/robots.txt");
    EXPECT_EQ(shop.requests_to("/products/h3").size(), 1u);

    shop.clear_log();
    shop.set_text("/robots.txt", "User-agent: *\nDisallow: /products/\n", "text/plain");
    scan = crawl(o, records("p", 3));
    EXPECT_EQ(json::get_int(scan, "targets"), 4);  // refused addresses count toward the limit
    for (int i = 1; i <= 3; ++i) {
        const std::string path = "/products/h" + std::to_string(i);
        EXPECT_EQ(json::get_string(*page_of(scan, shop.base_url() + path), "status"), "ROBOTS");
        EXPECT_EQ(shop.requests_to(path).size(), 0u);
    }
}

TEST_F(StorefrontCrawlTest, ASitemapIndexIsReadOnlyAsFarAsItsFirstTwelveChildren) {
    std::string index = "<sitemapindex>";
    for (int i = 1; i <= 20; ++i) {
        const std::string child = "/sitemap_" + std::to_string(i) + ".xml";
        index += "<sitemap><loc>" + shop.base_url() + child + "</loc></sitemap>";
        shop.set_text(child, "<urlset><url><loc>" + shop.base_url() + "/products/h" + std::to_string(i) + "</loc></url></urlset>",
                      "application/xml");
    }
    shop.set_text("/sitemap.xml", index + "</sitemapindex>", "application/xml");
    const auto scan = crawl(options("Ürünler"), records("p", 2));
    EXPECT_EQ(current_of(scan, "/sitemap.xml", "sitemap.xml"), "Erişilebilir • 12 URL okundu • 20 alt sitemap");
    EXPECT_FALSE(json::get_bool(scan, "sitemap_complete"));
    EXPECT_EQ(shop.requests_to("/sitemap_12.xml").size(), 1u);
    EXPECT_EQ(shop.requests_to("/sitemap_13.xml").size(), 0u);
    EXPECT_TRUE(checks_of(scan, shop.base_url() + "/products/h1", "Sitemap kapsamı").empty());
}

TEST_F(StorefrontCrawlTest, ChildSitemapsOnAnotherHostOrPortAreSkippedAndMakeTheReadIncomplete) {
    TestStorefront elsewhere;
    shop.set_text("/sitemap.xml",
                  "<sitemapindex><sitemap><loc>" + shop.base_url() + "/a.xml</loc></sitemap><sitemap><loc>" +
                      shop.other_host_url() + "/b.xml</loc></sitemap><sitemap><loc>" + elsewhere.base_url() +
                      "/c.xml</loc></sitemap></sitemapindex>",
                  "application/xml");
    shop.set_text("/a.xml", "<urlset><url><loc>" + shop.base_url() + "/products/h1</loc></url></urlset>", "text/xml");
    const auto scan = crawl(options("Ürünler"), records("p", 1));
    EXPECT_FALSE(json::get_bool(scan, "sitemap_complete"));
    EXPECT_EQ(json::get_int(scan, "sitemap_urls"), 1);
    EXPECT_TRUE(elsewhere.requests().empty());
    for (const auto& r : shop.requests()) EXPECT_NE(r.path, "/b.xml");
}

TEST_F(StorefrontCrawlTest, ASitemapCutAtItsCapOrAnsweringHtmlIsNotTakenAsGood) {
    // A URL set past 2,500,000 bytes: what was read is used, the read is incomplete.
    std::string big = "<urlset>";
    for (int i = 0; big.size() < 2'600'000; ++i) {
        big += "<url><loc>" + shop.base_url() + "/products/uzun-bir-urun-adresi-" + std::to_string(i) + "</loc></url>";
    }
    shop.set_text("/sitemap.xml", big + "</urlset>", "application/xml");
    auto scan = crawl(options("Ürünler"), records("p", 1));
    EXPECT_EQ(severity_of(scan, "/sitemap.xml", "sitemap.xml"), "Bilgi");
    EXPECT_NE(current_of(scan, "/sitemap.xml", "sitemap.xml").find("boyut sınırında kesildi, eksik okundu"),
              std::string::npos);
    EXPECT_FALSE(json::get_bool(scan, "sitemap_complete"));
    EXPECT_GT(json::get_int(scan, "sitemap_urls"), 20000);
    EXPECT_TRUE(checks_of(scan, shop.base_url() + "/products/h1", "Sitemap kapsamı").empty());

    // A child cut at the cap does the same.
    shop.set_text("/sitemap.xml", "<sitemapindex><sitemap><loc>" + shop.base_url() + "/big.xml</loc></sitemap></sitemapindex>",
                  "application/xml");
    shop.set_text("/big.xml", big + "</urlset>", "application/xml");
    scan = crawl(options("Ürünler"), records("p", 1));
    EXPECT_EQ(severity_of(scan, "/sitemap.xml", "sitemap.xml"), "Bilgi");
    EXPECT_FALSE(json::get_bool(scan, "sitemap_complete"));

    // An HTML page in place of the sitemap is a warning.
    shop.set_page("/sitemap.xml", StorefrontPage{}.html());
    scan = crawl(options("Ürünler"), records("p", 1));
    EXPECT_EQ(severity_of(scan, "/sitemap.xml", "sitemap.xml"), "Uyarı");
    EXPECT_EQ(current_of(scan, "/sitemap.xml", "sitemap.xml"), "HTTP 200 • XML yerine HTML sayfası döndü");
    EXPECT_FALSE(json::get_bool(scan, "sitemap_complete"));
    // ... also without an HTML content type.
    shop.set_text("/sitemap.xml", "\n  <!DOCTYPE html><html><body>Sayfa</body></html>", "text/plain");
    scan = crawl(options("Ürünler"), records("p", 1));
    EXPECT_EQ(severity_of(scan, "/sitemap.xml", "sitemap.xml"), "Uyarı");
}

TEST_F(StorefrontCrawlTest, RedirectsThatLeaveTheStoreLoopOrRunOnAreNotFollowed) {
    TestStorefront elsewhere;
    const std::string b = shop.base_url();
    shop.set_redirect("/products/dongu", 301, "/products/dongu-2");
    shop.set_redirect("/products/dongu-2", 302, b + "/products/dongu");
    for (int i = 0; i < 12; ++i) {
        shop.set_redirect("/products/zincir-" + std::to_string(i), 301, "/products/zincir-" + std::to_string(i + 1));
    }
    shop.set_redirect("/products/baska-host", 302, shop.other_host_url() + "/products/baska-host");
    shop.set_redirect("/products/baska-port", 301, elsewhere.base_url() + "/products/x");
    shop.set_redirect("/products/http", 301, "http://127.0.0.1:" + std::to_string(shop.port()) + "/products/http");
    shop.set_redirect("/products/parola", 302, "https://kullanici:gizli@127.0.0.1:" + std::to_string(shop.port()) + "/x");
    shop.set_redirect("/products/ftp", 302, "ftp://127.0.0.1/products/x");
    shop.set_page("/x", StorefrontPage{}.html());

    RecordList products;
    for (const char* handle : {"dongu", "zincir-0", "baska-host", "baska-port", "http", "parola", "ftp"}) {
        json::object o;
        o["id"] = handle;
        o["handle"] = handle;
        products.push_back(std::make_shared<const json::object>(std::move(o)));
    }
    const auto scan = crawl(options("Ürünler"), products);
    struct Expected {
        const char* path;
        const char* severity;
        std::string current;
    };
    const std::vector<Expected> table = {
        {"/products/dongu", "Kritik", "301 → 302 • yönlendirme döngüsü izlenmedi • hedef: " + b + "/products/dongu"},
        {"/products/zincir-0", "Kritik",
         "301 → 301 → 301 → 301 → 301 → 301 → 301 → 301 → 301 → 301 → 301 • 10'dan fazla yönlendirme izlenmedi • hedef: " +
             b + "/products/zincir-11"},
        {"/products/baska-host", "Uyarı",
         "302 • mağaza dışına yönlendirme izlenmedi • hedef: " + shop.other_host_url() + "/products/baska-host"},
        {"/products/baska-port", "Uyarı",
         "301 • mağaza dışına yönlendirme izlenmedi • hedef: " + elsewhere.base_url() + "/products/x"},
        {"/products/http", "Uyarı", "301 • şifresiz http adresine yönlendirme izlenmedi • hedef: http://127.0.0.1:" +
                                        std::to_string(shop.port()) + "/products/http"},
        {"/products/parola", "Uyarı", "302 • kullanıcı bilgisi içeren adrese yönlendirme izlenmedi • hedef: https://kullanici:gizli@127.0.0.1:" +
                                          std::to_string(shop.port()) + "/x"},
        {"/products/ftp", "Uyarı", "302 • desteklenmeyen adres türüne yönlendirme izlenmedi • hedef: ftp://127.0.0.1/products/x"},
    };
    for (const auto& e : table) {
        EXPECT_EQ(severity_of(scan, e.path, "HTTP / yönlendirme"), e.severity) << e.path;
        EXPECT_EQ(current_of(scan, e.path, "HTTP / yönlendirme"), e.current) << e.path;
        // The redirect reply is not read as the page.
        EXPECT_EQ(checks_of(scan, b + e.path).size(), 1u) << e.path;
    }
    EXPECT_EQ(shop.requests_to("/products/dongu").size(), 1u);
    EXPECT_EQ(shop.requests_to("/products/zincir-10").size(), 1u);
    EXPECT_EQ(shop.requests_to("/products/zincir-11").size(), 0u);
    EXPECT_TRUE(elsewhere.requests().empty());
    for (const auto& r : shop.requests()) {
        EXPECT_EQ(r.host, "127.0.0.1:" + std::to_string(shop.port())) << r.target();
        EXPECT_NE(r.path, "/x");
        EXPECT_EQ(r.headers.count("authorization"), 0u);
    }
}

TEST_F(StorefrontCrawlTest, ASlowDripIsStoppedByTheResponseTimeLimit) {
    StorefrontReply drip{200, std::string(400, 'x')};
    drip.drip_bytes = 1;
    drip.drip_interval_ms = 50;  // 20 s for the whole body; every byte well within a stall limit
    shop.set("/products/h1", drip);
    CrawlOptions o = options("Ürünler");
    o.page_timeout = std::chrono::milliseconds(900);
    const auto started = std::chrono::steady_clock::now();
    const auto scan = crawl(o, records("p", 2));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    EXPECT_EQ(severity_of(scan, "/products/h1", "HTTP erişimi"), "Kritik");
    EXPECT_EQ(current_of(scan, "/products/h1", "HTTP erişimi"), "İstek başarısız: zaman aşımı");
    EXPECT_EQ(json::get_int(*page_of(scan, shop.base_url() + "/products/h1"), "status"), 0);
    EXPECT_EQ(shop.requests_to("/products/h2").size(), 1u);  // the crawl goes on
}

TEST_F(StorefrontCrawlTest, TheWholeScanStopsAtItsTimeLimit) {
    StorefrontReply drip{200, std::string(400, 'x')};
    drip.drip_bytes = 1;
    drip.drip_interval_ms = 50;
    for (int i = 1; i <= 10; ++i) shop.set("/products/h" + std::to_string(i), drip);
    CrawlOptions o = options("Ürünler");
    o.time_limit = std::chrono::milliseconds(2500);
    const auto started = std::chrono::steady_clock::now();
    const auto scan = crawl(o, records("p", 10));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    EXPECT_TRUE(json::get_bool(scan, "time_limited"));
    EXPECT_FALSE(json::get_bool(scan, "cancelled"));
    // The page cut by the limit is not reported as broken.
    EXPECT_EQ(json::get_int(scan, "targets"), 1);
    EXPECT_TRUE(checks_of(scan, shop.base_url() + "/products/h1").empty());
    EXPECT_EQ(shop.requests_to("/products/h2").size(), 0u);
}

TEST_F(StorefrontCrawlTest, ThePauseCountsFromTheEndOfEveryRequestFailedOnesToo) {
    StorefrontReply silent{200, "late"};
    silent.delay_ms = 1500;
    shop.set("/products/h2", silent);
    CrawlOptions o = options("Ürünler");
    o.request_delay = 0.25;
    o.page_timeout = std::chrono::milliseconds(600);
    const auto scan = crawl(o, records("p", 3));
    EXPECT_EQ(severity_of(scan, "/products/h2", "HTTP erişimi"), "Kritik");
    const auto asked = shop.requests();
    ASSERT_EQ(asked.size(), 6u);  // robots.txt, sitemap.xml, home, h1, h2, h3
    const auto tolerance = std::chrono::milliseconds(15);
    for (std::size_t i = 1; i < asked.size(); ++i) {
        EXPECT_GE(asked[i].arrived - asked[i - 1].arrived, std::chrono::milliseconds(250) - tolerance) << asked[i].target();
    }
    // After the failed request (cut at 600 ms) the next one still waited its pause.
    EXPECT_EQ(asked[4].path, "/products/h2");
    EXPECT_GE(asked[5].arrived - asked[4].arrived, std::chrono::milliseconds(850) - tolerance);
    EXPECT_DOUBLE_EQ(json::get_double(scan, "request_delay"), 0.25);
}

}  // namespace
}  // namespace tessellor::storefront
