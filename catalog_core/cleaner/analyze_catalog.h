#pragma once
// The cleaner's analysis: every catalog-hygiene finding of the cleaner's
// product records and the store's collections. Pure: reads the records and
// never changes them; callable from any thread.
//
// Product fields read: id, title, vendor, productType, tags, category {id,
// name, fullName}, variants {nodes [{sku, barcode}]}, variantsCount {count},
// mediaCount {count}, collections {nodes}; collection fields: id, title,
// productsCount {count}. The image, collection-membership and
// empty-collection tests apply only to records that hold mediaCount,
// collections and productsCount at all.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/cleaner/cleaner_finding.h"

#include <vector>

namespace tessellor {

// The findings sorted by severity (critical, warning, review), then title
// key, then id. Empty lists give no findings.
std::vector<CleanerFinding> analyze_catalog(const RecordList& products, const RecordList& collections);

}  // namespace tessellor
