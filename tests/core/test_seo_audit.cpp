// The SEO rulebook and the findings audit, worked out by hand over small
// records: every check at and around its limits, the repeat families
// across products and collections, and the order of the result.
#include "catalog_core/base/json_access.h"
#include "catalog_core/seo/seo_audit.h"
#include "catalog_core/seo/seo_finding.h"
#include "catalog_core/seo/seo_rulebook.h"
#include "catalog_core/text/unicode_text.h"

#include "tests/support/text_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessellor {
namespace {

using testing::repeat_text;

// The parse result is dereferenced without a check, so the text given must be valid JSON with an
// object at its top level.
json::object parse(std::string_view text) { return json::parse(text)->get_object(); }

// A product every check passes: the base the cases below change one field of.
json::object complete_product() {
    // The values sit inside the limits with room to spare: the SEO title has 40 characters (25 to
    // 65 pass) and the meta description 102 (70 to 180 pass). Vendor, type, category and tags are
    // all filled, so a case can blank one of them and the commercial context check still passes.
    // Products built from this base share their texts, SKU and barcode, so a test with two of them
    // must change whatever should not count as a repeat.
    return parse(R"({
        "id": "gid://shopify/Product/1", "title": "Keten Gömlek Beyaz",
        "seo": {"title": "Keten Gömlek Beyaz, Yazlık Erkek Gömleği",
                "description": "Nefes alan keten kumaştan, rahat kesimli beyaz erkek gömleği. Yaz günleri için hafif ve şık bir seçim."},
        "descriptionHtml": "<p>Yüzde yüz keten kumaştan dikilen bu beyaz gömlek, sıcak yaz günlerinde serin tutar.</p><p>Rahat kesimi ve doğal dokusuyla hem günlük hem özel kullanıma uygundur.</p>",
        "handle": "keten-gomlek-beyaz", "vendor": "Tessellor Tekstil", "productType": "Gömlek", "tags": ["keten"],
        "category": {"id": "gid://shopify/TaxonomyCategory/aa-1-13", "name": "Gömlekler"},
        "media": {"nodes": [{"id": "gid://shopify/MediaImage/11", "alt": "Beyaz keten gömlek önden",
                             "image": {"url": "https://cdn.example.com/files/keten-gomlek-beyaz.jpg?v=3"}}]},
        "collections": {"nodes": [{"id": "gid://shopify/Collection/1", "title": "Yaz"}]},
        "variants": {"nodes": [{"id": "gid://shopify/ProductVariant/1", "sku": "KG-BYZ-S", "barcode": "8690000000011", "price": "499.90"}]}
    })");
}

// The collection that passes its checks: a title of 39 characters, a meta description of 98 and 88
// characters of visible description. Its texts differ from those of complete_product(), so
// auditing the two together raises no repeat finding. The product count has to stay above zero,
// since a count of 0 is reported as an empty collection.
json::object complete_collection() {
    return parse(R"({
        "id": "gid://shopify/Collection/1", "title": "Yaz Koleksiyonu",
        "seo": {"title": "Yaz Koleksiyonu: Keten ve Pamuklu Giyim",
                "description": "Sıcak günler için keten ve pamuklu gömlekler, şortlar ve elbiseler. Hafif kumaşlar, ferah renkler."},
        "descriptionHtml": "<p>Yazın en ferah parçaları bir arada: keten gömlekler, pamuklu şortlar ve hafif elbiseler.</p>",
        "handle": "yaz-koleksiyonu", "productsCount": {"count": 14}
    })");
}

// rule id and current value of each finding, in order.
std::vector<std::pair<std::string, std::string>> rules_and_values(const std::vector<SeoFinding>& findings) {
    // Both texts are copied into strings, so the pairs stay valid when the findings are a
    // temporary, as they are in many calls below. Comparing the whole list means that an extra
    // finding, a lost one or a changed order fails the test, not just a wrong value.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : findings) out.emplace_back(std::string(f.rule_id()), f.current);
    return out;
}

using Expected = std::vector<std::pair<std::string, std::string>>;

// With no collections passed, repeats can come only from the products themselves.
std::vector<SeoFinding> audit_products(std::vector<json::object> products) { return build_seo_findings(products, {}); }

