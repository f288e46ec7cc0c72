// Scoring the standard large catalog on one thread: 50,000 products and
// their 150,000 images (with the image list's duplicate-ALT context), as the
// lists, the dashboard and the SEO centre do on every redraw.
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/product_health.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "tests/support/catalog_generator.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace tessellor {
namespace {

// Scores a generated catalog that is built once and then only read, so the benchmarks can share
// it. A product is scored from its own record, while an image also needs a context built
// beforehand from the whole image list; that build is part of the timed work. The totals are
// summed and handed to DoNotOptimize so the compiler can't drop the scoring.
constexpr int PRODUCTS = 50000;

struct Catalog {
    std::vector<ProductRecord> products;
    RecordList images;
};

// Called ahead of each timing loop, so generating the records is never timed.
const Catalog& catalog() {
    static const Catalog c = [] {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        Catalog out;
        out.products.reserve(PRODUCTS);
        for (int i = 0; i < PRODUCTS; ++i) out.products.push_back(testing::generated_product(i, 4, 3));
        out.images = share_records(build_media_index(out.products));
        return out;
    }();
    return c;
}

void BM_ProductSeoScores(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        long long sum = 0;
        for (const auto& p : c.products) sum += product_seo_score(p).total;
        benchmark::DoNotOptimize(sum);
    }
    // Adds a rate to the result: two iterations count as 100,000 products.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.products.size()));
}
BENCHMARK(BM_ProductSeoScores)->Unit(benchmark::kMillisecond);

void BM_ImageSeoScoresWithContext(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        // Built from the same list that is scored below, and rebuilt in each iteration, so the
        // time covers a full pass from scratch.
        const MediaSeoContext context = build_media_seo_context(c.images);
        long long sum = 0;
        for (const auto& image : c.images) sum += media_seo_score(*image, &c.images, &context).total;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.images.size()));
}
BENCHMARK(BM_ImageSeoScoresWithContext)->Unit(benchmark::kMillisecond);

// The whole catalog in one pass: the figure the aim of half a second is for.
void BM_WholeCatalogSingleThread(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        long long sum = 0;
        for (const auto& p : c.products) sum += product_seo_score(p).total;
        const MediaSeoContext context = build_media_seo_context(c.images);
        for (const auto& image : c.images) sum += media_seo_score(*image, &c.images, &context).total;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["products"] = static_cast<double>(c.products.size());
    state.counters["images"] = static_cast<double>(c.images.size());
}
BENCHMARK(BM_WholeCatalogSingleThread)->Unit(benchmark::kMillisecond);

// The same pass split over worker threads (the context is built once and
// only read by them), as a synchronisation or a list load may score.
void BM_WholeCatalogParallel(benchmark::State& state) {
    const auto& c = catalog();
    // Taken from Arg, 4 or 8. Zero would start no thread and score nothing.
    const auto workers = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const MediaSeoContext context = build_media_seo_context(c.images);
        // Sized before any thread starts and never resized; each worker writes only its own slot,
        // so no lock is needed.
        std::vector<long long> sums(workers, 0);
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < workers; ++w) {
            // The index is captured by value because the loop goes on changing it. The rest is
            // captured by reference and stays alive until the joins below.
            threads.emplace_back([&, w] {
                long long sum = 0;
                // Products are dealt out in turn: with 4 workers, worker 1 takes 1, 5, 9 and so
                // on.
                for (std::size_t i = w; i < c.products.size(); i += workers) sum += product_seo_score(c.products[i]).total;
                // Images go in contiguous blocks: with 4 workers, worker 1 takes 37,500 up to but
                // not including 75,000. Multiplying before dividing makes each end the next begin,
                // so an uneven split loses no image: 10 images over 4 workers give 0-2, 2-5, 5-7,
                // 7-10.
                const std::size_t begin = c.images.size() * w / workers, end = c.images.size() * (w + 1) / workers;
                for (std::size_t i = begin; i < end; ++i) sum += media_seo_score(*c.images[i], &c.images, &context).total;
                sums[w] = sum;
            });
        }
        // Must precede the read of sums, and a thread destroyed unjoined would end the program.
        for (auto& t : threads) t.join();
        benchmark::DoNotOptimize(sums);
    }
    state.counters["threads"] = static_cast<double>(workers);
}
// Measured by wall clock, since the calling thread mostly waits in join and its own CPU time would
// say little.
BENCHMARK(BM_WholeCatalogParallel)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProductHealth(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        long long sum = 0;
        // Needs no image context, so this is a plain pass over the products.
        for (const auto& p : c.products) sum += product_health(p).score;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.products.size()));
}
BENCHMARK(BM_ProductHealth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
