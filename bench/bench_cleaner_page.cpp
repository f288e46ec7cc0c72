// The cleaner page over the standard large catalog (50,000 cleaner products,
// 500 collections): the issue list with every finding's affected rows
// prepared once per analysis (on the worker) and its memory, one search
// keystroke and one group filter over it, selecting the finding with the
// most records, the staged marks of every finding with 5,000 plans staged
// (window thread), and the largest fix worked out (worker) and staged.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/cleaner/cleaner_affected.h"
#include "catalog_core/cleaner/cleaner_fix.h"
#include "catalog_core/cleaner/cleaner_listing.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/tools/cleaner_affected_model.h"
#include "bench/generated_cleaner_catalog.h"

#include <benchmark/benchmark.h>

namespace tessellor {
namespace {

struct Catalog : bench::CleanerCatalog {
    CleanerFindings findings;
};

const Catalog& catalog() {
    static const Catalog c = [] {
        Catalog out{bench::cleaner_catalog(), nullptr};
        out.findings = std::make_shared<const std::vector<CleanerFinding>>(analyze_catalog(out.products, out.collections));
        return out;
    }();
    return c;
}

const CleanerFinding& largest_finding(bool fixable_only) {
    const CleanerFinding* largest = nullptr;
    for (const auto& finding : *catalog().findings) {
        if (fixable_only && (!finding.fixable || finding.requires_choice)) continue;
        if (!largest || finding.affected_ids.size() > largest->affected_ids.size()) largest = &finding;
    }
    return *largest;
}

void BM_PrepareIssueList(benchmark::State& state) {
    const auto& c = catalog();
    const CleanerRecordMaps maps{&c.by_id, &c.collection_by_id, nullptr};
    std::size_t rows = 0;
    for (auto _ : state) {
        const CleanerListingPtr listing = build_cleaner_listing(c.findings, maps);
        rows = 0;
        for (const auto& entry : listing->entries) rows += entry.rows->size();
    }
    state.counters["findings"] = static_cast<double>(c.findings->size());
    state.counters["rows"] = static_cast<double>(rows);
    const double before = testing::heap_in_use_mb();
    const CleanerListingPtr held = build_cleaner_listing(c.findings, maps);
    state.counters["listing_MB"] = testing::heap_in_use_mb() - before;
}
BENCHMARK(BM_PrepareIssueList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchKeystroke(benchmark::State& state) {
    const CleanerListingPtr listing = build_cleaner_listing(catalog().findings);
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const auto& group : filter_cleaner_listing(*listing, "anadolu", "")) shown += group.findings.size();
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_GroupFilter(benchmark::State& state) {
    const CleanerListingPtr listing = build_cleaner_listing(catalog().findings);
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const auto& group : filter_cleaner_listing(*listing, "", "review")) shown += group.findings.size();
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_GroupFilter)->Unit(benchmark::kMillisecond);

// Selecting the finding with the most records: the model takes the rows the
// listing prepared (the window thread's part).
void BM_SelectTheLargestFinding(benchmark::State& state) {
    const auto& c = catalog();
    const CleanerRecordMaps maps{&c.by_id, &c.collection_by_id, nullptr};
    const CleanerListingPtr listing = build_cleaner_listing(c.findings, maps);
    const CleanerFinding& finding = largest_finding(false);
    const auto& rows = listing->entries[static_cast<std::size_t>(&finding - c.findings->data())].rows;
    CleanerAffectedModel model;
    for (auto _ : state) model.set_rows(rows, "—");
    state.counters["rows"] = static_cast<double>(model.size());
}
BENCHMARK(BM_SelectTheLargestFinding)->Unit(benchmark::kMicrosecond);

// Every plan staged changes the vendor of one product in ten.
PendingMap staged_vendors(std::size_t count) {
    PendingMap pending;
    const auto& products = catalog().products;
    for (std::size_t i = 0; i < products.size() && pending.size() < count; i += 10) {
        const std::string id = json::get_string(*products[i], "id");
        pending[id] = json::object{{"id", id}, {"payload", json::object{{"id", id}, {"vendor", "X"}}}};
    }
    return pending;
}

void BM_StagedMarksOfEveryFinding(benchmark::State& state) {
    const PendingMap pending = staged_vendors(5000);
    std::size_t marked = 0;
    for (auto _ : state) {
        marked = 0;
        for (const auto& finding : *catalog().findings) marked += cleaner_staged_count(finding, pending) > 0 ? 1 : 0;
    }
    state.counters["marked"] = static_cast<double>(marked);
}
BENCHMARK(BM_StagedMarksOfEveryFinding)->Unit(benchmark::kMillisecond);

// The worker's part: the plans of the largest fix, judged against the staged plans.
void BM_WorkOutTheLargestFix(benchmark::State& state) {
    const auto& c = catalog();
    const CleanerFinding& finding = largest_finding(true);
    const PendingMap staged = staged_vendors(5000);
    std::size_t plans = 0;
    for (auto _ : state) {
        plans = cleaner_fix_plans(finding, c.by_id, cleaner_initial_target(finding), finding.affected_ids, staged)
                    .plans.size();
    }
    state.counters["plans"] = static_cast<double>(plans);
}
BENCHMARK(BM_WorkOutTheLargestFix)->Unit(benchmark::kMillisecond);

// The window thread's part: merging those plans into the staged ones.
void BM_StageTheLargestFix(benchmark::State& state) {
    const auto& c = catalog();
    const CleanerFinding& finding = largest_finding(true);
    const PendingMap staged = staged_vendors(5000);
    const CleanerFix fix =
        cleaner_fix_plans(finding, c.by_id, cleaner_initial_target(finding), finding.affected_ids, staged);
    std::size_t plans = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PendingMap pending = staged;
        CleanerFix copy = fix;
        state.ResumeTiming();
        plans = stage_cleaner_fix(pending, std::move(copy));
    }
    state.counters["plans"] = static_cast<double>(plans);
}
BENCHMARK(BM_StageTheLargestFix)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
