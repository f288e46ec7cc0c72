/*
 * Runs one refresh in stages. Empty entries are dropped from the input lists first. The audit then
 * works on the products and collections as a separate task while the calling thread scores
 * products, collections and images one after another, each group split over threads. Both sides
 * read the previous memo and fill different parts of the next one, so they need no lock between
 * them. The banner figures need only the scores, while the summary and the dimension scores wait
 * for the findings.
 */
#include "catalog_core/seo/seo_center_analysis.h"

#include "catalog_core/base/numbers.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/parallel_chunks.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/scores/score_bands.h"
#include "catalog_core/seo/seo_audit.h"
#include "catalog_core/seo/seo_center_memo.h"

#include <cstdint>
#include <future>

namespace tessellor {

namespace {

constexpr std::size_t RECORDS_PER_THREAD = 1000;

// Keeps the order of the rest. The scoring and the loops below dereference every record without a
// check, so they rely on this having run.
RecordList without_empty(const RecordList& records) {
    RecordList out;
    out.reserve(records.size());
    for (const auto& record : records) {
        if (record) out.push_back(record);
    }
    return out;
}

// Scores every record and makes its line (or takes the memo's line of the
// same record object in the same state); the scores in record order.
template <class Score, class State>
std::vector<int> score_group(SeoEntityGroup group, const RecordList& records, Score score, State state_of,
                             SeoGroupLines& lines, const SeoCenterMemo::Lines* previous, SeoCenterMemo::Lines* next) {
    const auto labels = seo_entity_labels(group);
    // Sized before the threads start, so each chunk writes only its own slots and nothing
    // reallocates under another thread.
    lines.rows.assign(records.size(), nullptr);
    // One byte per record rather than std::vector<bool>, whose packed bits would make neighbouring
    // records of two chunks share a byte.
    std::vector<std::uint8_t> states(records.size(), 0);
    parallel_chunks(records.size(), RECORDS_PER_THREAD, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Worked out even without a previous memo, because the next one stores it.
            states[i] = state_of(*records[i]);
            if (previous) {
                // The address is enough as a key: the memo's line owns its record, so a new record
                // cannot have taken over the address of an old one.
                const auto found = previous->find(records[i].get());
                if (found != previous->end() && found->second.state == states[i]) {
                    lines.rows[i] = found->second.row;
                    continue;
                }
            }
            lines.rows[i] =
                std::make_shared<const SeoEntityRow>(make_seo_entity_row(group, *records[i], score(*records[i]), labels));
        }
    });
    // Back on one thread, since the attention counter is shared. The scores are read from the
    // lines, so reused and new lines count alike. The counter is added to, not reset, so the
    // caller passes a fresh SeoGroupLines.
    std::vector<int> totals(records.size(), 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        totals[i] = lines.rows[i]->score;
        lines.attention += seo_needs_attention(totals[i]);
    }
    // Also on one thread, as inserting into an unordered_map cannot run concurrently. A record
    // listed twice keeps its last line.
    if (next) {
        next->reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            (*next)[records[i].get()] = SeoCenterMemo::Line{records[i], states[i], lines.rows[i]};
        }
    }
    return totals;
}

}  // namespace

// The two product lists are never mixed: a single entry in seo_products is enough to leave
// products unused. The storefront scan and findings stay empty here.
SeoCenterInput seo_center_input(const RecordList& seo_products, const RecordList& products,
                                const RecordList& collections, const RecordList& media_items) {
    SeoCenterInput input;
    input.products = seo_products.empty() ? products : seo_products;
    input.collections = collections;
    input.images = media_items;
    return input;
}

