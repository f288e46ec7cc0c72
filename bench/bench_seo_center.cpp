// The SEO centre's refresh over the standard large catalog (50,000 products
// with 4 variants and 3 images each, 150,000 images, 500 collections): the
// scores and lines of all three lists, the banner figures, the findings
// audit, the summary and the dimension scores, as the refresh worker runs
// them; and the parts of it the window thread does (taking the record lists
// at the start).
#include "catalog_core/base/constants.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/seo/seo_audit.h"
#include "catalog_core/seo/seo_center_analysis.h"
#include "catalog_core/seo/seo_center_memo.h"
#include "tests/support/catalog_generator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace tessellor {
namespace {

constexpr int PRODUCTS = 50000;
constexpr int COLLECTIONS = 500;

struct Catalog {
    RecordList products;
    RecordList collections;
    RecordList images;
};

const Catalog& catalog() {
    static const Catalog c = [] {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        std::vector<ProductRecord> products;
        products.reserve(PRODUCTS);
        for (int i = 0; i < PRODUCTS; ++i) products.push_back(testing::generated_product(i, 4, 3));
        Catalog out;
        out.images = share_records(build_media_index(products));
        out.products = share_records(std::move(products));
        std::vector<CollectionRecord> collections;
        for (int i = 0; i < COLLECTIONS; ++i) collections.push_back(testing::generated_collection(i, i % 40));
        out.collections = share_records(std::move(collections));
        return out;
    }();
    return c;
}

// The whole refresh with the synchronised image list.
void BM_SeoCenterRefresh(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        const SeoCenterAnalysis analysis = analyse_seo_center(seo_center_input(c.products, {}, c.collections, c.images));
        benchmark::DoNotOptimize(analysis.overall);
    }
    state.counters["products"] = static_cast<double>(c.products.size());
    state.counters["images"] = static_cast<double>(c.images.size());
}
BENCHMARK(BM_SeoCenterRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A later refresh of the same lists (a page shown again, "Analizi Yenile",
// a sync that changed nothing): the memo of the last one serves every
// unchanged record.
void BM_SeoCenterRefreshAgain(benchmark::State& state) {
    const auto& c = catalog();
    const SeoCenterInput input = seo_center_input(c.products, {}, c.collections, c.images);
    auto memo = std::make_unique<SeoCenterMemo>();
    analyse_seo_center(input, nullptr, memo.get());
    for (auto _ : state) {
        auto next = std::make_unique<SeoCenterMemo>();
        const SeoCenterAnalysis analysis = analyse_seo_center(input, memo.get(), next.get());
        benchmark::DoNotOptimize(analysis.overall);
        memo = std::move(next);
    }
}
BENCHMARK(BM_SeoCenterRefreshAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Before any image sync: the images are those of the products, and the
// summary reuses their scores.
void BM_SeoCenterRefreshImagesOfProducts(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        const SeoCenterAnalysis analysis = analyse_seo_center(seo_center_input(c.products, {}, c.collections, {}));
        benchmark::DoNotOptimize(analysis.overall);
    }
}
BENCHMARK(BM_SeoCenterRefreshImagesOfProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_SeoFindingsAudit(benchmark::State& state) {
    const auto& c = catalog();
    std::size_t findings = 0;
    for (auto _ : state) {
        const auto result = build_seo_findings(c.products, c.collections);
        findings = result.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_SeoFindingsAudit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// What the window thread does when a refresh starts: it takes the lists.
void BM_SeoCenterInputOnTheWindowThread(benchmark::State& state) {
    const auto& c = catalog();
    for (auto _ : state) {
        SeoCenterInput input = seo_center_input(c.products, {}, c.collections, c.images);
        benchmark::DoNotOptimize(input.images.data());
    }
}
BENCHMARK(BM_SeoCenterInputOnTheWindowThread)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
