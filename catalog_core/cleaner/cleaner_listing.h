#pragma once
// The issue list of the cleaner page prepared once per analysis: each
// finding's group, list title, search key and affected rows, and the page's
// metrics. A search or group filter then only compares prepared keys, and
// selecting a finding shows rows already made. Built on a worker; read-only
// afterwards.

#include "catalog_core/cleaner/cleaner_affected.h"
#include "catalog_core/cleaner/findings_cache.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct CleanerListEntry {
    std::string_view group;  // cleaner_group::...
    std::string list_title;
    // normalize_label of the list title, detail text, field label, the
    // competing forms, group label and entity type, joined with blanks.
    std::string search_key;
    // The affected records as the page lists them (never null).
    std::shared_ptr<const std::vector<CleanerAffectedRow>> rows;
};

struct CleanerMetrics {
    std::size_t issues = 0;
    std::size_t critical = 0;
    std::size_t fixable = 0;
    // Distinct (entity type, record id) pairs named by the findings.
    std::size_t records = 0;
    bool operator==(const CleanerMetrics&) const = default;
};

struct CleanerListing {
    CleanerFindings findings;              // never null
    std::vector<CleanerListEntry> entries;  // one per finding, in engine order
    CleanerMetrics metrics;
};
using CleanerListingPtr = std::shared_ptr<const CleanerListing>;

// The listing of the findings (texts in the interface language), the rows
// made from the records of the maps (those the findings came from).
CleanerListingPtr build_cleaner_listing(CleanerFindings findings, const CleanerRecordMaps& maps = {});

// The findings of one group that pass the filter, in engine order.
struct CleanerListGroup {
    std::string_view group;
    std::vector<std::size_t> findings;  // indices into listing.findings
};

// The groups in list order (bulk, choice, review), each with the findings
// that pass: a group filter other than a group key ("" for all) lets every
// group pass; the search key is normalize_label of the search text, and an
// empty key lets every finding pass. Groups without findings are left out.
std::vector<CleanerListGroup> filter_cleaner_listing(const CleanerListing& listing, std::string_view search_text,
                                                     std::string_view group_filter);

}  // namespace tessellor
