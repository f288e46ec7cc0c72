/*
 * Holds the one table of audit rules and the small lookups over it. The table is reached in two
 * ways: by position, when code holds a SeoRuleId, and by a scan for the dotted id, when it holds
 * text. Severities travel as text, and two functions turn that text into numbers, one into a
 * weight for scores and one into a place in sorted lists. Nothing here changes after start-up, so
 * every function can be called from several threads.
 */
#include "catalog_core/seo/seo_rulebook.h"

#include <algorithm>

namespace tessellor {

namespace {

// The category is chosen rule by rule and doesn't follow from the prefix of the dotted id:
// URL.SLUG is filed under TECHNICAL, TECH.STATUS under STATUS and TECH.STRUCTURED under ECOMMERCE.
// Code that groups rules must therefore read the category field and not cut the id at its first
// dot.
constexpr std::string_view ONPAGE = "Sayfa SEO";
constexpr std::string_view CONTENT = "İçerik";
constexpr std::string_view TECHNICAL = "Teknik SEO";
constexpr std::string_view ECOMMERCE = "E-ticaret SEO";
constexpr std::string_view MEDIA = "Görsel SEO";
constexpr std::string_view ARCHITECTURE = "Site Yapısı";
constexpr std::string_view GEO = "AI / GEO";
constexpr std::string_view STATUS = "404 & Yönlendirme";
constexpr std::string_view PERFORMANCE = "Performans";
constexpr std::string_view INTERNATIONAL = "Uluslararası SEO";

// Short names for the header's constants, which keep the table rows narrow. Taking the values from
// there means a rule's severity is the very text that _severity_penalty and seo_severity_rank
// compare with; a spelling typed by hand here could drop to their fallback values unnoticed.
constexpr std::string_view CRITICAL = SEO_SEVERITY_CRITICAL;
constexpr std::string_view WARNING = SEO_SEVERITY_WARNING;
constexpr std::string_view PENDING = SEO_SEVERITY_PENDING;
constexpr std::string_view ADMIN = SEO_SCOPE_ADMIN;
constexpr std::string_view STOREFRONT = SEO_SCOPE_STOREFRONT;

}  // namespace

// The rows must stand in the order of the SeoRuleId enumerators, because seo_rule uses the
// enumerator's value as the index. For example, url_slug has the value 8 and so must be the ninth
// row. A row put in the wrong place still compiles, but seo_rule then returns another rule's
// texts. A new rule needs its enumerator, its row at the same position and a higher
// SEO_RULE_COUNT; with too few rows the array would end in blank rules. In the present rows, ADMIN
// goes with CRITICAL or WARNING, and STOREFRONT goes with PENDING.
const std::array<SeoRule, SEO_RULE_COUNT> SEO_RULEBOOK = {{
    {SeoRuleId::onpage_title_missing, "ONPAGE.TITLE.MISSING", ONPAGE, CRITICAL, "SEO başlığı eksik",
     "Arama sonuçlarında görünen başlık sayfanın ilk izlenimidir; eksik olduğunda arama motoru kendi başlığını uydurur.",
     ADMIN},
    {SeoRuleId::onpage_title_length, "ONPAGE.TITLE.LENGTH", ONPAGE, WARNING, "SEO başlığı okunabilirlik aralığı dışında",
     "Çok kısa başlık sayfayı anlatmaz, çok uzun başlık arama sonuçlarında kesilir ve tıklanma oranını düşürür.", ADMIN},
    {SeoRuleId::onpage_meta_missing, "ONPAGE.META.MISSING", ONPAGE, WARNING, "Meta açıklaması eksik",
     "Meta açıklaması arama sonucunun altındaki tanıtım metnidir; eksik olduğunda sayfadan rastgele bir parça gösterilir.",
     ADMIN},
    {SeoRuleId::onpage_meta_length, "ONPAGE.META.LENGTH", ONPAGE, WARNING, "Meta açıklaması okunabilirlik aralığı dışında",
     "Kısa meta açıklaması ürünün faydasını anlatamaz, uzun olanı ise arama sonuçlarında yarıda kesilir.", ADMIN},
    {SeoRuleId::onpage_dup_title, "ONPAGE.DUP_TITLE", ONPAGE, CRITICAL, "Aynı SEO başlığı birden fazla sayfada",
     "Aynı başlığı taşıyan sayfalar arama motorunda birbiriyle yarışır; hangisinin gösterileceği belirsizleşir.", ADMIN},
    {SeoRuleId::onpage_dup_meta, "ONPAGE.DUP_META", ONPAGE, WARNING, "Aynı meta açıklaması birden fazla sayfada",
     "Tekrarlanan meta açıklamaları sayfaları birbirinden ayırmaz ve arama sonuçlarında özgün bir tanıtım sunmaz.",
     ADMIN},
    {SeoRuleId::content_thin, "CONTENT.THIN", CONTENT, WARNING, "İçerik çok kısa / eksik",
     "Kısa ya da boş açıklamalı sayfalar arama motoruna ve alışverişçiye ürün hakkında yeterli bilgi vermez.", ADMIN},
    {SeoRuleId::content_dup_desc, "CONTENT.DUP_DESC", CONTENT, WARNING, "Aynı açıklama birden fazla sayfada",
     "Birebir aynı açıklamalar kopya içerik sayılır; sayfalar zayıflar ve yalnızca biri öne çıkabilir.", ADMIN},
    {SeoRuleId::url_slug, "URL.SLUG", TECHNICAL, WARNING, "URL tanıtıcısı düzensiz",
     "Küçük harfli, tireli ve Türkçe karakter içermeyen adresler paylaşılması, okunması ve dizinlenmesi en kolay adreslerdir.",
     ADMIN},
    {SeoRuleId::ecom_category, "ECOM.CATEGORY", ECOMMERCE, WARNING, "Shopify ürün kategorisi eksik",
     "Shopify kategorisi ürünün satış kanallarında ve alışveriş sonuçlarında doğru sınıflandırılmasını sağlar.", ADMIN},
    {SeoRuleId::ecom_vendor, "ECOM.VENDOR", ECOMMERCE, WARNING, "Marka / vendor eksik",
     "Marka bilgisi alışveriş sonuçlarında ve yapılandırılmış veride ürünü tanıtır; eksik olduğunda güven azalır.", ADMIN},
    {SeoRuleId::ecom_sku, "ECOM.SKU", ECOMMERCE, WARNING, "SKU eksik",
     "SKU her varyantı stokta ve ürün akışlarında tek başına tanımlar; eksik kodlar eşleştirme hatalarına yol açar.",
     ADMIN},
    {SeoRuleId::ecom_dup_sku, "ECOM.DUP_SKU", ECOMMERCE, CRITICAL, "Tekrarlanan SKU",
     "Aynı SKU'yu taşıyan varyantlar stok, sipariş ve ürün akışlarında karışır; her varyantın kodu benzersiz olmalıdır.",
     ADMIN},
    {SeoRuleId::ecom_dup_barcode, "ECOM.DUP_BARCODE", ECOMMERCE, CRITICAL, "Tekrarlanan barkod / GTIN",
     "Barkod ya da GTIN bir ürünü dünya çapında tanımlar; tekrarlanan kodlar alışveriş kanallarında reddedilebilir.",
     ADMIN},
    {SeoRuleId::ecom_price, "ECOM.PRICE", ECOMMERCE, CRITICAL, "Geçersiz / sıfır varyant fiyatı",
     "Sıfır ya da geçersiz fiyatlı varyantlar satın alınamaz ve alışveriş kanallarında ürünün reddedilmesine neden olur.",
     ADMIN},
    {SeoRuleId::media_missing, "MEDIA.MISSING", MEDIA, CRITICAL, "Ürün görseli yok",
     "Görseli olmayan ürün alışveriş sonuçlarında gösterilmez ve ziyaretçiyi satın almaya ikna edemez.", ADMIN},
    {SeoRuleId::media_alt, "MEDIA.ALT", MEDIA, WARNING, "Görsel ALT eksik",
     "ALT metni görseli arama motoruna ve ekran okuyuculara anlatır; eksik olduğunda görsel aramada görünürlük kaybolur.",
     ADMIN},
    {SeoRuleId::media_filename, "MEDIA.FILENAME", MEDIA, WARNING, "Görsel dosya adı kalitesiz",
     "Ürünü anlatan dosya adları görsel aramada sinyal verir; kamera ya da rastgele adlar hiçbir şey anlatmaz.", ADMIN},
    {SeoRuleId::arch_orphan, "ARCH.ORPHAN", ARCHITECTURE, WARNING, "Koleksiyonsuz ürün",
     "Hiçbir koleksiyonda olmayan ürüne mağaza içinden bağlantı az verilir; ziyaretçi ve arama motoru onu zor bulur.",
     ADMIN},
    {SeoRuleId::arch_empty_collection, "ARCH.EMPTY_COLLECTION", ARCHITECTURE, WARNING, "Boş koleksiyon",
     "Ürünü olmayan koleksiyon sayfası ziyaretçiye bir şey sunmaz ve arama motorunda zayıf sayfa olarak görülür.",
     ADMIN},
    {SeoRuleId::geo_context, "GEO.CONTEXT", GEO, WARNING, "AI/GEO için ürün bağlamı zayıf",
     "Yapay zekâ destekli arama ürünleri marka, tip, kategori ve açıklamadan anlar; bağlamı zayıf ürün önerilmez.", ADMIN},
    {SeoRuleId::tech_canonical, "TECH.CANONICAL", TECHNICAL, PENDING, "Kanonik URL doğrulaması",
     "Kanonik bağlantı aynı içeriğe giden adreslerden hangisinin dizinleneceğini söyler; yanlışı sıralamayı böler.",
     STOREFRONT},
    {SeoRuleId::tech_robots, "TECH.ROBOTS", TECHNICAL, PENDING, "robots.txt erişim kontrolü",
     "robots.txt arama motorlarının hangi sayfalara girebileceğini belirler; hatalı bir kural tüm mağazayı gizleyebilir.",
     STOREFRONT},
    {SeoRuleId::tech_sitemap, "TECH.SITEMAP", TECHNICAL, PENDING, "sitemap.xml kapsamı",
     "Site haritası arama motoruna dizinlenecek sayfaları listeler; eksik sayfalar geç ya da hiç keşfedilmez.",
     STOREFRONT},
    {SeoRuleId::tech_noindex, "TECH.NOINDEX", TECHNICAL, PENDING, "noindex / robots meta kontrolü",
     "noindex yönergesi taşıyan sayfa arama sonuçlarından çıkarılır; yanlışlıkla eklenmişse satış sayfası kaybolur.",
     STOREFRONT},
    {SeoRuleId::onpage_h1, "ONPAGE.H1", ONPAGE, PENDING, "H1 / ana başlık doğrulaması",
     "Her sayfanın konusunu anlatan tek bir ana başlığı olmalıdır; eksik ya da çoklu H1 sayfanın konusunu bulanıklaştırır.",
     STOREFRONT},
    {SeoRuleId::tech_status, "TECH.STATUS", STATUS, PENDING, "HTTP 404 / redirect zinciri",
     "Bulunamayan sayfalar ve uzun yönlendirme zincirleri ziyaretçiyi kaybettirir ve tarama bütçesini boşa harcar.",
     STOREFRONT},
    {SeoRuleId::tech_structured, "TECH.STRUCTURED", ECOMMERCE, PENDING, "Product / Merchant structured data",
     "Ürün yapılandırılmış verisi fiyat, stok ve puanın arama sonuçlarında zengin görünümle gösterilmesini sağlar.",
     STOREFRONT},
    {SeoRuleId::arch_breadcrumb, "ARCH.BREADCRUMB", ARCHITECTURE, PENDING, "Breadcrumb structured data / navigasyon",
     "İçerik haritası sayfanın mağaza içindeki yerini gösterir; arama sonuçlarında adres yerine okunur bir yol görünür.",
     STOREFRONT},
    {SeoRuleId::arch_internal_links, "ARCH.INTERNAL_LINKS", ARCHITECTURE, PENDING, "İç link ve orphan URL taraması",
     "Mağaza içi bağlantılar sayfaların keşfedilmesini ve önemlerinin anlaşılmasını sağlar; bağlantısız sayfa geri kalır.",
     STOREFRONT},
    {SeoRuleId::ecom_shipping_returns, "ECOM.SHIPPING_RETURNS", ECOMMERCE, PENDING, "Kargo / iade yapılandırılmış verisi",
     "Kargo ve iade koşulları yapılandırılmış veriyle verildiğinde alışveriş sonuçlarında doğrudan gösterilebilir.",
     STOREFRONT},
    {SeoRuleId::perf_cwv, "PERF.CWV", PERFORMANCE, PENDING, "Core Web Vitals / sayfa deneyimi",
     "Yavaş yüklenen ya da kayan sayfalar ziyaretçiyi kaçırır; sayfa deneyimi sıralamada bir sinyal olarak kullanılır.",
     STOREFRONT},
    {SeoRuleId::i18n_hreflang, "I18N.HREFLANG", INTERNATIONAL, PENDING, "hreflang / dil URL doğrulaması",
     "hreflang bağlantıları her dil ve ülke için doğru sayfanın gösterilmesini sağlar; hatalıysa yanlış dil listelenir.",
     STOREFRONT},
}};

// Compares the whole id byte by byte, so "onpage.title.missing" in lower case finds nothing, and
// neither does an empty text. A plain scan is enough for a table of 33 rows. The pointer leads
// into SEO_RULEBOOK itself: it stays valid for the life of the program and the caller must not
// free it.
const SeoRule* SeoRuleIndex::find(std::string_view id) const {
    for (const auto& rule : SEO_RULEBOOK) {
        if (rule.id == id) return &rule;
    }
    return nullptr;
}

// Membership in SEO_FIXABLE_RULES alone decides, not the scope or the severity: ecom_vendor is
// fixable while ecom_sku is not, though both are admin warnings. A rule added to the book counts
// as not fixable until it is listed there too.
bool seo_rule_fixable(SeoRuleId rule) {
    return std::find(SEO_FIXABLE_RULES.begin(), SEO_FIXABLE_RULES.end(), rule) != SEO_FIXABLE_RULES.end();
}

// The weight of one finding or check in the technical section's score, where penalties are summed:
// two critical ones and one warning make 5. That section takes 2 per check as the largest possible
// penalty, so raising the top weight here means changing that factor in seo_summary.cpp as well.
// Pending, informational and good results weigh nothing.
int _severity_penalty(std::string_view severity) {
    if (severity == SEO_SEVERITY_CRITICAL) return 2;
    if (severity == SEO_SEVERITY_WARNING) return 1;
    return 0;
}

// Lower ranks come first in an ascending sort, so this runs opposite to _severity_penalty and
// can't stand in for it as a weight. The gap up to 9 keeps an unknown text behind the four known
// severities, with room for new ones between.
int seo_severity_rank(std::string_view severity) {
    if (severity == SEO_SEVERITY_CRITICAL) return 0;
    if (severity == SEO_SEVERITY_WARNING) return 1;
    if (severity == SEO_SEVERITY_INFO) return 2;
    if (severity == SEO_SEVERITY_PENDING) return 3;
    return 9;
}

}  // namespace tessellor
