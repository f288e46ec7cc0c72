#pragma once
// The findings of one group of records ("product", "collection", "image")
// by rule: one row per rule that fired, with the number of records it
// affects, and the four figures of the group's summary cards. Pure; callable
// from any thread (the texts are translated into the interface language).
#include "catalog_core/seo/seo_center_analysis.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The groups the issue-group browser shows, in its order.
inline constexpr std::string_view SEO_ISSUE_GROUPS[] = {"product", "collection", "image"};

// The findings of the analysis in that group (seo_finding_group), in order.
std::vector<const SeoFinding*> seo_group_findings(const SeoCenterAnalysis& analysis, std::string_view group);

// Whether a Turkish source phrase, as written or as shown in the interface
// language, holds a matching key (normalize_label); each phrase's keys are
// made once.
class SeoPhraseKeys {
public:
    bool contains(std::string_view phrase, std::string_view key);

private:
    std::map<std::string, std::string, std::less<>> keys_;
};

// One rule of the group with the findings that passed the filter.
struct SeoIssueGroupRow {
    std::vector<const SeoFinding*> findings;  // in their order; the first names the rule
    std::size_t affected = 0;                 // distinct records (type, id)
    const SeoFinding& first() const { return *findings.front(); }
};

// Drops the findings that are not fixable (only_fixable) and those in whose
// issue, category, name, current text and recommendation (the texts as
// shown and their source phrases, by normalize_label) the search key is not
// found; groups the rest by rule and orders the rules by the severity rank
// of their first finding, then by its case-folded untranslated issue,
// equal ones in order of first appearance.
std::vector<SeoIssueGroupRow> seo_issue_group_rows(std::span<const SeoFinding* const> findings,
                                                   std::string_view search_text, bool only_fixable);

// The first finding of each distinct record, in order of first appearance.
std::vector<const SeoFinding*> seo_distinct_record_findings(std::span<const SeoFinding* const> findings);

// The summary cards of a group: the group's section score of the findings
// summary (nothing when it has none), and its findings of severity
// "Kritik", of severity "Uyarı", and whose rule is fixable.
struct SeoGroupFigures {
    std::optional<int> score;
    int critical = 0;
    int warning = 0;
    int fixable = 0;
    bool operator==(const SeoGroupFigures&) const = default;
};
SeoGroupFigures seo_group_figures(const SeoCenterAnalysis& analysis, std::string_view group,
                                  std::span<const SeoFinding* const> findings);

// The record kind of a finding ("Ürün", "Koleksiyon") as a merchant reads it
// in the interface language; another kind through its own phrase.
std::string seo_finding_type_text(std::string_view type);

// The detail pane's affected line: the names (else ids, else "—") of the
// first four records joined by " • ", then " …" when there are more.
std::string seo_affected_names(std::span<const SeoFinding* const> record_findings);

}  // namespace tessellor
