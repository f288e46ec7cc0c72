/*
 * Prepares the issue list once and then answers searches from it. Building walks the findings in
 * order and stores a group, a title, a normalized search key and the affected rows for each, then
 * adds the metrics. Filtering normalizes the query the same way and returns indices, so entries
 * and findings must keep the same length and order.
 */
#include "catalog_core/cleaner/cleaner_listing.h"

#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/text/normalizers.h"

#include <unordered_set>
#include <utility>

namespace tessellor {
namespace {

// The parts are separated by blanks so that the last word of one and the first of the next don't
// fuse into a false match.
std::string search_text_of(const CleanerFinding& finding, std::string_view group, const std::string& list_title) {
    std::string text = list_title;
    for (const std::string& part : {_cleaner_detail(finding), _cleaner_field_label(finding.field)}) {
        text += ' ';
        text += part;
    }
    text += ' ';
    for (std::size_t i = 0; i < finding.variants.size(); ++i) {
        if (i > 0) text += ' ';
        text += finding.variants[i];
    }
    text += ' ';
    text += _cleaner_group_label(group);
    text += ' ';
    text += _cleaner_entity_type(finding);
    return text;
}

// The issue, critical and fixable numbers count findings, while records counts distinct affected
// records across all of them.
CleanerMetrics metrics_of(const std::vector<CleanerFinding>& findings) {
    CleanerMetrics metrics;
    metrics.issues = findings.size();
    std::unordered_set<std::string> records;
    for (const auto& finding : findings) {
        if (finding.severity == "critical") ++metrics.critical;
        if (finding.fixable) ++metrics.fixable;
        const std::string entity(_cleaner_entity_type(finding));
        // The entity type is part of the key, so product 7 and collection 7 count as two records,
        // while product 7 named by three findings counts once.
        for (const auto& id : finding.affected_ids) records.insert(entity + '\n' + id);
    }
    metrics.records = records.size();
    return metrics;
}

}  // namespace

CleanerListingPtr build_cleaner_listing(CleanerFindings findings, const CleanerRecordMaps& maps) {
    auto listing = std::make_shared<CleanerListing>();
    // A null pointer becomes an empty list, which keeps the listing's findings non-null and lets
    // the loop below dereference it.
    if (!findings) findings = std::make_shared<const std::vector<CleanerFinding>>();
    listing->entries.reserve(findings->size());
    for (const auto& finding : *findings) {
        CleanerListEntry entry;
        entry.group = _cleaner_group_key(finding);
        entry.list_title = _cleaner_list_title(finding);
        entry.search_key = normalize_label(search_text_of(finding, entry.group, entry.list_title));
        entry.rows = std::make_shared<const std::vector<CleanerAffectedRow>>(cleaner_affected_rows(finding, maps));
        listing->entries.push_back(std::move(entry));
    }
    // Must come before the move on the next line, which leaves the local pointer null.
    listing->metrics = metrics_of(*findings);
    listing->findings = std::move(findings);
    return listing;
}

std::vector<CleanerListGroup> filter_cleaner_listing(const CleanerListing& listing, std::string_view search_text,
                                                     std::string_view group_filter) {
    const std::string key = normalize_label(search_text);
    bool filter_is_group = false;
    // An unknown or empty filter leaves this false, and no group is skipped below.
    for (const auto group : CLEANER_GROUPS) filter_is_group = filter_is_group || group == group_filter;
    std::vector<CleanerListGroup> groups;
    for (const auto group : CLEANER_GROUPS) {
        if (filter_is_group && group != group_filter) continue;
        CleanerListGroup listed{group, {}};
        for (std::size_t i = 0; i < listing.entries.size(); ++i) {
            const CleanerListEntry& entry = listing.entries[i];
            if (entry.group != group) continue;
            // The query is matched as one substring, not word by word: "red shirt" does not find a
            // key that holds "shirt red".
            if (!key.empty() && entry.search_key.find(key) == std::string::npos) continue;
            // The position in entries is also the position in findings, so callers can use it for
            // either.
            listed.findings.push_back(i);
        }
        if (!listed.findings.empty()) groups.push_back(std::move(listed));
    }
    return groups;
}

}  // namespace tessellor
