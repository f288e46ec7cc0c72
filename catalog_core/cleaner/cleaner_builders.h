#pragma once
// The finding builders of one analysis, one per finding family. The records
// are read once, into compact rows of the cleaned texts and counts the
// builders compare; each builder then makes one pass over those rows and
// groups them in hash maps. Internal to the cleaner: callers use
// analyze_catalog.

#include "catalog_core/cleaner/cleaner_finding.h"
#include "catalog_core/cleaner/cleaner_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// What the builders read of one product or collection: texts cleaned, absent
// members empty.
struct CleanerRecord {
    std::string id;
    std::string title;
    std::string vendor;
    std::string product_type;
    std::vector<std::string> tags;  // the non-empty cleaned tags, in order, repeats kept
    bool category_missing = true;   // no category, or its id is empty as stored
    std::string category_id;        // cleaned
    std::string category_name;      // cleaned fullName, else cleaned name
    std::int64_t variant_nodes = 0;  // the variant nodes held
    std::int64_t variants_count = 0;
    bool has_media_count = false;
    std::int64_t media_count = 0;
    bool has_collections = false;
    bool collections_empty = true;
    bool has_products_count = false;
    std::int64_t products_count = 0;

    // The display name: the cleaned title, else the id.
    const std::string& name() const { return title.empty() ? id : title; }
    // "vendor" or "productType".
    const std::string& value_field(std::string_view field) const { return field == "vendor" ? vendor : product_type; }
};

// One variant's cleaned SKU or barcode.
struct VariantCode {
    std::size_t product;  // index into the analysis' products
    std::string value;
};

// The state one analysis shares between its builders.
struct CleanerAnalysis {
    std::vector<CleanerRecord> products;
    std::vector<CleanerRecord> collections;
    std::vector<VariantCode> skus;      // every non-empty SKU of every variant, in order
    std::vector<VariantCode> barcodes;  // likewise the barcodes
    GroupKeyMemo keys;

    // Reads the records once.
    CleanerAnalysis(const std::vector<const json::object*>& products, const std::vector<const json::object*>& collections);
};

// A finding of the code with the fields every finding shares filled in.
CleanerFinding new_cleaner_finding(std::string_view code, std::string_view severity, std::string_view field,
                                   std::string id);

// Written forms of vendor or productType.
void _variant_findings(CleanerAnalysis& analysis, std::string_view record_field, std::string_view code,
                       std::vector<CleanerFinding>& out);
void _tag_variant_findings(CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
void _missing_group(const CleanerAnalysis& analysis, std::string_view record_field, std::string_view code,
                    std::vector<CleanerFinding>& out);
void _category_findings(CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
// SKUs ("sku") or barcodes ("barcode") held by two variant rows or more.
void _duplicate_variant_value(const CleanerAnalysis& analysis, std::string_view variant_field,
                              std::vector<CleanerFinding>& out);
void _large_variant_warning(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
void _duplicate_product_findings(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
void _imageless_product_finding(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
void _products_without_collections_finding(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
void _duplicate_collection_findings(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);
void _empty_collection_finding(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out);

// The occurrences (indexes into keys) of every key held at least twice,
// grouped by key, the groups in the order of their first occurrence. Empty
// keys take part in no group.
std::vector<std::vector<std::size_t>> repeated_key_groups(const std::vector<std::string>& keys);

// The ids, unique and without blanks, in first-seen order.
std::vector<std::string> unique_ids(const std::vector<std::string_view>& ids);

// Adds the finding naming every record the test picks (one display name
// each), with their number as the param "count"; nothing when it picks none.
template <class Picks>
void add_picked_records_finding(CleanerFinding finding, const std::vector<CleanerRecord>& records, Picks&& picks,
                                std::vector<CleanerFinding>& out) {
    std::vector<std::string_view> ids;
    for (const CleanerRecord& record : records) {
        if (!picks(record)) continue;
        ids.push_back(record.id);
        finding.affected_titles.push_back(record.name());
    }
    if (ids.empty()) return;
    finding.affected_ids = unique_ids(ids);
    finding.params = json::object{{"count", static_cast<std::int64_t>(ids.size())}};
    out.push_back(std::move(finding));
}

// The first `limit` texts joined with ", ".
std::string first_joined(const std::vector<std::string>& texts, std::size_t limit);

}  // namespace tessellor
