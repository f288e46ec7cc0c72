#pragma once
// The repeat families of the findings audit: among the texts the records
// bring to one family (titles, meta descriptions, descriptions, SKUs or
// barcodes), those whose key is held more than once. Grouped over a few
// threads at once (each takes the keys of its share of hashes); the result
// is the same as one pass.

#include "catalog_core/seo/seo_record_checks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessellor::seo_audit {

struct FamilyEntry {
    std::uint32_t record;  // the record's place among the audited records
    const RepeatEntry* entry;
};

// The entries of every key held more than once: keys in the order of their
// first entry, the entries of a key in their order.
std::vector<FamilyEntry> repeated_entries(const std::vector<FamilyEntry>& entries);

}  // namespace tessellor::seo_audit
