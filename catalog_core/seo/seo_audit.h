#pragma once
// The findings audit: checks stored products and collections against the
// 21 rules of the rulebook that the store's own data decides, and reports
// every failed check as a finding. Pure functions of the records given
// (no I/O, no interface language); callable from any thread. A whole
// catalog is checked over a few threads at once, with the same result as
// one pass.
//
// The audit's thresholds are its own (not the score's): an SEO title of 25
// to 65 characters, a meta description of 70 to 180, a description of at
// least 80. Missing fields count as empty; an unreadable price as invalid.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/seo/seo_finding.h"

#include <vector>

namespace tessellor {
struct SeoCenterMemo;
}

#include <vector>

namespace tessellor {

inline constexpr int AUDIT_TITLE_MIN = 25, AUDIT_TITLE_MAX = 65;
inline constexpr int AUDIT_META_MIN = 70, AUDIT_META_MAX = 180;
inline constexpr int AUDIT_CONTENT_MIN = 80;
// A description of this many characters counts as distinctive product context.
inline constexpr int AUDIT_GEO_DESCRIPTION_MIN = 120;
// The repeated-description finding shows this many characters of it.
inline constexpr int AUDIT_REPEAT_DESCRIPTION_SHOWN = 240;

// The findings of the products (SEO kind: variants, collections and media
// with them) and the collections, sorted: by severity rank, category,
// case-folded record name and issue, findings of equal keys in the order
// they were made (record checks first, then the repeat families).
// With a memo of an earlier audit, the checks of the same record objects
// are taken from it; the next memo, when given, receives every record's.
std::vector<SeoFinding> build_seo_findings(const RecordList& products, const RecordList& collections,
                                           const SeoCenterMemo* previous = nullptr, SeoCenterMemo* next = nullptr);
std::vector<SeoFinding> build_seo_findings(const std::vector<ProductRecord>& products,
                                           const std::vector<CollectionRecord>& collections);

}  // namespace tessellor
