// The problem families of a storefront scan: which check falls where, the
// texts of each family and their order; the demo shop's crawl grouped.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/crawler.h"
#include "catalog_core/storefront/storefront_checks.h"
#include "catalog_core/storefront/technical_groups.h"
#include "tests/support/demo_storefront.h"

#include <gtest/gtest.h>

namespace tessellor::storefront {
namespace {

// Builds scan checks by hand, sorts them into problem families and compares keys, counts, texts
// and order. A check first gets a family key from its rule, name and current value;
// group_technical_seo_checks then gathers critical and warning checks under these keys, and
// _technical_seo_group_copy words a family for display. The texts depend on the interface
// language, which is state shared by the whole process, so the fixture sets it before each test
// and puts it back afterwards. The last test takes its checks from a real crawl of a local demo
// shop instead.
json::object check(const std::string& severity, const std::string& rule, const std::string& name,
                   const std::string& current = "", const std::string& url = "https://shop.test/products/a") {
    return make_storefront_check(severity, "Teknik SEO", "Ürün", url, name, current, "Bir öneri.", rule);
}

json::array list(std::initializer_list<json::object> checks) {
    json::array out;
    for (const auto& c : checks) out.push_back(c);
    return out;
}

// Keeps the order of the families, so one comparison covers both the counts and the sorting.
std::vector<std::pair<std::string, std::int64_t>> keys_and_counts(const json::array& groups) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& g : groups) out.emplace_back(json::get_string(g.as_object(), "key"), json::get_int(g.as_object(), "count"));
    return out;
}

class TechnicalGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    // One test switches to English; without this the language would stay switched for whatever
    // runs next in the process.
    void TearDown() override { i18n::set_language("tr"); }
};

