#pragma once
// The three filters of an SEO record list: the status (band) choice, the
// issue choice and the free-text search. The issue choice names a score
// criterion by its key, so it filters alike in every interface language.

#include "catalog_core/seo/seo_entity_rows.h"

#include <span>
#include <string>
#include <string_view>

namespace tessellor {

enum class SeoStatusChoice : std::uint8_t { needs_attention, all, critical, low, medium, good };

struct SeoStatusOption {
    SeoStatusChoice choice;
    const char* text;  // message key or Turkish source phrase, translated to show
};
// needs attention (the default), "Tümü", "Kritik", "Düşük", "Orta", "İyi".
std::span<const SeoStatusOption> seo_status_options();

struct SeoIssueOption {
    const char* text;           // Turkish source phrase, translated to show
    std::string_view criterion;  // the score row key; empty: every line
};
// "Tümü" (the default) and one choice per criterion of the group.
std::span<const SeoIssueOption> seo_issue_options(SeoEntityGroup group);

struct SeoEntityFilter {
    SeoStatusChoice status = SeoStatusChoice::needs_attention;
    int criterion = -1;      // bit of the missing mask; -1: every line
    std::string search_key;  // normalize_label of the search text

    bool accepts(const SeoEntityRow& row) const;
    bool operator==(const SeoEntityFilter&) const = default;
};

// The filter of the choices at those positions of the option lists (an
// unknown position counts as the default) and a search text.
SeoEntityFilter seo_entity_filter(SeoEntityGroup group, std::size_t status_index, std::size_t issue_index,
                                  std::string_view search);

}  // namespace tessellor
