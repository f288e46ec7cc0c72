/*
 * Builds the result rows of the crawl, each from facts the caller has already gathered, and sorts
 * them into a log. The check functions choose a severity, texts and a rule id, then pass through
 * checked to make_storefront_check, which fixes the keys of the JSON object. CheckLog::record
 * keeps every row and copies those that count as findings. The check functions share no mutable
 * state, so only the order of the record calls shapes the log.
 */
#include "catalog_core/storefront/storefront_checks.h"

#include "catalog_core/storefront/storefront_url.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor::storefront {
namespace {

// These texts are stored in the rows as they stand, so changing one changes the category or type
// of each check that uses it.
constexpr const char* TECHNICAL = "Teknik SEO";
constexpr const char* STATUS_CATEGORY = "404 & Yönlendirme";
constexpr const char* PAGE_CATEGORY = "Sayfa SEO";
constexpr const char* COMMERCE_CATEGORY = "E-ticaret SEO";
constexpr const char* STRUCTURE_CATEGORY = "Site Yapısı";
constexpr const char* INTERNATIONAL_CATEGORY = "Uluslararası SEO";
constexpr const char* SITE_TYPE = "Site";
constexpr const char* SITEMAP_CHECK = "sitemap.xml";  // a check name, shown as it is; tl-not-a-key

// The flag defaults to true, which suits the rows that report a problem. Rows with GOOD pass
// false, though record would leave them out by severity anyway; the flag decides the outcome for
// the hreflang rows, whose INFO would otherwise count.
RecordedCheck checked(std::string_view severity_text, std::string_view category, std::string_view type,
                      std::string_view url, std::string_view check, std::string_view current,
                      std::string_view recommendation, std::string_view rule_id, bool may_be_finding = true) {
    return {make_storefront_check(severity_text, category, type, url, check, current, recommendation, rule_id),
            may_be_finding};
}

// The separator goes in only once there is text before it, so empty parts at the front leave no
// stray separator. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// The URL figure is the size of the set, so duplicates count once. The child figure is what the
// index lists, not what was read: an index of 15 shows 15 even when only 12 were fetched.
std::string sitemap_reach_text(const SitemapRecord& sitemap) {
    std::string text = "Erişilebilir • " + std::to_string(sitemap.urls.size()) + " URL okundu";
    if (sitemap.children > 0) text += " • " + std::to_string(sitemap.children) + " alt sitemap";
    return text;
}

// Followed redirects come first and the last answer closes the line, as in "301 → 302 → 200". When
// a redirect was refused, the last code is that redirect's own, because its target was never
// requested.
std::string hop_codes(const FetchResult& fetched) {
    std::vector<std::string> codes;
    for (const auto& [code, url] : fetched.redirects) codes.push_back(std::to_string(code));
    codes.push_back(std::to_string(fetched.status));
    return joined(codes, " → ");
}

}  // namespace

// Only current is passed through clean_text, because it can carry text from the page such as
// headings or a robots directive. The other values are stored as given.
json::object make_storefront_check(std::string_view severity_text, std::string_view category, std::string_view type,
                                   std::string_view url, std::string_view check, std::string_view current,
                                   std::string_view recommendation, std::string_view rule_id) {
    json::object out;
    out["severity"] = severity_text;
    out["category"] = category;
    out["type"] = type;
    out["url"] = url;
    out["check"] = check;
    out["current"] = clean_text(current);
    out["recommendation"] = recommendation;
    out["rule_id"] = rule_id;
    return out;
}

// Takes the row by value so that it can be moved into checks at the end. The row must hold a
// "severity" text, as rows from make_storefront_check do.
void CheckLog::record(RecordedCheck recorded) {
    const std::string severity_text(recorded.check.at("severity").as_string());
    // Both conditions must hold: the row allows it and its severity is one of the three listed.
    // GOOD, or any other text, never makes a finding.
    const bool finding = recorded.may_be_finding && (severity_text == severity::INFO ||
                                                      severity_text == severity::CRITICAL ||
                                                      severity_text == severity::WARNING);
    // The copy for findings has to come before the move below, which leaves recorded.check without
    // its content.
    if (finding) findings.emplace_back(recorded.check);
    checks.emplace_back(std::move(recorded.check));
}

// Any status but 200 gives an INFO row that still counts as a finding, because the flag keeps its
// default.
RecordedCheck robots_check(const std::string& robots_url, int status) {
    if (status == 200) {
        return checked(severity::GOOD, TECHNICAL, SITE_TYPE, robots_url, "robots.txt",
                       "Erişilebilir • tarama kurallarına uyuluyor",
                       "Tessellor tarama sırasında robots.txt kurallarını uygular.", "TECH.ROBOTS", false);
    }
    return checked(severity::INFO, TECHNICAL, SITE_TYPE, robots_url, "robots.txt",
                   "HTTP " + std::to_string(status) + " • açık bir kural okunamadı",
                   "robots.txt olmaması tek başına indeksleme sorunu değildir.", "TECH.ROBOTS");
}

