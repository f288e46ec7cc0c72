// Records without images, without collections, and empty collections. Each
// test applies only to records whose read selected the key at all.
#include "catalog_core/cleaner/cleaner_builders.h"

namespace tessellor {
namespace {

// Builds one finding for the whole code: the code doubles as the fourth argument, where the
// written-form findings pass code and group key. The severity is "review", and neither fixable nor
// requires_choice is set here.
template <class Picks>
void add_presence_finding(const std::vector<CleanerRecord>& records, std::string_view code, std::string_view field,
                          std::string_view entity, Picks&& lacks, std::vector<CleanerFinding>& out) {
    CleanerFinding finding = new_cleaner_finding(code, "review", field, std::string(code));
    finding.entity_type = std::string(entity);
    add_picked_records_finding(std::move(finding), records, lacks, out);
}

}  // namespace

void _imageless_product_finding(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    // A media_count of 0 means "no images" only when has_media_count is true; with the flag false
    // the count says nothing, and the product is passed over.
    add_presence_finding(
        analysis.products, cleaner_code::PRODUCTS_WITHOUT_IMAGES, "media", "product",
        [](const CleanerRecord& product) { return product.has_media_count && product.media_count == 0; }, out);
}

void _products_without_collections_finding(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    // Needs both flags: a product with has_collections false is not reported, whatever
    // collections_empty holds.
    add_presence_finding(
        analysis.products, cleaner_code::PRODUCTS_WITHOUT_COLLECTIONS, "collections", "product",
        [](const CleanerRecord& product) { return product.has_collections && product.collections_empty; }, out);
}

void _empty_collection_finding(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    add_presence_finding(
        analysis.collections, cleaner_code::EMPTY_COLLECTIONS, "collection", "collection",
        [](const CleanerRecord& collection) {
            // Tests for exactly 0, and the flag comes first so that a count that was not read is
            // never judged.
            return collection.has_products_count && collection.products_count == 0;
        },
        out);
}

}  // namespace tessellor