TEST_F(TechnicalGroupsTest, EachCheckFallsIntoOneFamily) {
    struct Case {
        json::object check;
        std::string key;
    };
    // Most rules lead straight to a family, but TECH.STATUS also needs the name and the current
    // value. The two redirect rows share rule and name, and the one ending at /password moves to
    // the password family. A sitemap check is split by its name. Unknown rules keep their rule as
    // key; without a rule the name is used in small letters, without accents or blanks, so "Görsel
    // Boyutu Çok Büyük" gives gorselboyutucokbuyuk.
    const std::vector<Case> cases = {
        {check("Kritik", "TECH.STATUS", "HTTP durum", "HTTP 404"), "broken"},
        {check("Kritik", "TECH.STATUS", "HTTP erişimi", "İstek başarısız: zaman aşımı"), "broken"},
        {check("Kritik", "TECH.STATUS", "Storefront erişimi", "Mağaza parola koruma sayfasına yönleniyor."), "password"},
        {check("Uyarı", "TECH.STATUS", "HTTP / yönlendirme", "302 → 301 → 200 • son: https://shop.test/x"), "redirect"},
        {check("Uyarı", "TECH.STATUS", "HTTP / yönlendirme", "302 → 200 • son: https://shop.test/password"), "password"},
        {check("Uyarı", "TECH.STATUS", "Başka bir durum", "x"), "other::TECH.STATUS"},
        {check("Uyarı", " ONPAGE.H1 ", "H1"), "h1"},
        {check("Uyarı", "ARCH.BREADCRUMB", "Breadcrumb"), "breadcrumb"},
        {check("Uyarı", "TECH.SITEMAP", "Sitemap kapsamı"), "sitemap_coverage"},
        {check("Uyarı", "TECH.SITEMAP", "sitemap.xml"), "sitemap_access"},
        {check("Uyarı", "TECH.CANONICAL", "Canonical"), "canonical"},
        {check("Kritik", "TECH.NOINDEX", "İndekslenebilirlik"), "noindex"},
        {check("Uyarı", "TECH.STRUCTURED", "Product structured data"), "structured"},
        {check("Uyarı", "ARCH.INTERNAL_LINKS", "İç linkler"), "internal_links"},
        {check("Uyarı", "TECH.ROBOTS", "robots.txt"), "robots"},
        {check("Uyarı", "PERF.CWV", "Core Web Vitals"), "other::PERF.CWV"},
        {check("Uyarı", "", "Görsel Boyutu Çok Büyük"), "other::gorselboyutucokbuyuk"},
        {check("Uyarı", "", ""), "other::unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(_technical_seo_group_key(c.check), c.key) << json::dump_line(c.check);
    // Missing members count like empty ones: an object without a rule or name lands in the same
    // family as one where both are blank.
    EXPECT_EQ(_technical_seo_group_key(json::object{}), "other::unknown");
}

TEST_F(TechnicalGroupsTest, OnlyCriticalAndWarningChecksFormFamilies) {
    // The second check has the rule and name of a redirect family, so its severity alone keeps it
    // out.
    EXPECT_TRUE(group_technical_seo_checks(list({check("İyi", "TECH.STATUS", "HTTP durum", "HTTP 200"),
                                                 check("Bilgi", "TECH.STATUS", "HTTP / yönlendirme", "301 → 200"),
                                                 check("Bilgi", "I18N.HREFLANG", "hreflang")}))
                    .empty());
    EXPECT_TRUE(group_technical_seo_checks({}).empty());

    // Five checks go in and four are counted. The 301 → 200 row is only informational, so the
    // redirect family has two rows, not three; the 404 and the failed request have different names
    // but meet in "broken".
    const json::array groups = group_technical_seo_checks(list({
        check("Kritik", "TECH.STATUS", "HTTP durum", "HTTP 404", "https://shop.test/products/a"),
        check("Kritik", "TECH.STATUS", "HTTP erişimi", "İstek başarısız: bağlantı kurulamadı", "https://shop.test/products/b"),
        check("Bilgi", "TECH.STATUS", "HTTP / yönlendirme", "301 → 200 • son: https://shop.test/c"),
        check("Uyarı", "TECH.STATUS", "HTTP / yönlendirme", "301 → 301 → 200 • son: https://shop.test/d"),
        check("Uyarı", "TECH.STATUS", "HTTP / yönlendirme", "302 → 302 → 200 • son: https://shop.test/e"),
    }));
    EXPECT_EQ(keys_and_counts(groups), (std::vector<std::pair<std::string, std::int64_t>>{{"broken", 2}, {"redirect", 2}}));
    const auto& broken = groups[0].as_object();
    EXPECT_EQ(json::get_string(broken, "severity"), "Kritik");
    // The count is part of the title, so the title is worded after the rows have been gathered.
    EXPECT_EQ(json::get_string(broken, "title"), "2 sayfa açılmıyor");
    EXPECT_EQ(json::get_string(broken, "why"), ui_text("seo.technical.group.broken.why"));
    EXPECT_EQ(json::get_string(broken, "action"), ui_text("seo.technical.group.broken.action"));
    ASSERT_EQ(json::get_array(broken, "rows").size(), 2u);
    // Rows keep the order of the scan: the second check passed in is the second row.
    EXPECT_EQ(json::get_string(json::get_array(broken, "rows")[1].as_object(), "url"), "https://shop.test/products/b");
    EXPECT_EQ(json::get_string(groups[1].as_object(), "severity"), "Uyarı");
    // The keys of a family record, in their order.
    std::vector<std::string> keys;
    for (const auto& member : broken) keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"key", "severity", "title", "why", "action", "count", "rows"}));
}

// Three sort steps, each deciding only where the one before is level: severity, number of rows,
// title. The single critical noindex row thus stands before 30 warnings, and the two families of
// five are left to their titles.
TEST_F(TechnicalGroupsTest, SevereAndLargeFamiliesComeFirstThenByTitle) {
    json::array checks;
    for (int i = 0; i < 30; ++i) checks.push_back(check("Uyarı", "ONPAGE.H1", "H1"));
    for (int i = 0; i < 5; ++i) checks.push_back(check("Uyarı", "ARCH.INTERNAL_LINKS", "İç linkler"));
    for (int i = 0; i < 5; ++i) checks.push_back(check("Uyarı", "TECH.CANONICAL", "Canonical"));
    checks.push_back(check("Kritik", "TECH.NOINDEX", "İndekslenebilirlik"));
    // Titles "5 sayfada canonical sorunu" and "5 sayfada iç bağlantı yok": canonical first.
    EXPECT_EQ(keys_and_counts(group_technical_seo_checks(checks)),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"noindex", 1}, {"h1", 30}, {"canonical", 5}, {"internal_links", 5}}));
    // A family with one critical row is critical.
    checks.push_back(check("Kritik", "ONPAGE.H1", "H1"));
    // One critical row among 31 lifts the h1 family to the level of noindex, and its size then
    // puts it first.
    EXPECT_EQ(json::get_string(group_technical_seo_checks(checks)[0].as_object(), "key"), "h1");
}