// The order of the tests decides the row: an HTML answer comes first, then a cut read, then the
// plain success, all three under status 200. The verdict rests on status, html and cut; the
// complete flag plays no part.
RecordedCheck sitemap_check(const SitemapRecord& sitemap) {
    if (sitemap.status == 200 && sitemap.html) {
        return checked(severity::WARNING, TECHNICAL, SITE_TYPE, sitemap.url, SITEMAP_CHECK,
                       "HTTP 200 • XML yerine HTML sayfası döndü", "Storefront sitemap erişimini kontrol edin.",
                       "TECH.SITEMAP");
    }
    // Still shows how much was read, but as INFO, since addresses past the cut are unknown.
    if (sitemap.status == 200 && sitemap.cut) {
        return checked(severity::INFO, TECHNICAL, SITE_TYPE, sitemap.url, SITEMAP_CHECK,
                       sitemap_reach_text(sitemap) + " • boyut sınırında kesildi, eksik okundu",
                       "Sitemap okuma sınırını aştı; bu taramada sitemap kapsamı denetlenmedi.", "TECH.SITEMAP");
    }
    if (sitemap.status == 200) {
        return checked(severity::GOOD, TECHNICAL, SITE_TYPE, sitemap.url, SITEMAP_CHECK, sitemap_reach_text(sitemap),
                       "Shopify sitemap çıktısı okunabiliyor.", "TECH.SITEMAP", false);
    }
    // When the request itself failed, status is still 0 and the reason follows, as in "HTTP 0 •
    // zaman aşımı". A plain 404 has no error text and gives just "HTTP 404".
    std::string current = "HTTP " + std::to_string(sitemap.status);
    if (!sitemap.error.empty()) current += " • " + sitemap.error;
    return checked(severity::WARNING, TECHNICAL, SITE_TYPE, sitemap.url, SITEMAP_CHECK, current,
                   "Storefront sitemap erişimini kontrol edin.", "TECH.SITEMAP");
}

// Records a page that was not requested, so the row has no HTTP status. It is INFO and counts as a
// finding, since a block may be deliberate.
RecordedCheck robots_refusal_check(const std::string& type, const std::string& url) {
    return checked(severity::INFO, TECHNICAL, type, url, "robots.txt",
                   "Tarama robots.txt tarafından engellendi; sayfaya istek yapılmadı.",
                   "Bu URL bilinçli engellenmiyorsa robots.txt kuralını gözden geçirin.", "TECH.ROBOTS");
}

// For a request that ended without an answer, so there is no FetchResult for status_check to
// judge. It shares that function's category and rule id, which keeps both kinds of failure
// together.
RecordedCheck request_failure_check(const std::string& type, const std::string& url, const std::string& error) {
    return checked(severity::CRITICAL, STATUS_CATEGORY, type, url, "HTTP erişimi", "İstek başarısız: " + error,
                   "URL erişimini ve mağaza durumunu kontrol edin.", "TECH.STATUS");
}

// Exactly one row comes out, for the first case that applies: an error status, a refused redirect,
// followed redirects, then success. A page that answers 404 after two redirects is therefore
// reported as 404, without its chain. Any other status below 400 passes as GOOD.
RecordedCheck status_check(const std::string& type, const std::string& url, const FetchResult& fetched) {
    const std::string status_text = "HTTP " + std::to_string(fetched.status);
    if (fetched.status >= 400) {
        return checked(severity::CRITICAL, STATUS_CATEGORY, type, url, "HTTP durum", status_text,
                       "Kırık URL veya yayın durumunu düzeltin; gerekiyorsa yönlendirme oluşturun.", "TECH.STATUS");
    }
    if (fetched.refused != RedirectRefusal::none) {
        // The page never arrived when the chain loops or runs too long.
        const bool unreachable =
            fetched.refused == RedirectRefusal::loop || fetched.refused == RedirectRefusal::too_many;
        // The remaining refusals are only a WARNING: the store did answer, but with a target the
        // crawl does not follow. Both the codes and the refused target go into the text.
        return checked(unreachable ? severity::CRITICAL : severity::WARNING, STATUS_CATEGORY, type, url,
                       "HTTP / yönlendirme",
                       hop_codes(fetched) + " • " + redirect_refusal_text(fetched.refused) + " izlenmedi • hedef: " +
                           fetched.refused_url,
                       "Yönlendirmenin mağazanın kendi adresinde kalmasını ve döngüsüz, doğrudan nihai URL’ye "
                       "gitmesini sağlayın.",
                       "TECH.STATUS");
    }
    if (!fetched.redirects.empty()) {
        // One redirect is INFO, two or more are a WARNING; both count as findings.
        return checked(fetched.redirects.size() >= 2 ? severity::WARNING : severity::INFO, STATUS_CATEGORY, type, url,
                       "HTTP / yönlendirme", hop_codes(fetched) + " • son: " + fetched.final_url,
                       "Birden fazla sıçrama varsa doğrudan nihai URL’ye yönlendirin.", "TECH.STATUS");
    }
    return checked(severity::GOOD, STATUS_CATEGORY, type, url, "HTTP durum", status_text, "Sayfa erişilebilir.",
                   "TECH.STATUS", false);
}