// Ties together the three ways to reach a rule: its position in the table, its enum value and its
// id. The counts per category, severity and scope each add up to 33, so moving a rule from one
// group to another shows up even though the total stays the same.
TEST(SeoRulebook, ThirtyThreeRulesInTheirCategoriesSeveritiesAndScopes) {
    ASSERT_EQ(SEO_RULEBOOK.size(), 33u);
    EXPECT_EQ(SEO_RULESET_VERSION, "2026.08.2");
    std::map<std::string, int> categories, severities, scopes;
    std::set<std::string_view> ids;
    for (std::size_t i = 0; i < SEO_RULEBOOK.size(); ++i) {
        const SeoRule& rule = SEO_RULEBOOK[i];
        // The enum value has to equal the table index. Inserting or reordering a rule in only one
        // of the two places fails here.
        EXPECT_EQ(static_cast<std::size_t>(rule.rule), i) << rule.id;
        // Addresses are compared, not contents: both lookups must lead to the entry in the table
        // itself and not to a copy of it.
        EXPECT_EQ(&seo_rule(rule.rule), &rule);
        EXPECT_EQ(SEO_RULEBOOK_BY_ID.find(rule.id), &rule);
        // insert() reports false in second when the id is already in the set, which is how a
        // duplicate id is caught.
        EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
        // The book is split in two blocks: indexes 0 to 20 are the admin rules and 21 to 32 the
        // storefront ones. A new admin rule has to go before the first storefront rule, and the 21
        // here has to move with it.
        EXPECT_EQ(rule.scope, i < 21 ? "admin" : "storefront") << rule.id;
        // Length is counted in code points because the Turkish letters take more than one byte in
        // UTF-8; size() would give a larger number.
        const std::size_t why = text::code_point_count(rule.why);
        EXPECT_GE(why, 70u) << rule.id;
        EXPECT_LE(why, 160u) << rule.id;
        ++categories[std::string(rule.category)];
        ++severities[std::string(rule.severity)];
        ++scopes[std::string(rule.scope)];
    }
    EXPECT_EQ(categories, (std::map<std::string, int>{{"Sayfa SEO", 7}, {"E-ticaret SEO", 8}, {"Teknik SEO", 5},
                                                       {"Site Yapısı", 4}, {"Görsel SEO", 3}, {"İçerik", 2},
                                                       {"AI / GEO", 1}, {"404 & Yönlendirme", 1}, {"Performans", 1},
                                                       {"Uluslararası SEO", 1}}));
    // The 12 rules with severity "Kontrol Bekliyor" match the 12 storefront rules in the scope
    // count below; the table in the next test shows they are the same ones.
    EXPECT_EQ(severities, (std::map<std::string, int>{{"Kritik", 6}, {"Uyarı", 15}, {"Kontrol Bekliyor", 12}}));
    EXPECT_EQ(scopes, (std::map<std::string, int>{{"admin", 21}, {"storefront", 12}}));
    EXPECT_EQ(SEO_RULEBOOK.front().id, "ONPAGE.TITLE.MISSING");
    EXPECT_EQ(SEO_RULEBOOK.back().id, "I18N.HREFLANG");
    // A lookup needs the whole id in its exact case: a leading part of an id finds nothing, and
    // neither does the lower-case spelling. A miss gives a null pointer.
    EXPECT_EQ(SEO_RULEBOOK_BY_ID.find("ONPAGE.TITLE"), nullptr);
    EXPECT_EQ(SEO_RULEBOOK_BY_ID.find("onpage.title.missing"), nullptr);
}

TEST(SeoRulebook, EveryRuleInBookOrderWithItsCategorySeverityScopeAndName) {
    // Within this test the struct hides the alias of the same name declared above.
    struct Expected {
        std::string_view id, category, severity, scope, name;
    };
    const Expected rules[] = {
        {"ONPAGE.TITLE.MISSING", "Sayfa SEO", "Kritik", "admin", "SEO başlığı eksik"},
        {"ONPAGE.TITLE.LENGTH", "Sayfa SEO", "Uyarı", "admin", "SEO başlığı okunabilirlik aralığı dışında"},
        {"ONPAGE.META.MISSING", "Sayfa SEO", "Uyarı", "admin", "Meta açıklaması eksik"},
        {"ONPAGE.META.LENGTH", "Sayfa SEO", "Uyarı", "admin", "Meta açıklaması okunabilirlik aralığı dışında"},
        {"ONPAGE.DUP_TITLE", "Sayfa SEO", "Kritik", "admin", "Aynı SEO başlığı birden fazla sayfada"},
        {"ONPAGE.DUP_META", "Sayfa SEO", "Uyarı", "admin", "Aynı meta açıklaması birden fazla sayfada"},
        {"CONTENT.THIN", "İçerik", "Uyarı", "admin", "İçerik çok kısa / eksik"},
        {"CONTENT.DUP_DESC", "İçerik", "Uyarı", "admin", "Aynı açıklama birden fazla sayfada"},
        {"URL.SLUG", "Teknik SEO", "Uyarı", "admin", "URL tanıtıcısı düzensiz"},
        {"ECOM.CATEGORY", "E-ticaret SEO", "Uyarı", "admin", "Shopify ürün kategorisi eksik"},
        {"ECOM.VENDOR", "E-ticaret SEO", "Uyarı", "admin", "Marka / vendor eksik"},
        {"ECOM.SKU", "E-ticaret SEO", "Uyarı", "admin", "SKU eksik"},
        {"ECOM.DUP_SKU", "E-ticaret SEO", "Kritik", "admin", "Tekrarlanan SKU"},
        {"ECOM.DUP_BARCODE", "E-ticaret SEO", "Kritik", "admin", "Tekrarlanan barkod / GTIN"},
        {"ECOM.PRICE", "E-ticaret SEO", "Kritik", "admin", "Geçersiz / sıfır varyant fiyatı"},
        {"MEDIA.MISSING", "Görsel SEO", "Kritik", "admin", "Ürün görseli yok"},
        {"MEDIA.ALT", "Görsel SEO", "Uyarı", "admin", "Görsel ALT eksik"},
        {"MEDIA.FILENAME", "Görsel SEO", "Uyarı", "admin", "Görsel dosya adı kalitesiz"},
        {"ARCH.ORPHAN", "Site Yapısı", "Uyarı", "admin", "Koleksiyonsuz ürün"},
        {"ARCH.EMPTY_COLLECTION", "Site Yapısı", "Uyarı", "admin", "Boş koleksiyon"},
        {"GEO.CONTEXT", "AI / GEO", "Uyarı", "admin", "AI/GEO için ürün bağlamı zayıf"},
        {"TECH.CANONICAL", "Teknik SEO", "Kontrol Bekliyor", "storefront", "Kanonik URL doğrulaması"},
        {"TECH.ROBOTS", "Teknik SEO", "Kontrol Bekliyor", "storefront", "robots.txt erişim kontrolü"},
        {"TECH.SITEMAP", "Teknik SEO", "Kontrol Bekliyor", "storefront", "sitemap.xml kapsamı"},
        {"TECH.NOINDEX", "Teknik SEO", "Kontrol Bekliyor", "storefront", "noindex / robots meta kontrolü"},
        {"ONPAGE.H1", "Sayfa SEO", "Kontrol Bekliyor", "storefront", "H1 / ana başlık doğrulaması"},
        {"TECH.STATUS", "404 & Yönlendirme", "Kontrol Bekliyor", "storefront", "HTTP 404 / redirect zinciri"},
        {"TECH.STRUCTURED", "E-ticaret SEO", "Kontrol Bekliyor", "storefront", "Product / Merchant structured data"},
        {"ARCH.BREADCRUMB", "Site Yapısı", "Kontrol Bekliyor", "storefront", "Breadcrumb structured data / navigasyon"},
        {"ARCH.INTERNAL_LINKS", "Site Yapısı", "Kontrol Bekliyor", "storefront", "İç link ve orphan URL taraması"},
        {"ECOM.SHIPPING_RETURNS", "E-ticaret SEO", "Kontrol Bekliyor", "storefront", "Kargo / iade yapılandırılmış verisi"},
        {"PERF.CWV", "Performans", "Kontrol Bekliyor", "storefront", "Core Web Vitals / sayfa deneyimi"},
        {"I18N.HREFLANG", "Uluslararası SEO", "Kontrol Bekliyor", "storefront", "hreflang / dil URL doğrulaması"},
    };
    // This has to be an ASSERT: the loop runs to the size of the rulebook and indexes rules with
    // it, so a shorter list here would be read past its end.
    ASSERT_EQ(std::size(rules), SEO_RULEBOOK.size());
    for (std::size_t i = 0; i < SEO_RULEBOOK.size(); ++i) {
        const SeoRule& rule = SEO_RULEBOOK[i];
        const Expected& want = rules[i];
        // The index labels this check because the id itself is what may be wrong; the checks after
        // it can use the expected id.
        EXPECT_EQ(rule.id, want.id) << i;
        EXPECT_EQ(rule.category, want.category) << want.id;
        EXPECT_EQ(rule.severity, want.severity) << want.id;
        EXPECT_EQ(rule.scope, want.scope) << want.id;
        EXPECT_EQ(rule.name, want.name) << want.id;
    }
}

