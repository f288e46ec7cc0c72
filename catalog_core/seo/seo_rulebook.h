#pragma once
// The SEO rulebook: 33 named rules with their category, severity, scope and
// the reason each matters. The first 21 are decided from the store's own
// data (the findings audit); the other 12 need the live storefront. Texts
// are Turkish source phrases (translate them to show).
//
// A rule is named in code by its SeoRuleId, so a finding can only be made
// for a rule of the book; the dotted text ids are for display, files and
// the storefront's records, and are looked up with SEO_RULEBOOK_BY_ID.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessellor {

enum class SeoRuleId : std::uint8_t {
    onpage_title_missing,
    onpage_title_length,
    onpage_meta_missing,
    onpage_meta_length,
    onpage_dup_title,
    onpage_dup_meta,
    content_thin,
    content_dup_desc,
    url_slug,
    ecom_category,
    ecom_vendor,
    ecom_sku,
    ecom_dup_sku,
    ecom_dup_barcode,
    ecom_price,
    media_missing,
    media_alt,
    media_filename,
    arch_orphan,
    arch_empty_collection,
    geo_context,
    tech_canonical,
    tech_robots,
    tech_sitemap,
    tech_noindex,
    onpage_h1,
    tech_status,
    tech_structured,
    arch_breadcrumb,
    arch_internal_links,
    ecom_shipping_returns,
    perf_cwv,
    i18n_hreflang,
};

inline constexpr std::size_t SEO_RULE_COUNT = 33;
inline constexpr std::string_view SEO_RULESET_VERSION = "2026.08.2";

// Severities and scopes as the rules carry them.
inline constexpr std::string_view SEO_SEVERITY_CRITICAL = "Kritik";
inline constexpr std::string_view SEO_SEVERITY_WARNING = "Uyarı";
inline constexpr std::string_view SEO_SEVERITY_INFO = "Bilgi";
inline constexpr std::string_view SEO_SEVERITY_PENDING = "Kontrol Bekliyor";
inline constexpr std::string_view SEO_SCOPE_ADMIN = "admin";
inline constexpr std::string_view SEO_SCOPE_STOREFRONT = "storefront";

struct SeoRule {
    SeoRuleId rule;
    std::string_view id;        // "ONPAGE.TITLE.MISSING"
    std::string_view category;  // "Sayfa SEO"
    std::string_view severity;  // "Kritik", "Uyarı" or "Kontrol Bekliyor"
    std::string_view name;      // short title of the problem
    std::string_view why;       // why the rule matters
    std::string_view scope;     // "admin" or "storefront"
};

// In rulebook order; SEO_RULEBOOK[i].rule is the i-th SeoRuleId.
extern const std::array<SeoRule, SEO_RULE_COUNT> SEO_RULEBOOK;

// The rule of an id of the book.
inline const SeoRule& seo_rule(SeoRuleId rule) { return SEO_RULEBOOK[static_cast<std::size_t>(rule)]; }

// The rulebook by its text ids.
struct SeoRuleIndex {
    // The rule with that dotted id; nullptr for a text that names none.
    const SeoRule* find(std::string_view id) const;
};
inline constexpr SeoRuleIndex SEO_RULEBOOK_BY_ID{};

// The 13 rules whose fix the user can make from the program's own screens.
inline constexpr std::array<SeoRuleId, 13> SEO_FIXABLE_RULES = {
    SeoRuleId::onpage_title_missing, SeoRuleId::onpage_title_length, SeoRuleId::onpage_meta_missing,
    SeoRuleId::onpage_meta_length,   SeoRuleId::onpage_dup_title,    SeoRuleId::onpage_dup_meta,
    SeoRuleId::content_thin,         SeoRuleId::content_dup_desc,    SeoRuleId::url_slug,
    SeoRuleId::ecom_category,        SeoRuleId::ecom_vendor,         SeoRuleId::media_alt,
    SeoRuleId::media_filename,
};
bool seo_rule_fixable(SeoRuleId rule);

// 2 for "Kritik", 1 for "Uyarı", 0 for anything else.
int _severity_penalty(std::string_view severity);
// The order of severities in sorted findings: "Kritik" 0, "Uyarı" 1,
// "Bilgi" 2, "Kontrol Bekliyor" 3, anything else 9.
int seo_severity_rank(std::string_view severity);

}  // namespace tessellor
