#include "catalog_core/catalog_view/seo_attention.h"

#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/record_seo_scores.h"

#include <memory>
#include <mutex>

namespace tessellor {

namespace {

std::mutex& scorer_lock() {
    static std::mutex lock;
    return lock;
}

SeoScorers& scorer_slot() {
    static SeoScorers scorers = plain_seo_scorers();
    return scorers;
}

}  // namespace

SeoScorers plain_seo_scorers() {
    SeoScorers s;
    s.product = [](const json::object& product) { return product_seo_score(product).total; };
    s.collection = [](const json::object& collection) { return collection_seo_score(collection).total; };
    s.prepare_media = [](const RecordList& images) {
        // With the list's context the list itself is never scanned.
        auto context = std::make_shared<const MediaSeoContext>(build_media_seo_context(images));
        return std::function<int(const json::object&)>([context](const json::object& image) {
            return media_seo_score(image, nullptr, context.get()).total;
        });
    };
    return s;
}

void register_seo_scorers(SeoScorers scorers) {
    std::lock_guard guard(scorer_lock());
    scorer_slot() = std::move(scorers);
}

std::optional<SeoScorers> registered_seo_scorers() {
    std::lock_guard guard(scorer_lock());
    const SeoScorers& s = scorer_slot();
    if (!s.product || !s.collection || !s.prepare_media) return std::nullopt;
    return s;
}

std::optional<std::int64_t> seo_attention_count(const RecordList& products, const RecordList& collections,
                                                const RecordList& images) {
    const auto scorers = registered_seo_scorers();
    if (!scorers) return std::nullopt;
    std::int64_t count = 0;
    for (const auto& p : products) count += p && scorers->product(*p) < SEO_ATTENTION_THRESHOLD;
    for (const auto& c : collections) count += c && scorers->collection(*c) < SEO_ATTENTION_THRESHOLD;
    if (!images.empty()) {
        const auto score_image = scorers->prepare_media(images);
        for (const auto& i : images) count += i && score_image(*i) < SEO_ATTENTION_THRESHOLD;
    }
    return count;
}

}  // namespace tessellor