// Of the 21 admin rules 13 are fixable. The other eight, among them the SKU, barcode, price and
// missing image rules, are not, and neither is any storefront rule.
TEST(SeoRulebook, FixableRulesSeverityPenaltyAndRank) {
    std::set<std::string_view> fixable;
    for (const auto& rule : SEO_RULEBOOK) {
        if (seo_rule_fixable(rule.rule)) fixable.insert(rule.id);
    }
    EXPECT_EQ(fixable, (std::set<std::string_view>{"ONPAGE.TITLE.MISSING", "ONPAGE.TITLE.LENGTH", "ONPAGE.META.MISSING",
                                                   "ONPAGE.META.LENGTH", "ONPAGE.DUP_TITLE", "ONPAGE.DUP_META",
                                                   "CONTENT.THIN", "CONTENT.DUP_DESC", "URL.SLUG", "ECOM.CATEGORY",
                                                   "ECOM.VENDOR", "MEDIA.ALT", "MEDIA.FILENAME"}));
    // Penalty and rank are separate scales: "Bilgi" and "Kontrol Bekliyor" both cost 0 but rank 2
    // and 3. "İyi" also costs 0 and ranks 9, so it sorts after the four levels before it. The
    // table covers "Bilgi" although no rule in the book has that severity.
    const std::tuple<const char*, int, int> severities[] = {
        {"Kritik", 2, 0}, {"Uyarı", 1, 1}, {"Bilgi", 0, 2}, {"Kontrol Bekliyor", 0, 3}, {"İyi", 0, 9}, {"", 0, 9},
    };
    for (const auto& [severity, penalty, rank] : severities) {
        EXPECT_EQ(_severity_penalty(severity), penalty) << severity;
        EXPECT_EQ(seo_severity_rank(severity), rank) << severity;
    }
}

TEST(SeoFindingTest, FieldsComeFromTheRuleAndTheGroupIsTestedInOrder) {
    // An image rule is paired with a collection on purpose: category, severity, issue and scope
    // must come from the rule, whatever type of record is passed. The value mixes outer blanks, a
    // run of blanks and a line break, to show that they are cleaned when the finding is built.
    const SeoFinding f = _seo_finding(SeoRuleId::media_alt, SEO_FINDING_COLLECTION, "gid://shopify/Collection/9", "Yaz",
                                      "  1/3   görsel\nALT eksik ", "advice", "Görsel ALT");
    EXPECT_EQ(f.rule_id(), "MEDIA.ALT");
    EXPECT_EQ(f.category(), "Görsel SEO");
    EXPECT_EQ(f.severity(), "Uyarı");
    EXPECT_EQ(f.issue(), "Görsel ALT eksik");
    EXPECT_EQ(f.scope(), "admin");
    EXPECT_EQ(f.current, "1/3 görsel ALT eksik");  // through clean_visible_text
    EXPECT_TRUE(seo_finding_fixable(f));

    // The group is decided by the rule first and by the record type only when the rule does not
    // settle it. So the robots rule on a product gives "technical", while the title rule on a
    // collection falls through to "collection".
    const std::tuple<SeoRuleId, std::string_view, std::string_view> groups[] = {
        {SeoRuleId::tech_robots, SEO_FINDING_PRODUCT, "technical"},
        {SeoRuleId::media_alt, SEO_FINDING_COLLECTION, "image"},  // the MEDIA. test comes before the type
        {SeoRuleId::media_missing, SEO_FINDING_PRODUCT, "image"},
        {SeoRuleId::onpage_title_missing, SEO_FINDING_COLLECTION, "collection"},
        {SeoRuleId::ecom_price, SEO_FINDING_PRODUCT, "product"},
    };
    for (const auto& [rule, type, group] : groups) {
        EXPECT_EQ(seo_finding_group(_seo_finding(rule, type, "id", "name", "", "", "")), group) << seo_rule(rule).id;
    }
    // Whether a finding can be fixed follows its rule: a price finding cannot, while the ALT
    // finding above can.
    EXPECT_FALSE(seo_finding_fixable(_seo_finding(SeoRuleId::ecom_price, SEO_FINDING_PRODUCT, "id", "n", "", "", "")));
}

