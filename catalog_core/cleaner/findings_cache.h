#pragma once
// The findings of the last analysis, kept for as long as the records they
// came from. The window replaces its record lists whole and never changes a
// record in place, so the record pointers of the two lists are the version
// of the data: a refresh over the same lists (search typing, a group filter,
// reselecting) reuses the findings, and new data of either list analyses
// again. Thread-safe: a worker may analyse while the window asks.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/cleaner/cleaner_finding.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tessellor {

using CleanerFindings = std::shared_ptr<const std::vector<CleanerFinding>>;

class CleanerFindingsCache {
public:
    // The findings of these lists: the kept ones when the lists hold the same
    // records as at the last analysis, else a new analysis, which is kept.
    CleanerFindings findings(const RecordList& products, const RecordList& collections);
    // The kept findings when they belong to these lists; nullptr otherwise
    // (never analyses: what the window thread asks before it starts a worker).
    CleanerFindings cached(const RecordList& products, const RecordList& collections) const;
    // Forgets the findings and the records they pinned (store change, cache emptied).
    void clear();

private:
    bool holds(const RecordList& products, const RecordList& collections) const;

    mutable std::mutex mutex_;
    // The lists of the kept findings: holding the records keeps their
    // addresses from being reused by newer records.
    RecordList products_;
    RecordList collections_;
    CleanerFindings findings_;
};

}  // namespace tessellor
