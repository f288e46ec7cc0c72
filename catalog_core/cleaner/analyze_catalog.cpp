/*
 * Runs the hygiene checks over one shared analysis, built once from both lists. Each builder
 * appends its findings to the same vector, and a final sort alone decides the order that callers
 * see.
 */
#include "catalog_core/cleaner/analyze_catalog.h"

#include "catalog_core/cleaner/cleaner_builders.h"

#include <algorithm>

namespace tessellor {
namespace {

// Drops null records, since the analysis dereferences each pointer it is given. The pointers are
// borrowed from the lists.
std::vector<const json::object*> present(const RecordList& records) {
    std::vector<const json::object*> out;
    out.reserve(records.size());
    for (const RecordPtr& record : records) {
        if (record) out.push_back(record.get());
    }
    return out;
}

// Compares severity by rank because its text would sort review before warning. Title key and id
// then break ties.
bool finding_before(const CleanerFinding& a, const CleanerFinding& b) {
    const int rank_a = cleaner_severity_rank(a.severity), rank_b = cleaner_severity_rank(b.severity);
    if (rank_a != rank_b) return rank_a < rank_b;
    if (a.title_key != b.title_key) return a.title_key < b.title_key;
    return a.id < b.id;
}

}  // namespace

std::vector<CleanerFinding> analyze_catalog(const RecordList& products, const RecordList& collections) {
    // Not const: builders such as the category one look up keys through it.
    CleanerAnalysis analysis(present(products), present(collections));
    std::vector<CleanerFinding> findings;
    _variant_findings(analysis, "vendor", cleaner_code::VENDOR_VARIANT, findings);
    _variant_findings(analysis, "productType", cleaner_code::TYPE_VARIANT, findings);
    _tag_variant_findings(analysis, findings);
    _missing_group(analysis, "vendor", cleaner_code::MISSING_VENDOR, findings);
    _missing_group(analysis, "productType", cleaner_code::MISSING_TYPE, findings);
    _category_findings(analysis, findings);
    _duplicate_variant_value(analysis, "sku", findings);
    _duplicate_variant_value(analysis, "barcode", findings);
    _large_variant_warning(analysis, findings);
    _duplicate_product_findings(analysis, findings);
    _imageless_product_finding(analysis, findings);
    _products_without_collections_finding(analysis, findings);
    _duplicate_collection_findings(analysis, findings);
    _empty_collection_finding(analysis, findings);
    // Stable, so findings equal in all three sort fields keep the order of the calls above.
    std::stable_sort(findings.begin(), findings.end(), finding_before);
    return findings;
}

}  // namespace tessellor