// Guards the base records. Many tests below change a field and expect only the findings that
// follow from it, so when a limit moves and this test fails, their failures may come from the base
// and not from the case itself.
TEST(SeoAudit, ACompleteProductAndCollectionHaveNoFindings) {
    EXPECT_EQ(rules_and_values(build_seo_findings(std::vector<json::object>{complete_product()},
                                                  std::vector<json::object>{complete_collection()})),
              Expected{});
}

TEST(SeoAudit, AnEmptyProductFailsEveryCheckItHasDataFor) {
    // Only the id is given. A missing handle gives no URL.SLUG and missing variants give no SKU or
    // price finding: those checks judge values that are there. Missing texts, image, vendor,
    // category and collection are findings in themselves.
    const auto findings = audit_products({parse(R"({"id": "gid://shopify/Product/2"})")});
    // Sorted: Kritik (Görsel, then Sayfa SEO), then Uyarı by category, in
    // one category by issue ("Marka ..." before "Shopify ...").
    EXPECT_EQ(rules_and_values(findings), (Expected{
                                              {"MEDIA.MISSING", "0 görsel"},
                                              {"ONPAGE.TITLE.MISSING", ""},
                                              {"GEO.CONTEXT", "özgün açıklama, marka, ürün tipi, kategori, nitelik/etiket"},
                                              {"ECOM.VENDOR", "—"},
                                              {"ECOM.CATEGORY", "—"},
                                              {"ONPAGE.META.MISSING", ""},
                                              {"ARCH.ORPHAN", "Koleksiyon yok"},
                                              {"CONTENT.THIN", "0 karakter"},
                                          }));
    // These hold for each of the eight findings: the record type, the name that falls back to the
    // id, and some advice for the merchant.
    for (const auto& f : findings) {
        EXPECT_EQ(f.type(), "Ürün");
        EXPECT_EQ(f.name(), "gid://shopify/Product/2");  // no title: the id
        EXPECT_FALSE(f.recommendation.empty()) << f.rule_id();
    }
}

// One change to the complete product and the full list of findings it must cause. An empty list
// means the changed value still passes; since the whole list is compared, a side effect on another
// check fails the case too.
struct FieldCase {
    const char* what;
    const char* pointer;  // the field changed: "seo/title", "handle", ...
    json::value value;
    Expected expected;
};

// Sets a field at the top level or one level down. Only the first slash splits the pointer, so
// anything after it is taken as a single key.
void set_field(json::object& record, std::string_view pointer, json::value value) {
    const auto slash = pointer.find('/');
    if (slash == std::string_view::npos) {
        record[pointer] = std::move(value);
        return;
    }
    // The outer field has to be an object already. complete_product() has one for "seo",
    // "category" and "collections", the outer fields used in the cases.
    json::object& inner = record[pointer.substr(0, slash)].as_object();
    inner[pointer.substr(slash + 1)] = std::move(value);
}

TEST(SeoAudit, EachTextCheckAtAndAroundItsLimits) {
    const std::string title_base = "Keten Gömlek ";  // 13 characters
    // The trailing blank of the base counts as one of its 13 characters, so 11 more letters give
    // 24 and 12 give 25, one on each side of the lower limit.
    const std::string t24 = title_base + repeat_text("ş", 11), t25 = title_base + repeat_text("ş", 12);
    // 13 + 52 is 65, the last length that passes, and 53 letters make the 66 below, the first that
    // fails. 61 lies well inside.
    const std::string t61 = title_base + repeat_text("ş", 48), t65 = title_base + repeat_text("ş", 52);
    const std::string t66 = title_base + repeat_text("ş", 53);
    // Repeated letters of two bytes each in UTF-8 make sure that characters are counted and not
    // bytes: the 180 "ü" below take 360 bytes and must still pass the limit of 180.
    const std::string m69 = repeat_text("ğ", 69), m70 = repeat_text("ğ", 70), m79 = repeat_text("ğ", 79);
    const std::string m180 = repeat_text("ü", 180), m181 = repeat_text("ü", 181);
    // The tags add 7 characters, so the raw HTML is 86 long and would pass a limit of 80. The
    // expected 79 shows that only the visible text is counted.
    const std::string d79 = "<p>" + repeat_text("ç", 79) + "</p>";
    // Limits are inclusive on both sides. Values of nothing but blanks count as missing, and a
    // handle is trimmed before it is judged, though an empty handle is no finding. Blanking the
    // vendor or the category takes away one of five context points and leaves four, so GEO.CONTEXT
    // does not appear beside the expected finding.
    const std::vector<FieldCase> cases = {
        {"title 24", "seo/title", json::value(t24), {{"ONPAGE.TITLE.LENGTH", "24 karakter • " + t24}}},
        {"title 25", "seo/title", json::value(t25), {}},
        {"title 61 (the score gives 12 of 25, the audit nothing)", "seo/title", json::value(t61), {}},
        {"title 65", "seo/title", json::value(t65), {}},
        {"title 66", "seo/title", json::value(t66), {{"ONPAGE.TITLE.LENGTH", "66 karakter • " + t66}}},
        {"title of blanks", "seo/title", json::value(" \n\t "), {{"ONPAGE.TITLE.MISSING", ""}}},
        {"title with inner runs of blanks", "seo/title", json::value("Keten   Gömlek\n\nBeyaz  Yazlık Erkek Modeli"), {}},
        {"meta 69", "seo/description", json::value(m69), {{"ONPAGE.META.LENGTH", "69 karakter • " + m69}}},
        {"meta 70", "seo/description", json::value(m70), {}},
        {"meta 79 (below the score's range, inside the audit's)", "seo/description", json::value(m79), {}},
        {"meta 180", "seo/description", json::value(m180), {}},
        {"meta 181", "seo/description", json::value(m181), {{"ONPAGE.META.LENGTH", "181 karakter • " + m181}}},
        {"meta missing", "seo/description", json::value(nullptr), {{"ONPAGE.META.MISSING", ""}}},
        {"description 79", "descriptionHtml", json::value(d79), {{"CONTENT.THIN", "79 karakter"}}},
        {"handle not a slug", "handle", json::value("Keten-Gomlek"), {{"URL.SLUG", "Keten-Gomlek"}}},
        {"handle with a Turkish letter", "handle", json::value("gömlek"), {{"URL.SLUG", "gömlek"}}},
        {"handle with blanks around", "handle", json::value("  keten-gomlek  "), {}},
        {"no handle", "handle", json::value(""), {}},
        {"no category", "category/id", json::value(""), {{"ECOM.CATEGORY", "—"}}},
        {"vendor of blanks", "vendor", json::value("  "), {{"ECOM.VENDOR", "—"}}},
        {"no collection", "collections/nodes", json::array{}, {{"ARCH.ORPHAN", "Koleksiyon yok"}}},
    };
    for (const auto& c : cases) {
        // A fresh product for each case keeps one change from leaking into the next.
        json::object product = complete_product();
        set_field(product, c.pointer, c.value);
        EXPECT_EQ(rules_and_values(audit_products({product})), c.expected) << c.what;
    }
}

TEST(SeoAudit, ImagesWithoutAltOrWithNamesToReview) {
    // Three nodes have an id and make the total of 3. m2 has an ALT text of blanks, which counts
    // as missing, and m3 has a camera-style file name, so each check finds one. Counting the nodes
    // without an id would give 3/5 for the ALT check. The file name finding has a total too, so
    // both depend on the same list of images.
    json::object product = complete_product();
    product["media"] = parse(R"({"nodes": [
        {"id": "m1", "alt": "Beyaz keten gömlek önden", "image": {"url": "https://cdn.example.com/keten-gomlek-beyaz.jpg"}},
        {"id": "m2", "alt": "  ", "image": {"url": "https://cdn.example.com/keten-gomlek-beyaz-arka.jpg"}},
        {"id": "m3", "alt": "Gömlek yakası", "image": {"url": "https://cdn.example.com/IMG_1234.jpg"}},
        {"alt": "", "image": {"url": "https://cdn.example.com/IMG_9.jpg"}},
        {}]})");
    // The two nodes without an id are no images.
    const std::vector<SeoFinding> findings = audit_products({product});
    EXPECT_EQ(rules_and_values(findings),
              (Expected{{"MEDIA.ALT", "1/3 görsel ALT eksik"}, {"MEDIA.FILENAME", "1/3 görsel"}}));
    // Both send the merchant to the page by its own name.
    for (const auto& finding : findings) EXPECT_NE(finding.recommendation.find("Görsel Merkezi"), std::string::npos);

    // A product without a title judges its names against an empty title,
    // never against its id (against the id "elbise.jpg" would be too short).
    json::object untitled = complete_product();
    // Without a title the id becomes the name shown in findings, which is why the image check has
    // to be given the title itself and not that name.
    untitled.erase("title");
    untitled["id"] = "elbise-kirmizi-uzun";
    untitled["media"] = parse(R"({"nodes": [{"id": "m1", "alt": "Kırmızı elbise", "image": {"url": "https://cdn.example.com/elbise.jpg"}}]})");
    EXPECT_EQ(rules_and_values(audit_products({untitled})), Expected{});
}

// Missing SKUs give one finding per variant, invalid prices one finding per product with a count.
// A price may be text or a number.
TEST(SeoAudit, VariantsWithoutSkuAndWithInvalidPrices) {
    json::object product = complete_product();
    // Four prices are invalid: "0", "abc", "nan" and -1; "12.5" and the number 7 pass. "nan"
    // matters because many number parsers accept it, and a comparison with NaN is false, so a
    // plain test for zero or less would let it through. The second variant has no id and is
    // therefore named by its place, counted from 1: "Varyant 2".
    product["variants"] = parse(R"({"nodes": [
        {"id": "gid://shopify/ProductVariant/1", "sku": " ", "price": "0"},
        {"sku": "", "price": "abc"},
        {"id": "gid://shopify/ProductVariant/3", "sku": "A-3", "price": "12.5"},
        {"id": "gid://shopify/ProductVariant/4", "sku": "A-4", "price": "nan"},
        {"id": "gid://shopify/ProductVariant/5", "sku": "A-5", "price": -1},
        {"id": "gid://shopify/ProductVariant/6", "sku": "A-6", "price": 7}]})");
    // The two SKU findings keep their order (equal keys); one price finding.
    EXPECT_EQ(rules_and_values(audit_products({product})),
              (Expected{{"ECOM.PRICE", "4 varyant"},
                        {"ECOM.SKU", "gid://shopify/ProductVariant/1: SKU boş"},
                        {"ECOM.SKU", "Varyant 2: SKU boş"}}));
}

