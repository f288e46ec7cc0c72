#include "catalog_core/seo/seo_center_analysis.h"

#include "catalog_core/base/numbers.h"
#include "catalog_core/base/parallel_chunks.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/scores/score_bands.h"
#include "catalog_core/seo/seo_audit.h"

#include <cstdint>
#include <future>

namespace tessellor {

namespace {

constexpr std::size_t RECORDS_PER_THREAD = 1000;

RecordList without_empty(const RecordList& records) {
    RecordList out;
    out.reserve(records.size());
    for (const auto& record : records) {
        if (record) out.push_back(record);
    }
    return out;
}

// Scores every record with score(record) and makes its line; the scores in
// record order.
template <class Score>
std::vector<int> score_group(SeoEntityGroup group, const RecordList& records, Score score, SeoGroupLines& lines) {
    const auto labels = seo_entity_labels(group);
    lines.rows.assign(records.size(), nullptr);
    std::vector<int> totals(records.size(), 0);
    parallel_chunks(records.size(), RECORDS_PER_THREAD, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const ScoreResult result = score(*records[i]);
            totals[i] = result.total;
            lines.rows[i] = std::make_shared<const SeoEntityRow>(make_seo_entity_row(group, *records[i], result, labels));
        }
    });
    for (const int total : totals) lines.attention += seo_needs_attention(total);
    return totals;
}

}  // namespace

SeoCenterInput seo_center_input(const RecordList& seo_products, const RecordList& products,
                                const RecordList& collections, const RecordList& media_items) {
    SeoCenterInput input;
    input.products = seo_products.empty() ? products : seo_products;
    input.collections = collections;
    input.images = media_items;
    return input;
}

SeoCenterAnalysis analyse_seo_center(const SeoCenterInput& input) {
    const RecordList products = without_empty(input.products);
    const RecordList collections = without_empty(input.collections);
    const bool images_of_products = input.images.empty();
    const RecordList images = images_of_products ? media_records_of_products(products) : without_empty(input.images);

    SeoCenterAnalysis analysis;
    // The audit reads only the products and collections: it runs beside the scoring.
    std::future<std::vector<SeoFinding>> findings =
        std::async(std::launch::async, [&products, &collections] { return build_seo_findings(products, collections); });
    const auto product_score = [](const json::object& p) { return product_seo_score(p); };
    const auto collection_score = [](const json::object& c) { return collection_seo_score(c); };
    const MediaSeoContext context = build_media_seo_context(images);
    const auto image_score = [&](const json::object& i) { return media_seo_score(i, &images, &context); };

    const std::vector<int> product_totals =
        score_group(SeoEntityGroup::product, products, product_score, analysis.groups[0]);
    const std::vector<int> collection_totals =
        score_group(SeoEntityGroup::collection, collections, collection_score, analysis.groups[1]);
    const std::vector<int> image_totals = score_group(SeoEntityGroup::image, images, image_score, analysis.groups[2]);

    std::int64_t sum = 0, count = 0;
    for (const auto* totals : {&product_totals, &collection_totals, &image_totals}) {
        for (const int total : *totals) {
            sum += total;
            ++count;
            analysis.good += !seo_needs_attention(total);
        }
    }
    if (count > 0) analysis.overall = static_cast<int>(round_half_even(sum, count));

    analysis.findings = findings.get();

    // The summary's image section takes the scores of the images the page
    // lists, with one 0 for every product without an image.
    std::vector<int> summary_images = image_totals;
    for (const auto& product : products) {
        if (!product_has_media_image(*product)) summary_images.push_back(0);
    }
    analysis.summary = seo_summary_of_scores(product_totals, collection_totals, summary_images, analysis.findings,
                                             &input.storefront_scan, &input.storefront_findings);
    analysis.product_dimensions = _dimension_score(products, analysis.findings, SEO_PRODUCT_DIMENSIONS);
    analysis.collection_dimensions = _dimension_score(collections, analysis.findings, SEO_COLLECTION_DIMENSIONS);
    return analysis;
}

}  // namespace tessellor
