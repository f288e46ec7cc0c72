// The cleaner over the standard large catalog: 50,000 products in the
// cleaner's record shape (4 variants each) and 500 collections, with written
// forms, gaps and repeats spread over it. The whole analysis, the same
// refresh served from the findings kept for the data, the fix of the largest
// finding, and one keystroke of bulk find and replace over 50,000 titles.
// Memory: the heap the records take, the heap the findings take while they
// are held, and the growth of the peak resident size during the analysis.
#include "catalog_core/base/constants.h"
#include "catalog_core/bulk/bulk_preview.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/cleaner/findings_cache.h"
#include "catalog_core/cleaner/suggested_updates.h"
#include "catalog_core/i18n/i18n.h"
#include "bench/generated_cleaner_catalog.h"

#include <benchmark/benchmark.h>

namespace tessellor {
namespace {

const bench::CleanerCatalog& catalog() { return bench::cleaner_catalog(); }

void BM_AnalyzeCatalog(benchmark::State& state) {
    const auto& c = catalog();
    const double peak_before = testing::peak_rss_mb();
    std::size_t count = 0;
    for (auto _ : state) {
        auto findings = analyze_catalog(c.products, c.collections);
        count = findings.size();
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(count);
    state.counters["records_MB"] = c.records_mb;
    state.counters["peak_rss_growth_MB"] = testing::peak_rss_mb() - peak_before;
    const double before = testing::heap_in_use_mb();
    const auto held = analyze_catalog(c.products, c.collections);
    state.counters["findings_MB"] = testing::heap_in_use_mb() - before;
    benchmark::DoNotOptimize(held.data());
}
BENCHMARK(BM_AnalyzeCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

// A refresh over unchanged data (search typing, a group filter).
void BM_FindingsKeptForTheData(benchmark::State& state) {
    const auto& c = catalog();
    CleanerFindingsCache cache;
    cache.findings(c.products, c.collections);
    for (auto _ : state) benchmark::DoNotOptimize(cache.findings(c.products, c.collections).get());
}
BENCHMARK(BM_FindingsKeptForTheData)->Unit(benchmark::kMicrosecond);

// The fix of the finding with the most affected products, for all of them.
void BM_SuggestedUpdatesOfTheLargestFinding(benchmark::State& state) {
    const auto& c = catalog();
    const auto findings = analyze_catalog(c.products, c.collections);
    const CleanerFinding* largest = nullptr;
    for (const auto& finding : findings) {
        if (finding.fixable && !finding.requires_choice &&
            (!largest || finding.affected_ids.size() > largest->affected_ids.size())) {
            largest = &finding;
        }
    }
    if (!largest) return state.SkipWithError("no fixable finding");
    std::size_t count = 0;
    for (auto _ : state) count = suggested_updates(*largest, c.by_id).size();
    state.counters["updates"] = static_cast<double>(count);
}
BENCHMARK(BM_SuggestedUpdatesOfTheLargestFinding)->Unit(benchmark::kMillisecond);

// The page's own records: id and title of every product, as its read returns them.
void BM_BulkPreviewKeystroke(benchmark::State& state) {
    std::vector<json::object> nodes;
    for (const auto& product : catalog().products) {
        nodes.push_back(json::object{{"id", product->at("id")}, {"title", product->at("title")}});
    }
    const RecordList records = share_records(std::move(nodes));
    const BulkField& field = *bulk_field("product_title");
    std::size_t count = 0;
    for (auto _ : state) count = bulk_preview_matches(records, field, {"kupa", "Fincan", false}).size();
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_BulkPreviewKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