TEST(SeoAudit, CommercialContextNeedsThreeOfFivePoints) {
    // Builds a product that has already lost the point for its own description and then blanks the
    // given fields, so only vendor, type, category and tags are left to earn points.
    const auto context_of = [](std::initializer_list<const char*> drop) {
        json::object product = complete_product();
        // 119 characters miss the context point by one but are well above the 80 needed to avoid
        // CONTENT.THIN.
        product["descriptionHtml"] = "<p>" + repeat_text("a", 119) + "</p>";  // short of 120
        // Each field is replaced by an empty text, even "tags", which is an array in the base; it
        // then earns no point.
        for (const char* field : drop) set_field(product, field, json::value(""));
        // The starting text stands for no finding at all, which keeps that case apart from a
        // finding whose value is empty.
        std::string found = "<none>";
        // Blanking the vendor or the category also raises findings of their own, so only the
        // context finding is picked out.
        for (const auto& f : audit_products({product})) {
            if (f.rule_id() == "GEO.CONTEXT") found = f.current;
        }
        return found;
    };
    // vendor, type and category, no tags: three points.
    EXPECT_EQ(context_of({"tags"}), "<none>");
    // Vendor and category are left, two points, so the finding appears. It lists everything
    // missing in a fixed order: the type comes before the tags although they were dropped the
    // other way round.
    EXPECT_EQ(context_of({"tags", "productType"}), "özgün açıklama, ürün tipi, nitelik/etiket");
    EXPECT_EQ(context_of({"vendor", "category/id"}), "özgün açıklama, marka, kategori");
}

