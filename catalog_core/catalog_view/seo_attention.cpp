/*
 * Counts low-scoring records with a set of scoring functions that can be swapped at run time. The
 * set sits in one process-wide slot behind a mutex, and a count first takes its own copy, so
 * scoring itself runs without the lock. Products, collections and images are then counted one list
 * after the other, each split over threads when it is long enough.
 */
#include "catalog_core/catalog_view/seo_attention.h"

#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/record_seo_scores.h"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessellor {

namespace {

std::mutex& scorer_lock() {
    // A function-local static is built on first use, so a registration during static
    // initialisation of another file still finds it ready.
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
        // The returned function shares ownership of the context, so it stays alive for as long as
        // any copy of the scorer does.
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
    // The copy is made before the guard releases the lock; a later registration does not affect a
    // count already running.
    return s;
}

namespace {

// The records of the list scoring below the threshold, counted in slices on
// several threads for a large list.
std::int64_t count_below(const RecordList& records, const std::function<int(const json::object&)>& score) {
    constexpr std::size_t SLICE = 2000;
    const auto count_slice = [&records, &score](std::size_t from, std::size_t to) {
        std::int64_t n = 0;
        // A null record adds 0, as the test stops before it is dereferenced.
        for (std::size_t i = from; i < to; ++i) n += records[i] && score(*records[i]) < SEO_ATTENTION_THRESHOLD;
        return n;
    };
    // hardware_concurrency may return 0, hence the floor of 1. 1999 records stay on one thread;
    // 5000 allow three, with a step of 1667, so the last slice is 3334 to 5000.
    const std::size_t threads =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, records.size() / SLICE + 1});
    if (threads <= 1) return count_slice(0, records.size());
    const std::size_t step = (records.size() + threads - 1) / threads;
    std::vector<std::future<std::int64_t>> parts;
    for (std::size_t from = step; from < records.size(); from += step) {
        parts.push_back(std::async(std::launch::async, count_slice, from, std::min(from + step, records.size())));
    }
    // The calling thread counts the first slice itself. The lambda holds references to the
    // arguments, which stay valid even if this throws, because the futures of std::async wait for
    // their tasks when destroyed.
    std::int64_t count = count_slice(0, std::min(step, records.size()));
    for (auto& part : parts) count += part.get();
    return count;
}

}  // namespace

std::optional<std::int64_t> seo_attention_count(const RecordList& products, const RecordList& collections,
                                                const RecordList& images) {
    const auto scorers = registered_seo_scorers();
    if (!scorers) return std::nullopt;
    std::int64_t count = count_below(products, scorers->product) + count_below(collections, scorers->collection);
    if (!images.empty()) count += count_below(images, scorers->prepare_media(images));
    return count;
}

}  // namespace tessellor
