#pragma once
// The memo of the product and image SEO scores. Each record id keeps one
// entry: the signature of exactly the inputs its score reads, and the score.
// A record whose inputs changed (an edit, a staged change laid over it) has
// another signature and is scored afresh, so nothing ever clears the memo;
// unrelated fields (title, tags, vendor of a product) leave it valid.
// Callable from any thread: one lock guards both memos, the scoring itself
// runs outside it, and every caller gets its own copy of the result.

#include "catalog_core/base/signature_hash.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/score_row.h"

#include <cstdint>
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

// The product score through the memo; a product without id is scored
// directly and not kept.
ScoreResult cached_product_score(const ProductRecord& product);
// The total alone (no copy of the rows).
int cached_product_score_total(const ProductRecord& product);
// The image score through the memo; without an id or a context the image is
// scored directly and not kept.
ScoreResult cached_media_score(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context);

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
// Tests only: forget every entry and count.
void clear_score_memo_for_tests();

}  // namespace tessellor
