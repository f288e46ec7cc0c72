/*
 * Resolves the chosen list positions and the search text once into a status, a bit number and a
 * normalised key, so that testing a line takes only comparisons and a substring search. The option
 * tables serve both for display and for this lookup, so a position means the same in both.
 */
#include "catalog_core/seo/seo_entity_filter.h"

#include "catalog_core/scores/score_bands.h"
#include "catalog_core/text/normalizers.h"

#include <array>

namespace tessellor {

namespace {

// The order is part of the contract: callers pass positions in this table, and the first entry
// matches the filter's default status.
constexpr std::array<SeoStatusOption, 6> STATUS_OPTIONS = {{
    {SeoStatusChoice::needs_attention, "seo.filter.needs_attention"},
    {SeoStatusChoice::all, "Tümü"},
    {SeoStatusChoice::critical, "Kritik"},
    {SeoStatusChoice::low, "Düşük"},
    {SeoStatusChoice::medium, "Orta"},
    {SeoStatusChoice::good, "İyi"},
}};

// A criterion has to equal a key of seo_group_criteria for the group; one without a match would
// filter nothing.
constexpr std::array<SeoIssueOption, 6> PRODUCT_ISSUES = {{
    {"Tümü", ""},
    {"Açıklama", "description"},
    {"SEO Başlığı", "seo_title"},
    {"SEO Meta Açıklaması", "meta"},
    {"URL Tanıtıcısı", "handle"},
    {"Shopify Kategorisi", "category"},
}};
constexpr std::array<SeoIssueOption, 6> COLLECTION_ISSUES = {{
    {"Tümü", ""},
    {"Açıklama", "description"},
    {"SEO Başlığı", "seo_title"},
    {"SEO Meta Açıklaması", "meta"},
    {"URL Tanıtıcısı", "handle"},
    {"Ürün Sayısı", "products"},
}};
constexpr std::array<SeoIssueOption, 3> IMAGE_ISSUES = {{
    {"Tümü", ""},
    {"ALT Metni", "alt"},
    {"Dosya Adı", "filename"},
}};

}  // namespace

// The span points into a static table, so it stays valid for the whole run.
std::span<const SeoStatusOption> seo_status_options() { return STATUS_OPTIONS; }

std::span<const SeoIssueOption> seo_issue_options(SeoEntityGroup group) {
    switch (group) {
    case SeoEntityGroup::product: return PRODUCT_ISSUES;
    case SeoEntityGroup::collection: return COLLECTION_ISSUES;
    case SeoEntityGroup::image: return IMAGE_ISSUES;
    }
    return PRODUCT_ISSUES;
}

// A line has to pass the status, the issue and the search; the text search runs last, only on
// lines that passed the other two.
bool SeoEntityFilter::accepts(const SeoEntityRow& row) const {
    switch (status) {
    case SeoStatusChoice::needs_attention:
        if (!seo_needs_attention(row.score)) return false;
        break;
    case SeoStatusChoice::all: break;
    case SeoStatusChoice::critical: if (row.band != 0) return false; break;
    case SeoStatusChoice::low: if (row.band != 1) return false; break;
    case SeoStatusChoice::medium: if (row.band != 2) return false; break;
    case SeoStatusChoice::good: if (row.band != 3) return false; break;
    }
    // Keeps only lines whose bit is set: for criterion 2, a mask of binary 100 passes and 011 does
    // not. Testing for -1 first avoids a negative shift.
    if (criterion >= 0 && !((row.missing >> criterion) & 1u)) return false;
    return search_key.empty() || row.keys.find(search_key) != std::string::npos;
}

SeoEntityFilter seo_entity_filter(SeoEntityGroup group, std::size_t status_index, std::size_t issue_index,
                                  std::string_view search) {
    SeoEntityFilter filter;
    if (status_index < STATUS_OPTIONS.size()) filter.status = STATUS_OPTIONS[status_index].choice;
    const auto issues = seo_issue_options(group);
    if (issue_index < issues.size() && !issues[issue_index].criterion.empty()) {
        const auto criteria = seo_group_criteria(group);
        // The bit number is the position among the group's criteria, not the position in the
        // option list, so the two lists may be ordered differently.
        for (std::size_t i = 0; i < criteria.size(); ++i) {
            if (criteria[i].key == issues[issue_index].criterion) filter.criterion = static_cast<int>(i);
        }
    }
    filter.search_key = normalize_label(search);
    return filter;
}

}  // namespace tessellor
