/*
 * Filters findings, groups them by rule and counts what they affect. The list seo_group_findings
 * returns can feed both seo_issue_group_rows and seo_group_figures, and a row's findings can go
 * through seo_distinct_record_findings to seo_affected_names. Lists and rows hold pointers to
 * findings owned by the analysis, which must stay alive and unchanged while they are in use. None
 * of the pointers may be null, since they are dereferenced without a test.
 */
#include "catalog_core/seo/seo_issue_groups.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace tessellor {
namespace {

// Type and id together identify a record, so a product and a collection with the same id stay two
// records.
std::string record_key(const SeoFinding& finding) { return std::string(finding.type()) + '\n' + finding.id(); }

// Rule phrases and recommendations go through the phrase cache because they recur across findings;
// name and current value belong to the record and are normalised on each call.
bool matches(const SeoFinding& finding, std::string_view key, SeoPhraseKeys& phrases) {
    return phrases.contains(finding.issue(), key) || phrases.contains(finding.category(), key) ||
           phrases.contains(finding.recommendation, key) || normalize_label(finding.name()).find(key) != std::string::npos ||
           normalize_label(finding.current).find(key) != std::string::npos;
}

}  // namespace

bool SeoPhraseKeys::contains(std::string_view phrase, std::string_view key) {
    auto it = keys_.find(phrase);
    if (it == keys_.end()) {
        // Both keys in one text: a newline is in neither, so no match spans them.
        it = keys_.emplace(std::string(phrase), normalize_label(phrase) + "\n" + normalize_label(ui_text(phrase))).first;
    }
    // Substring search: the key may match in the middle of a word, in the source phrase or in its
    // translation.
    return it->second.find(key) != std::string::npos;
}

std::vector<const SeoFinding*> seo_group_findings(const SeoCenterAnalysis& analysis, std::string_view group) {
    std::vector<const SeoFinding*> out;
    for (const auto& finding : analysis.findings) {
        if (seo_finding_group(finding) == group) out.push_back(&finding);
    }
    return out;
}

std::vector<SeoIssueGroupRow> seo_issue_group_rows(std::span<const SeoFinding* const> findings,
                                                   std::string_view search_text, bool only_fixable) {
    const std::string key = normalize_label(search_text);
    SeoPhraseKeys phrases;
    std::vector<SeoIssueGroupRow> rows;
    std::unordered_map<std::string_view, std::size_t> row_of_rule;
    for (const SeoFinding* finding : findings) {
        if (only_fixable && !seo_finding_fixable(*finding)) continue;
        if (!key.empty() && !matches(*finding, key, phrases)) continue;
        // A rule seen for the first time gets the index of the row about to be appended; a known
        // rule keeps its old one. Findings of rules A, B, A go to rows 0, 1, 0.
        const auto [it, fresh] = row_of_rule.try_emplace(finding->rule_id(), rows.size());
        if (fresh) rows.emplace_back();
        rows[it->second].findings.push_back(finding);
    }
    for (auto& row : rows) {
        // Three findings of a rule on two records give an affected count of 2.
        std::unordered_set<std::string> records;
        for (const SeoFinding* finding : row.findings) records.insert(record_key(*finding));
        row.affected = records.size();
    }
    // Sorting has to wait until grouping is done, because row_of_rule holds row positions that the
    // sort makes stale.
    std::stable_sort(rows.begin(), rows.end(), [](const SeoIssueGroupRow& a, const SeoIssueGroupRow& b) {
        const int ra = seo_severity_rank(a.first().severity()), rb = seo_severity_rank(b.first().severity());
        if (ra != rb) return ra < rb;
        return text::case_fold(a.first().issue()) < text::case_fold(b.first().issue());
    });
    return rows;
}

std::vector<const SeoFinding*> seo_distinct_record_findings(std::span<const SeoFinding* const> findings) {
    std::vector<const SeoFinding*> out;
    std::unordered_set<std::string> seen;
    for (const SeoFinding* finding : findings) {
        if (seen.insert(record_key(*finding)).second) out.push_back(finding);
    }
    return out;
}

SeoGroupFigures seo_group_figures(const SeoCenterAnalysis& analysis, std::string_view group,
                                  std::span<const SeoFinding* const> findings) {
    SeoGroupFigures figures;
    // The score stays empty for other group names, such as "technical", while the counts below
    // still cover whatever findings were passed in.
    if (group == "product") figures.score = analysis.summary.product.score;
    else if (group == "collection") figures.score = analysis.summary.collection.score;
    else if (group == "image") figures.score = analysis.summary.image.score;
    for (const SeoFinding* finding : findings) {
        if (finding->severity() == SEO_SEVERITY_CRITICAL) ++figures.critical;
        if (finding->severity() == SEO_SEVERITY_WARNING) ++figures.warning;
        if (seo_finding_fixable(*finding)) ++figures.fixable;
    }
    return figures;
}

std::string seo_finding_type_text(std::string_view type) {
    if (type == SEO_FINDING_PRODUCT) return ui_text("seo.finding.type.product");
    if (type == SEO_FINDING_COLLECTION) return ui_text("seo.finding.type.collection");
    return ui_text(type);
}

std::string seo_affected_names(std::span<const SeoFinding* const> record_findings) {
    std::string out;
    const std::size_t shown = std::min<std::size_t>(record_findings.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
        const SeoFinding& finding = *record_findings[i];
        // An empty name gives way to the id here, and the dash appears when both are empty.
        const std::string& name = !finding.name().empty() ? finding.name() : finding.id();
        out += (i ? " • " : "") + (name.empty() ? std::string("—") : name);
    }
    if (record_findings.size() > 4) out += " …";
    return out;
}

}  // namespace tessellor