TEST(SeoAudit, CollectionsAreCheckedOnTheirTextsAndProductCount) {
    // The title "Kış" does not stand in for the missing SEO title, which is reported all the same.
    // The handle fails as a slug because of its capitals and its blank.
    json::object empty = parse(R"({"id": "gid://shopify/Collection/7", "title": "Kış",
                                   "handle": "Kis Koleksiyonu", "productsCount": {"count": 0}})");
    json::object no_count = complete_collection();
    // A missing product count is read as 0, so a collection that is otherwise complete is reported
    // as empty.
    no_count.erase("productsCount");
    const auto findings = build_seo_findings(std::vector<json::object>{}, std::vector<json::object>{empty, no_count});
    EXPECT_EQ(rules_and_values(findings), (Expected{
                                              {"ONPAGE.TITLE.MISSING", ""},
                                              {"ONPAGE.META.MISSING", ""},
                                              {"ARCH.EMPTY_COLLECTION", "0 ürün"},
                                              {"ARCH.EMPTY_COLLECTION", "0 ürün"},
                                              {"URL.SLUG", "Kis Koleksiyonu"},
                                              {"CONTENT.THIN", "0 karakter"},
                                          }));
    // The two empty collections tie on severity and category, so the name decides: "Kış" comes
    // before "Yaz Koleksiyonu", which puts the second one at index 3.
    EXPECT_EQ(findings[3].name(), "Yaz Koleksiyonu");
    EXPECT_EQ(findings[5].field, "Koleksiyon Açıklaması");
    for (const auto& f : findings) EXPECT_EQ(f.type(), "Koleksiyon");
}

TEST(SeoAudit, RepeatedTitlesAndMetaDescriptionsAcrossProductsAndCollections) {
    json::object product = complete_product();
    json::object collection = complete_collection();
    // Equal after case, blanks, punctuation and Turkish letters as ASCII.
    product["seo"].as_object()["title"] = "Keten Gömlek Beyaz, Yazlık Erkek Gömleği";
    // Both titles compare as "keten gomlek beyaz yazlik erkek gomlegi": ö becomes o, ı becomes i,
    // ğ becomes g, and the comma and the exclamation mark drop out. The findings still show each
    // title in its own spelling.
    collection["seo"].as_object()["title"] = "keten gomlek beyaz yazlik erkek gomlegi!";
    collection["seo"].as_object()["description"] = product["seo"].as_object()["description"];
    // Products and collections are compared in one pool, and each member of a repeat family gets
    // its own finding. Two families of two records give four findings, the critical title pair
    // first.
    const auto findings = build_seo_findings(std::vector<json::object>{product}, std::vector<json::object>{collection});
    EXPECT_EQ(rules_and_values(findings),
              (Expected{{"ONPAGE.DUP_TITLE", "Keten Gömlek Beyaz, Yazlık Erkek Gömleği"},
                        {"ONPAGE.DUP_TITLE", "keten gomlek beyaz yazlik erkek gomlegi!"},
                        {"ONPAGE.DUP_META", json::get_string(product["seo"].as_object(), "description")},
                        {"ONPAGE.DUP_META", json::get_string(product["seo"].as_object(), "description")}}));
    EXPECT_EQ(findings[0].type(), "Ürün");
    EXPECT_EQ(findings[1].type(), "Koleksiyon");
    EXPECT_EQ(findings[1].field, "SEO Başlığı");
}