// The lines of next are added to, not cleared, so it has to arrive as an empty memo, separate from
// previous.
SeoCenterAnalysis analyse_seo_center(const SeoCenterInput& input, const SeoCenterMemo* previous, SeoCenterMemo* next) {
    const RecordList products = without_empty(input.products);
    const RecordList collections = without_empty(input.collections);
    const bool images_of_products = input.images.empty();
    const RecordList images = images_of_products ? media_records_of_products(products) : without_empty(input.images);

    const std::string language = i18n::language();
    // Dropping the pointer gives up the whole memo, audit checks and ALT counts included. This has
    // to come before previous_lines copies the pointer and before the audit task reads it.
    if (previous && previous->language != language) previous = nullptr;  // lines hold translated texts
    if (next) next->language = language;
    const auto previous_lines = [previous](SeoEntityGroup g) {
        return previous ? &previous->lines[static_cast<std::size_t>(g)] : nullptr;
    };
    const auto next_lines = [next](SeoEntityGroup g) { return next ? &next->lines[static_cast<std::size_t>(g)] : nullptr; };

    SeoCenterAnalysis analysis;
    // The audit reads only the products and collections: it runs beside the scoring.
    std::future<std::vector<SeoFinding>> findings = std::async(std::launch::async, [&] {
        // The task holds references to the locals above, so they must not change until its result
        // is fetched. If the scoring throws, the future's destructor waits for the task before
        // those locals are destroyed.
        return build_seo_findings(products, collections, previous, next);
    });
    const auto product_score = [](const json::object& p) { return product_seo_score(p); };
    const auto collection_score = [](const json::object& c) { return collection_seo_score(c); };
    // The image list's repeated-ALT counts: the memo's for the same records in the same order.
    std::vector<const json::object*> image_objects;
    image_objects.reserve(images.size());
    for (const auto& image : images) image_objects.push_back(image.get());
    // Compared by address and position, so one image added, removed or moved builds the counts
    // anew. The stored pointers own nothing; the image lines of the same memo keep those records
    // alive.
    std::shared_ptr<const MediaSeoContext> shared_context =
        previous && previous->image_context && previous->context_images == image_objects
            ? previous->image_context
            : std::make_shared<const MediaSeoContext>(build_media_seo_context(images));
    const MediaSeoContext& context = *shared_context;
    if (next) {
        next->image_context = shared_context;
        // Moved only after the comparison above has used the list.
        next->context_images = std::move(image_objects);
    }
    const auto image_score = [&](const json::object& i) { return media_seo_score(i, &images, &context); };
    // A constant state means a product or collection line is reused whenever the record object is
    // the same.
    const auto no_state = [](const json::object&) { return std::uint8_t{0}; };
    // An image's line also depends on whether its ALT text is repeated on its products.
    const auto repeated_alt = [&](const json::object& i) {
        // An edit to one image can change this for another whose own record is untouched; the
        // differing state then forces a new line for it.
        return static_cast<std::uint8_t>(media_alt_duplicate_issue(i, images, &context));
    };

    // The group index is written as a number and has to match the enum value, by which group()
    // reads it.
    const std::vector<int> product_totals =
        score_group(SeoEntityGroup::product, products, product_score, no_state, analysis.groups[0],
                    previous_lines(SeoEntityGroup::product), next_lines(SeoEntityGroup::product));
    const std::vector<int> collection_totals =
        score_group(SeoEntityGroup::collection, collections, collection_score, no_state, analysis.groups[1],
                    previous_lines(SeoEntityGroup::collection), next_lines(SeoEntityGroup::collection));
    const std::vector<int> image_totals =
        score_group(SeoEntityGroup::image, images, image_score, repeated_alt, analysis.groups[2],
                    previous_lines(SeoEntityGroup::image), next_lines(SeoEntityGroup::image));

    std::int64_t sum = 0, count = 0;
    for (const auto* totals : {&product_totals, &collection_totals, &image_totals}) {
        for (const int total : *totals) {
            sum += total;
            ++count;
            // The same test as the attention counters use, negated, so good plus the three
            // attention counts equals the number of scores.
            analysis.good += !seo_needs_attention(total);
        }
    }
    // Scores of 80 and 81 give 161 / 2 = 80.5, which rounds to the even 80.
    if (count > 0) analysis.overall = static_cast<int>(round_half_even(sum, count));

    // The audit fills the memo's checks beside the scoring, which fills its lines.
    analysis.findings = findings.get();

    // The summary's image section takes the scores of the images the page
    // lists, with one 0 for every product without an image.
    std::vector<int> summary_images = image_totals;
    // The zeros go into a copy, so the banner is not affected: with one image scoring 90 and one
    // product without an image, the banner counts 90 alone, the summary 90 and 0.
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
