// Repeated codes and names, reported for review only.
#include "catalog_core/cleaner/cleaner_builders.h"
#include "catalog_core/text/unicode_text.h"

#include <string_view>

namespace tessellor {
namespace {

// Shortest signatures, in code points, that count as a duplicate name. "Çay" gives "cay" with 3
// points: too short for products, long enough for collections.
constexpr std::size_t PRODUCT_SIGNATURE_MIN = 4;
constexpr std::size_t COLLECTION_SIGNATURE_MIN = 3;

// Names that share one signature.
void add_duplicate_names(const std::vector<CleanerRecord>& records, std::string_view code, std::string_view field,
                         std::string_view entity, std::size_t min_signature, std::vector<CleanerFinding>& out) {
    // Each slot belongs to the record of the same index, so the group indexes below address the
    // records directly. A missing title or a signature that is too short leaves its slot empty.
    std::vector<std::string> signatures(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].title.empty()) continue;
        std::string signature = _catalog_signature(records[i].title);
        // The length is taken from the signature and not from the title, so punctuation and marks
        // do not help a short name over the limit.
        if (text::code_point_count(signature) >= min_signature) signatures[i] = std::move(signature);
    }
    for (const auto& group : repeated_key_groups(signatures)) {
        // The members of a group share one signature, so the first one speaks for all; it also
        // makes the finding's key.
        const std::string& signature = signatures[group.front()];
        CleanerFinding finding = new_cleaner_finding(code, "review", field, std::string(code) + ":" + signature);
        FormCounts titles;
        std::vector<std::string_view> ids;
        for (std::size_t record : group) {
            titles.add(records[record].title);
            ids.push_back(records[record].id);
            finding.affected_titles.push_back(records[record].name());
        }
        finding.variants = titles.sorted_forms();
        finding.affected_ids = unique_ids(ids);
        finding.entity_type = std::string(entity);
        // The count is the number of records in the group. The target shown is the first title in
        // case-folded order, with the signature as the fallback.
        finding.params = json::object{{"count", static_cast<std::int64_t>(group.size())},
                                      {"target", finding.variants.empty() ? signature : finding.variants.front()}};
        out.push_back(std::move(finding));
    }
}

}  // namespace

// Any field other than "sku" is handled as the barcode. Groups are made of variant rows, not
// products, so two variants of one product with the same code are reported too.
void _duplicate_variant_value(const CleanerAnalysis& analysis, std::string_view variant_field,
                              std::vector<CleanerFinding>& out) {
    const bool is_sku = variant_field == "sku";
    const std::string_view code = is_sku ? cleaner_code::DUPLICATE_SKU : cleaner_code::DUPLICATE_BARCODE;
    const std::vector<VariantCode>& rows = is_sku ? analysis.skus : analysis.barcodes;
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    // SKUs are compared without regard to case, so "ab-1" and "AB-1" collide; barcodes must match
    // exactly. The keys stay parallel to the rows, which lets a group index address both.
    for (const VariantCode& row : rows) keys.push_back(is_sku ? text::case_fold(row.value) : row.value);
    for (const auto& group : repeated_key_groups(keys)) {
        CleanerFinding finding =
            new_cleaner_finding(code, "critical", variant_field, std::string(code) + ":" + keys[group.front()]);
        // Shows the code as written in the group's first row, since the key of a SKU is
        // case-folded.
        const std::string& target = rows[group.front()].value;
        finding.variants = {target};
        std::vector<std::string_view> ids;
        for (std::size_t row : group) {
            const CleanerRecord& product = analysis.products[rows[row].product];
            ids.push_back(product.id);
            // Every row adds a title with its own spelling of the code, so a product can appear
            // more than once here, while the ids pass through unique_ids.
            finding.affected_titles.push_back(product.name() + " • " + rows[row].value);
        }
        finding.affected_ids = unique_ids(ids);
        finding.params = json::object{{"target", target}, {"count", static_cast<std::int64_t>(group.size())}};
        out.push_back(std::move(finding));
    }
}

// Picks the products whose variants_count exceeds variant_nodes: 101 against 100 is picked, 100
// against 100 is not. One finding is prepared for all the picked products.
void _large_variant_warning(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    add_picked_records_finding(
        new_cleaner_finding(cleaner_code::VARIANT_LIMIT, "review", "variants", std::string(cleaner_code::VARIANT_LIMIT)),
        analysis.products,
        [](const CleanerRecord& product) { return product.variants_count > product.variant_nodes; }, out);
}

void _duplicate_product_findings(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    add_duplicate_names(analysis.products, cleaner_code::DUPLICATE_PRODUCT, "product", "product",
                        PRODUCT_SIGNATURE_MIN, out);
}

// Works like the product check, but with the lower signature limit for collections.
void _duplicate_collection_findings(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    add_duplicate_names(analysis.collections, cleaner_code::DUPLICATE_COLLECTION, "collection", "collection",
                        COLLECTION_SIGNATURE_MIN, out);
}

}  // namespace tessellor