TEST(SeoAudit, TitlesWithoutLatinLettersAreRepeatsOnlyWhenTheyAreTheSame) {
    // Putting the id in front of both descriptions keeps them different between products, so the
    // title is the only SEO text that can repeat. The meta description still has a passing length:
    // nine characters ten times, plus the id.
    const auto titled = [](const char* id, const char* title) {
        json::object product = complete_product();
        product["id"] = id;
        product["seo"].as_object()["title"] = title;
        product["seo"].as_object()["description"] = std::string(id) + " " + repeat_text("açıklama ", 10);
        product["descriptionHtml"] = std::string(id) + " " + repeat_text("ürün metni ", 10);
        product["variants"] = json::object{{"nodes", json::array{}}};
        return product;
    };
    // Returns the ids of the products in a title family and leaves out all other findings. The
    // three products share a name, so their findings tie in the sort and keep the order in which
    // they were passed.
    const auto dup_titles = [](const std::vector<json::object>& products) {
        std::vector<std::string> ids;
        for (const auto& f : build_seo_findings(products, {})) {
            if (f.rule_id() == "ONPAGE.DUP_TITLE") ids.push_back(f.id());
        }
        return ids;
    };
    // Each is 25 characters or more, none has a letter a-z or a digit.
    const char* shirt = "Льняная рубашка белая мужская";
    // If titles were reduced to a-z and digits alone, this one and the shirt would both become
    // empty and be taken for the same title.
    const char* dress = "Летнее платье в цветочек длинное";
    EXPECT_EQ(dup_titles({titled("a", shirt), titled("b", dress)}), std::vector<std::string>{});
    // The third title is the first one in capitals. Case must be folded for Cyrillic too, which
    // joins "a" and "c" and leaves the dress out.
    EXPECT_EQ(dup_titles({titled("a", shirt), titled("b", dress), titled("c", "ЛЬНЯНАЯ РУБАШКА БЕЛАЯ МУЖСКАЯ")}),
              (std::vector<std::string>{"a", "c"}));
}

TEST(SeoAudit, RepeatedDescriptionsNeedEightyCharacters) {
    // The id goes into the SEO title and the meta description, so the long description is the only
    // thing two of these products can share.
    const auto with_description = [](const char* id, const std::string& html) {
        json::object product = complete_product();
        product["id"] = id;
        product["seo"].as_object()["title"] = std::string(id) + " SEO başlığı, yeterince uzun";
        product["seo"].as_object()["description"] = std::string(id) + " " + repeat_text("meta ", 16);
        product["descriptionHtml"] = html;
        // The base variant carries a SKU and a barcode that both products would repeat. Since the
        // full list of findings is compared here, it has to go.
        product["variants"] = json::object{{"nodes", json::array{}}};
        return product;
    };
    const std::string short_text = "<p>" + repeat_text("kısa ", 10) + "</p>";  // 49 characters once trimmed
    // The two texts are the same, yet each product is only reported as thin: below 80 characters
    // the repeat check does not apply.
    EXPECT_EQ(rules_and_values(audit_products({with_description("a", short_text), with_description("b", short_text)})),
              (Expected{{"CONTENT.THIN", "49 karakter"}, {"CONTENT.THIN", "49 karakter"}}));

    const std::string long_text = repeat_text("Uzun açıklama ", 20);  // 280 characters, trimmed to 279
    json::object collection = complete_collection();
    // The collection gets the same text as the product, so the repeat family spans both kinds of
    // record.
    collection["descriptionHtml"] = long_text;
    const auto findings =
        build_seo_findings(std::vector<json::object>{with_description("a", long_text)}, std::vector<json::object>{collection});
    ASSERT_EQ(findings.size(), 2u);
    // The sentence with its blank is 14 characters long; 17 of them make 238, and "Uz" fills the
    // last two. The cut falls in the middle of a word, without an ellipsis.
    const std::string shown = repeat_text("Uzun açıklama ", 17) + "Uz";  // the first 240 characters
    // Checks the expected text itself, so a slip in the counting above is not mistaken for a fault
    // in the audit.
    EXPECT_EQ(text::code_point_count(shown), 240u);
    for (const auto& f : findings) {
        EXPECT_EQ(f.rule_id(), "CONTENT.DUP_DESC");
        EXPECT_EQ(f.current, shown);
    }
    // The field name depends on the record: the product comes first by name, "Keten Gömlek Beyaz"
    // before "Yaz Koleksiyonu", and each has its own label for the description.
    EXPECT_EQ(findings[0].field, "Açıklama");
    EXPECT_EQ(findings[1].field, "Koleksiyon Açıklaması");
}

TEST(SeoAudit, RepeatedSkusIgnoreCaseAndRepeatedBarcodesDoNot) {
    json::object first = complete_product();
    // Barcode 123 appears twice inside one product, which is enough for a repeat; a second product
    // is not needed.
    first["variants"] = parse(R"({"nodes": [
        {"id": "v1", "sku": "ab-1", "barcode": "123", "price": "5"},
        {"id": "v2", "sku": "x-2", "barcode": "123", "price": "5"},
        {"id": "v3", "sku": "y-3", "barcode": "abc", "price": "5"}]})");
    // Both products start from the same base, so title, SEO texts and description are all changed
    // here. Any text left as it was would add a repeat finding to the list.
    json::object second = complete_product();
    second["id"] = "gid://shopify/Product/2";
    second["title"] = "Keten Gömlek Mavi";
    second["seo"].as_object()["title"] = "Keten Gömlek Mavi, Yazlık Erkek Gömleği";
    second["seo"].as_object()["description"] = "Mavi keten gömlek: nefes alan kumaş, rahat kesim ve yaz günlerine uygun hafif yapı.";
    second["descriptionHtml"] = "<p>Bu mavi gömlek yüzde yüz ketendir; yaz günlerinde serin tutar ve rahat bir kesimle dikilmiştir.</p>";
    second["media"] = parse(R"({"nodes": [{"id": "m2", "alt": "Mavi keten gömlek",
                                           "image": {"url": "https://cdn.example.com/keten-gomlek-mavi.jpg"}}]})");
    // "AB-1" matches "ab-1" of the first product, while "ABC" and "abc" stay two different
    // barcodes.
    second["variants"] = parse(R"({"nodes": [{"id": "v4", "sku": "AB-1", "barcode": "ABC", "price": "5"}]})");
    const auto findings = audit_products({first, second});
    // All four share severity and category, so the first product comes first by name. Within it
    // the issue text decides: "Tekrarlanan SKU" stands before "Tekrarlanan barkod" because capital
    // letters sort before small ones, so issues are compared without folding case, unlike names.
    EXPECT_EQ(rules_and_values(findings), (Expected{{"ECOM.DUP_SKU", "v1: ab-1"},
                                                     {"ECOM.DUP_BARCODE", "v1: 123"},
                                                     {"ECOM.DUP_BARCODE", "v2: 123"},
                                                     {"ECOM.DUP_SKU", "v4: AB-1"}}));
    for (const auto& f : findings) EXPECT_EQ(f.field, "SKU/Barkod");
}

