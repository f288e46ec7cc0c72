#pragma once
// Everything the SEO centre shows and keeps after a refresh, worked out in
// one pass off the window thread from immutable record lists: the score and
// line of every product, collection and image, the banner figures, the
// findings of the audit, the findings summary and the dimension scores.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/seo/seo_dimensions.h"
#include "catalog_core/seo/seo_entity_rows.h"
#include "catalog_core/seo/seo_finding.h"
#include "catalog_core/seo/seo_summary.h"

#include <array>
#include <optional>
#include <vector>

namespace tessellor {

struct SeoCenterInput {
    RecordList products;     // the SEO kind, else the product centre's products
    RecordList collections;
    RecordList images;       // the image list; empty: the images of the products
    json::object storefront_scan;
    json::array storefront_findings;
};

// The records of each group as the centre scores them (the record sources
// of the page): products are the SEO kind when it has records, else the
// product centre's; images the image list when it has items.
SeoCenterInput seo_center_input(const RecordList& seo_products, const RecordList& products,
                                const RecordList& collections, const RecordList& media_items);

struct SeoGroupLines {
    std::vector<SeoEntityRowPtr> rows;  // one per record, in record order
    int attention = 0;                  // records scoring below 80
};

struct SeoCenterAnalysis {
    std::array<SeoGroupLines, 3> groups;  // by SeoEntityGroup
    // Banner: the plain mean of every score of the three kinds (halves to
    // even), nothing without records; the scores of 80 and more.
    std::optional<int> overall;
    int good = 0;
    std::vector<SeoFinding> findings;
    SeoSummary summary;
    SeoDimensionResult product_dimensions;
    SeoDimensionResult collection_dimensions;

    const SeoGroupLines& group(SeoEntityGroup g) const { return groups[static_cast<std::size_t>(g)]; }
};

struct SeoCenterMemo;

// previous: what the last refresh kept (its lines and checks of the same
// record objects are taken over); next, when given, receives what this one
// keeps. The result is the same with or without them.
SeoCenterAnalysis analyse_seo_center(const SeoCenterInput& input, const SeoCenterMemo* previous = nullptr,
                                     SeoCenterMemo* next = nullptr);

}  // namespace tessellor
