/*
 * Keeps one analysis together with the record lists it was made from and reuses it while both
 * lists compare equal.
 */
#include "catalog_core/cleaner/findings_cache.h"

#include "catalog_core/cleaner/analyze_catalog.h"

namespace tessellor {

// The caller must hold the mutex. Testing the findings first keeps two empty lists from matching a
// cache that holds nothing.
bool CleanerFindingsCache::holds(const RecordList& products, const RecordList& collections) const {
    return findings_ && products == products_ && collections == collections_;
}

CleanerFindings CleanerFindingsCache::cached(const RecordList& products, const RecordList& collections) const {
    std::lock_guard lock(mutex_);
    return holds(products, collections) ? findings_ : nullptr;
}

CleanerFindings CleanerFindingsCache::findings(const RecordList& products, const RecordList& collections) {
    if (auto kept = cached(products, collections)) return kept;
    // Runs outside the lock so other callers are not blocked; two threads may both analyse, and
    // the last to finish is kept.
    auto fresh = std::make_shared<const std::vector<CleanerFinding>>(analyze_catalog(products, collections));
    std::lock_guard lock(mutex_);
    products_ = products;
    collections_ = collections;
    findings_ = fresh;
    return fresh;
}

void CleanerFindingsCache::clear() {
    std::lock_guard lock(mutex_);
    products_.clear();
    collections_.clear();
    findings_.reset();
}

}  // namespace tessellor
