#pragma once
// The number of catalog records that need SEO attention (score below 80),
// shown on the dashboard and carried by the cached-catalog snapshot.
//
// The scores themselves belong to the SEO scoring; it registers them here.
// While none are registered the count cannot be worked out and is nothing.

#include "catalog_core/catalog_view/record_lists.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tessellor {

inline constexpr int SEO_ATTENTION_THRESHOLD = 80;

// The totals (0..100) of the three scores. The media scorer is prepared once
// per image list (the duplicate-ALT context is built there) and then scores
// each image of that list.
struct SeoScorers {
    std::function<int(const json::object& product)> product;
    std::function<int(const json::object& collection)> collection;
    std::function<std::function<int(const json::object& image)>(const RecordList& images)> prepare_media;
};

void register_seo_scorers(SeoScorers scorers);
// Nothing while the SEO scoring has not registered all three.
std::optional<SeoScorers> registered_seo_scorers();

// Products, collections and images scoring below the threshold; each image
// is scored against the whole image list. Nothing without registered scorers.
std::optional<std::int64_t> seo_attention_count(const RecordList& products, const RecordList& collections,
                                                const RecordList& images);

}  // namespace tessellor