// Makes no test of its own: the caller must already know that the page led to the password page.
RecordedCheck password_check(const std::string& type, const std::string& url) {
    return checked(severity::CRITICAL, TECHNICAL, type, url, "Storefront erişimi",
                   "Mağaza parola koruma sayfasına yönleniyor.",
                   "Canlı SEO taraması için storefront'un herkese açık olması gerekir.", "TECH.STATUS");
}

// Compares the canonical with the address where the fetch ended, not the one first asked for, so a
// redirected page is not blamed for naming its final address. The row is still filed under url.
RecordedCheck canonical_check(const std::string& type, const std::string& url, const std::string& canonical,
                              const std::string& final_url) {
    if (canonical.empty()) {
        return checked(severity::WARNING, TECHNICAL, type, url, "Canonical", "Canonical etiketi bulunamadı.",
                       "Sayfanın canonical çıktısını tema/SEO ayarlarında doğrulayın.", "TECH.CANONICAL");
    }
    // Both sides go through normal_url, so spellings that it makes uniform do not count as
    // different. The message shows the canonical as the page wrote it.
    if (normal_url(canonical) != normal_url(final_url)) {
        return checked(severity::WARNING, TECHNICAL, type, url, "Canonical", "Farklı URL: " + canonical,
                       "Farklı canonical bilinçli değilse sayfanın kendi URL’sine işaret etmesini sağlayın.",
                       "TECH.CANONICAL");
    }
    return checked(severity::GOOD, TECHNICAL, type, url, "Canonical", canonical,
                   "Canonical sayfanın kendisini gösteriyor.", "TECH.CANONICAL", false);
}

RecordedCheck indexability_check(const std::string& type, const std::string& url, const std::string& meta_robots) {
    // A folded substring search, so "NOINDEX, follow" matches wherever the directive stands in the
    // list.
    if (text::case_fold(meta_robots).find("noindex") != std::string::npos) {
        return checked(severity::CRITICAL, TECHNICAL, type, url, "İndekslenebilirlik", meta_robots,
                       "Bu sayfanın Google’da görünmesi bekleniyorsa noindex direktifini kaldırın.", "TECH.NOINDEX");
    }
    return checked(severity::GOOD, TECHNICAL, type, url, "İndekslenebilirlik",
                   clean_text(meta_robots).empty() ? std::string("noindex bulunmadı") : meta_robots,
                   "Sayfada noindex sinyali görülmedi.", "TECH.NOINDEX", false);
}

// None and several headings are both a WARNING, and exactly one passes. A heading with empty text
// still counts as one, as only the size of the list is tested.
RecordedCheck h1_check(const std::string& type, const std::string& url, const std::vector<std::string>& headings) {
    if (headings.empty()) {
        return checked(severity::WARNING, PAGE_CATEGORY, type, url, "H1", "H1 bulunamadı.",
                       "Tema çıktısında sayfayı açıklayan görünür bir ana başlık sağlayın.", "ONPAGE.H1");
    }
    if (headings.size() > 1) {
        // At most three headings are quoted while the count stays full: five give "5 adet H1 • A |
        // B | C". The min keeps the end iterator in range when there are only two.
        const std::vector<std::string> first(headings.begin(), headings.begin() + std::min<std::size_t>(3, headings.size()));
        return checked(severity::WARNING, PAGE_CATEGORY, type, url, "H1",
                       std::to_string(headings.size()) + " adet H1 • " + joined(first, " | "),
                       "Başlık hiyerarşisini okunabilir ve tutarlı tutun.", "ONPAGE.H1");
    }
    return checked(severity::GOOD, PAGE_CATEGORY, type, url, "H1", headings.front(), "Tek ana H1 bulundu.", "ONPAGE.H1",
                   false);
}

