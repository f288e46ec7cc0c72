#pragma once
// The checks of one record of the findings audit, and what the record
// brings to the repeat families (titles, meta descriptions, descriptions,
// SKUs and barcodes shared by several pages or variants). Used by
// build_seo_findings; independent per record, so records can be checked on
// several threads.

#include "catalog_core/base/signature_hash.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/seo/seo_finding.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::seo_audit {

// One text a record brings to a repeat family: the 128-bit fingerprint of
// the key it is grouped by (worked out with the record's checks; two keys
// are taken as the same when their fingerprints are) and the value its
// finding shows, white space already collapsed.
struct RepeatEntry {
    Signature128 key;
    std::string current;
};

struct RecordAudit {
    std::shared_ptr<const SeoFindingRecord> record;
    std::string name_key;              // the name case-folded, for the order of findings
    std::vector<SeoFinding> findings;  // in check order
    std::optional<RepeatEntry> title, meta, description;
    std::vector<RepeatEntry> skus, barcodes;  // current: "<variant>: <code>"
};

RecordAudit audit_product(const ProductRecord& product);
RecordAudit audit_collection(const CollectionRecord& collection);

// The key of a title or description in its repeat family: its
// normalize_label form, or, for a text that has none (no Latin letters or
// digits), its case-folded form, so that two texts in another script are
// repeats only when they are the same text.
std::string repeat_text_key(std::string_view text);

}  // namespace tessellor::seo_audit
