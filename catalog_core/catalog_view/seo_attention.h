#pragma once
// The number of catalog records that need SEO attention (score below 80),
// shown on the dashboard and carried by the cached-catalog snapshot.
//
// The scorers start as the plain SEO scores; the score memo registers its
// memoising versions in their place.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/scores/score_bands.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tessellor {

// The totals (0..100) of the three scores. The media scorer is prepared once
// per image list (the duplicate-ALT context is built there) and then scores
// each image of that list. Each scorer is called from several threads at
// once: a large list is counted in slices side by side.
struct SeoScorers {
    std::function<int(const json::object& product)> product;
    std::function<int(const json::object& collection)> collection;
    std::function<std::function<int(const json::object& image)>(const RecordList& images)> prepare_media;
};

void register_seo_scorers(SeoScorers scorers);
// The plain scores of the scores area.
SeoScorers plain_seo_scorers();
// Nothing while a registration left one of the three unset.
std::optional<SeoScorers> registered_seo_scorers();

// Products, collections and images scoring below the threshold; each image
// is scored against the whole image list. Nothing when a scorer is unset.
std::optional<std::int64_t> seo_attention_count(const RecordList& products, const RecordList& collections,
                                                const RecordList& images);

}  // namespace tessellor