// Either type is enough to pass, and the row names those present. The lookup is exact, so the set
// must hold the bare names in this spelling, without a schema address in front.
RecordedCheck product_structured_data_check(const std::string& type, const std::string& url,
                                            const std::set<std::string>& types) {
    std::vector<std::string> found;
    for (const char* wanted : {"Product", "ProductGroup"}) {
        if (types.contains(wanted)) found.emplace_back(wanted);
    }
    if (found.empty()) {
        return checked(severity::WARNING, COMMERCE_CATEGORY, type, url, "Product structured data",
                       "Product/ProductGroup JSON-LD görülmedi.", "Tema structured data çıktısını doğrulayın.",
                       "TECH.STRUCTURED");
    }
    return checked(severity::GOOD, COMMERCE_CATEGORY, type, url, "Product structured data", joined(found, ", "),
                   "Ürün structured data bulundu.", "TECH.STRUCTURED", false);
}

// Needs the same bare, exactly spelled type names as the product check.
RecordedCheck breadcrumb_check(const std::string& type, const std::string& url, const std::set<std::string>& types) {
    if (!types.contains("BreadcrumbList")) {
        return checked(severity::WARNING, STRUCTURE_CATEGORY, type, url, "Breadcrumb",
                       "BreadcrumbList structured data görülmedi.",
                       "Breadcrumb navigasyonu/markup ihtiyacını tema yapısına göre değerlendirin.", "ARCH.BREADCRUMB");
    }
    return checked(severity::GOOD, STRUCTURE_CATEGORY, type, url, "Breadcrumb", "BreadcrumbList bulundu.",
                   "Breadcrumb structured data mevcut.", "ARCH.BREADCRUMB", false);
}

// Both outcomes are INFO with the flag off, so these rows appear among the checks but never among
// the findings.
RecordedCheck hreflang_check(const std::string& type, const std::string& url,
                             const std::vector<std::pair<std::string, std::string>>& alternates) {
    if (alternates.empty()) {
        return checked(severity::INFO, INTERNATIONAL_CATEGORY, type, url, "hreflang", "hreflang görülmedi",
                       "Tek dilli mağazada bu normal olabilir; puanı düşürmez.", "I18N.HREFLANG", false);
    }
    // The set removes repeats and sorts, while the count below covers every alternate. The
    // languages tr, en, en give "3 alternatif • en, tr", and an entry without a language adds only
    // to the count.
    std::set<std::string> languages;
    for (const auto& [language, href] : alternates) {
        if (!language.empty()) languages.insert(language);
    }
    return checked(severity::INFO, INTERNATIONAL_CATEGORY, type, url, "hreflang",
                   std::to_string(alternates.size()) + " alternatif • " +
                       joined(std::vector<std::string>(languages.begin(), languages.end()), ", "),
                   "Çok dilli mağazada dil URL eşleşmelerini ayrıca doğrulayın.", "I18N.HREFLANG", false);
}

// The caller must remove duplicates before counting, since the number is shown as given. One link
// is enough to pass.
RecordedCheck internal_links_check(const std::string& type, const std::string& url, std::size_t distinct_links) {
    if (distinct_links == 0) {
        return checked(severity::WARNING, STRUCTURE_CATEGORY, type, url, "İç linkler",
                       "Aynı-domain gezinme/içerik linki bulunamadı.",
                       "Tema navigasyonu ve sayfa içi bağlantıları kontrol edin.", "ARCH.INTERNAL_LINKS");
    }
    return checked(severity::GOOD, STRUCTURE_CATEGORY, type, url, "İç linkler",
                   std::to_string(distinct_links) + " aynı-domain HTML linki bulundu.",
                   "İç link yapısı canlı sayfada mevcut.", "ARCH.INTERNAL_LINKS", false);
}

// A false value becomes a WARNING that counts as a finding. An address in an unread part of the
// sitemap would look missing too, so the caller should ask only after a complete read.
RecordedCheck sitemap_coverage_check(const std::string& type, const std::string& url, bool covered) {
    if (covered) {
        return checked(severity::GOOD, TECHNICAL, type, url, "Sitemap kapsamı", "URL sitemap içinde bulundu.",
                       "Sayfa sitemap kapsamına dahil.", "TECH.SITEMAP", false);
    }
    return checked(severity::WARNING, TECHNICAL, type, url, "Sitemap kapsamı", "URL sitemap içinde bulunamadı.",
                   "Sayfanın yayın/index durumunu ve sitemap kapsamını kontrol edin.", "TECH.SITEMAP");
}

}  // namespace tessellor::storefront