TEST_F(TechnicalGroupsTest, AnotherCheckMakesAFamilyOfItsOwnInTheInterfaceLanguage) {
    json::object cwv = check("Uyarı", "PERF.CWV", "Sayfa hızı", "LCP 4,2 sn", "https://shop.test/");
    // Given its own wording so that the action below can be traced to this check and not to the
    // default text of the helper.
    cwv["recommendation"] = "Sayfa yükünü azaltın.";
    i18n::set_language("en");
    // The family is copied out of the returned array, which exists only until the end of this
    // statement; a reference into it would be left dangling.
    const json::object group = group_technical_seo_checks(list({cwv}))[0].as_object();
    EXPECT_EQ(json::get_string(group, "key"), "other::PERF.CWV");
    // A family without texts of its own borrows them from its check: the title from the name, the
    // reason from the current value, the action from the recommendation. A name with no
    // translation stays as it is, even in English.
    EXPECT_EQ(json::get_string(group, "title"), "Sayfa hızı (checks: 1)");
    EXPECT_EQ(json::get_string(group, "why"), "LCP 4,2 sn");
    EXPECT_EQ(json::get_string(group, "action"), "Sayfa yükünü azaltın.");
    const json::object english = group_technical_seo_checks(list({check("Uyarı", "TECH.STATUS", "HTTP erişimi", "")}))[0].as_object();
    // This name has a translation, so the title follows the interface language although the check
    // was written in Turkish.
    EXPECT_EQ(json::get_string(english, "title"), "HTTP access (checks: 1)");
    json::object nameless = check("Uyarı", "X.Y", "");
    // The member is removed rather than emptied, to show that the action becomes an empty text
    // when it is missing. The title falls back to the general section name.
    nameless.erase("recommendation");
    const json::object fallback = _technical_seo_group_copy("other::X.Y", list({nameless}));
    EXPECT_EQ(json::get_string(fallback, "title"), "Technical SEO (checks: 1)");
    EXPECT_EQ(json::get_string(fallback, "action"), "");
    // A known family can be worded without any rows; the count is then 0.
    EXPECT_EQ(json::get_int(_technical_seo_group_copy("noindex", {}), "count"), 0);
}

TEST_F(TechnicalGroupsTest, TheDemoShopsCrawlFallsIntoItsFamilies) {
    testing::TestStorefront shop;
    // Fills the local shop with its pages and returns the products and collections, which the
    // crawl needs as its list of what to visit.
    const auto demo = testing::fill_demo_storefront(shop);
    CrawlOptions options;
    options.scope = "Tümü";
    // No pause between requests, as the server is local and the test would only wait.
    options.request_delay = 0;
    options.ca_file = shop.ca_file();
    const json::object scan = crawl_storefront(shop.base_url(), demo.products, demo.collections, options);
    // The families with one row at the top are the critical ones; after them the counts fall from
    // 4 to 1. One page can be a row in several families: eksik is named in six of them, so the
    // counts add up to more than the number of pages with problems.
    EXPECT_EQ(keys_and_counts(group_technical_seo_checks(json::get_array(scan, "checks"))),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"broken", 1},            // the 404 product
                  {"noindex", 1},
                  {"password", 1},          // redirected to the password page
                  {"breadcrumb", 4},        // noindex, eksik, kirik, kilitli
                  {"sitemap_coverage", 4},  // eksik, kirik, kilitli, kesfedilen
                  {"canonical", 3},         // eksik and kirik without one, the collection pointing elsewhere
                  {"structured", 3},        // eksik, kirik, kilitli
                  {"h1", 2},                // eksik without one, the collection with two
                  {"internal_links", 1},    // eksik
                  {"redirect", 1},          // two hops
              }));
}

}  // namespace
}  // namespace tessellor::storefront