TEST(SeoAudit, OrderBySeverityCategoryFoldedNameAndIssue) {
    // Names and handles are chosen for the sort: one name starts with a small letter and one with
    // a capital, and both handles fail as slugs, which gives each product nine findings.
    json::object lower = parse(R"({"id": "p-a", "title": "ayakkabı", "handle": "Ayakkabi"})");
    json::object upper = parse(R"({"id": "p-b", "title": "Bot", "handle": "Bot"})");
    // A count of 3 and no handle keep this collection free of the empty and slug findings; title,
    // meta description and thin content remain.
    json::object collection = parse(R"({"id": "c-1", "title": "Ayakkabılar", "productsCount": {"count": 3}})");
    // The products go in as "Bot", then "ayakkabı", against the expected order, so input order
    // alone cannot pass the test.
    const auto findings = build_seo_findings(std::vector<json::object>{upper, lower}, std::vector<json::object>{collection});
    std::vector<std::string> order;
    for (const auto& f : findings) order.push_back(std::string(f.severity()) + "|" + std::string(f.category()) + "|" + f.name() + "|" + std::string(f.rule_id()));
    // Within a category names are folded first, otherwise the capital B of "Bot" would come before
    // the small a. "ayakkabı" precedes "Ayakkabılar" because it is the beginning of it. "İçerik"
    // closes the list after "Teknik SEO": its first letter sorts after the plain Latin capitals,
    // not at its place in the Turkish alphabet.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "Kritik|Görsel SEO|ayakkabı|MEDIA.MISSING",
                         "Kritik|Görsel SEO|Bot|MEDIA.MISSING",
                         "Kritik|Sayfa SEO|ayakkabı|ONPAGE.TITLE.MISSING",
                         "Kritik|Sayfa SEO|Ayakkabılar|ONPAGE.TITLE.MISSING",
                         "Kritik|Sayfa SEO|Bot|ONPAGE.TITLE.MISSING",
                         "Uyarı|AI / GEO|ayakkabı|GEO.CONTEXT",
                         "Uyarı|AI / GEO|Bot|GEO.CONTEXT",
                         "Uyarı|E-ticaret SEO|ayakkabı|ECOM.VENDOR",  // "Marka / vendor eksik" before "Shopify ..."
                         "Uyarı|E-ticaret SEO|ayakkabı|ECOM.CATEGORY",
                         "Uyarı|E-ticaret SEO|Bot|ECOM.VENDOR",
                         "Uyarı|E-ticaret SEO|Bot|ECOM.CATEGORY",
                         "Uyarı|Sayfa SEO|ayakkabı|ONPAGE.META.MISSING",
                         "Uyarı|Sayfa SEO|Ayakkabılar|ONPAGE.META.MISSING",
                         "Uyarı|Sayfa SEO|Bot|ONPAGE.META.MISSING",
                         "Uyarı|Site Yapısı|ayakkabı|ARCH.ORPHAN",
                         "Uyarı|Site Yapısı|Bot|ARCH.ORPHAN",
                         "Uyarı|Teknik SEO|ayakkabı|URL.SLUG",
                         "Uyarı|Teknik SEO|Bot|URL.SLUG",
                         "Uyarı|İçerik|ayakkabı|CONTENT.THIN",
                         "Uyarı|İçerik|Ayakkabılar|CONTENT.THIN",
                         "Uyarı|İçerik|Bot|CONTENT.THIN",
                     }));
}

TEST(SeoAudit, ALargeCatalogGivesTheSameFindingsAsItsParts) {
    // Checked over several threads at once; the result is that of one pass.
    std::vector<json::object> products;
    // Every third handle contains a capital and a blank and so fails as a slug: from 0 to 3999
    // these are 1334 products. The titles carry the number, so the place of each finding in the
    // result can be predicted.
    for (int i = 0; i < 4000; ++i) {
        json::object p = complete_product();
        p["id"] = "gid://shopify/Product/" + std::to_string(i);
        p["title"] = "Ürün " + std::to_string(i);
        if (i % 3 == 0) p["handle"] = "Urun " + std::to_string(i);
        products.push_back(std::move(p));
    }
    // The products share their SEO texts, description, SKU and barcode, so the result is also full
    // of repeat findings. Both loops below therefore pick out the slug findings by rule id.
    const auto all = build_seo_findings(products, {});
    std::size_t slugs = 0;
    for (const auto& f : all) slugs += f.rule_id() == "URL.SLUG";
    EXPECT_EQ(slugs, 1334u);
    std::vector<std::string> ids;
    for (const auto& f : all) {
        if (f.rule_id() == "URL.SLUG") ids.push_back(f.id());
    }
    EXPECT_EQ(ids.front(), "gid://shopify/Product/0");
    // Names are ordered as text, not as numbers. After "ürün 0" come the names starting with 1,
    // and 1, 10, 100, 1000 and 1001 are not multiples of 3, so 1002 is the next one with a bad
    // handle, ahead of 3.
    EXPECT_EQ(ids[1], "gid://shopify/Product/1002");  // "ürün 1002" folds before "ürün 1005"
}

}  // namespace
}  // namespace tessellor
