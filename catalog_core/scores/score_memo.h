#pragma once
// The memo of the product and image SEO scores. Each record id keeps one
// entry: the signature of exactly the inputs its score reads, and the score.
// A record whose inputs changed (an edit, a staged change laid over it) has
// another signature and is scored afresh, so nothing ever clears the memo;
// unrelated fields (title, tags, vendor of a product) leave it valid.
// Callable from any thread: one lock guards both memos, the scoring itself
// runs outside it. Results are shared immutable values: a caller gets the
// kept result itself, never a copy, and equal results of different records
// are kept once. Each memo keeps at most score_memo_capacity() ids; beyond
// that the ids used longest ago are forgotten (they are scored again when
// next asked for).

#include "catalog_core/base/signature_hash.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/score_row.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace tessellor {

// The five inputs of the product score: description, SEO title, SEO
// description, handle and category id (each empty when missing).
Signature128 product_score_signature(const ProductRecord& product);
// The inputs of the image score when a context is given (none without one):
// the ALT text, the file name, the first product title, the sorted product
// ids, the duplicate state of the ALT text on each of those products, and the
// interface language (the review reasons are translated).
std::optional<Signature128> media_score_signature(const MediaIndexItem& image, const MediaSeoContext* context);

using ScorePtr = std::shared_ptr<const ScoreResult>;

// The product score through the memo; a product without id is scored
// directly and not kept.
ScorePtr cached_product_score(const ProductRecord& product);
// The total alone (no copy of the rows).
int cached_product_score_total(const ProductRecord& product);
// The image score through the memo; without an id or a context the image is
// scored directly and not kept.
ScorePtr cached_media_score(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context);
int cached_media_score_total(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context);

// Makes the memo the scorer of every registered caller (the dashboard count,
// the cached-catalog load): the first call registers memoising scorers with
// register_seo_scorers; later calls do nothing.
void install_score_caches();
bool score_caches_installed();

// How often each memo answered from an entry, and how often it scored.
struct ScoreMemoCounts {
    std::int64_t product_hits = 0;
    std::int64_t product_scored = 0;
    std::int64_t media_hits = 0;
    std::int64_t media_scored = 0;
};
ScoreMemoCounts score_memo_counts();

// The most ids each memo keeps (enough for the largest catalogs served: 50,000
// products and 200,000 images).
inline constexpr std::size_t SCORE_MEMO_CAPACITY = 250000;
std::size_t score_memo_capacity();
// What the memos hold now: ids and distinct results.
struct ScoreMemoSizes {
    std::size_t product_ids = 0;
    std::size_t media_ids = 0;
    std::size_t distinct_results = 0;
};
ScoreMemoSizes score_memo_sizes();
// Tests only: another capacity (0: the default).
void set_score_memo_capacity_for_tests(std::size_t capacity);
// Tests only: forget every entry and count.
void clear_score_memo_for_tests();

}  // namespace tessellor
