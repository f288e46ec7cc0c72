// The tags centre and bulk find and replace over the standard large catalog: 50,000 products with 3 to
// 6 tags from a pool of 2,000 (one tag on every second product). On the
// fetch's worker: the snapshot and the product records a fetch lays over
// (against 50,000 stored records that already hold the same tags). On the
// window thread: the copy of the product map the fetch starts with, one
// keystroke of the tag search, the products carrying a tag (the count the
// question names), and staging the plans of a rename on 25,000 products. The
// rename's plans themselves are worked out on a worker. Bulk find and replace
// over the same titles: a preview where every title changes and the plans of
// every row (workers), and their staging (window).
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/bulk_preview.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/tags/tags_snapshot.h"
#include "tests/support/catalog_generator.h"

#include <benchmark/benchmark.h>

namespace tessellor {
namespace {

constexpr int PRODUCTS = 50000;

json::object tagged_node(int i) {
    json::array tags;
    if (i % 2 == 0) tags.emplace_back("kampanya");
    for (int k = 0; k < 3 + i % 4; ++k) tags.emplace_back("etiket-" + std::to_string((i * 7 + k * 131) % 2000));
    return json::object{{"id", "gid://shopify/Product/" + std::to_string(i + 1)},
                        {"title", "Ürün " + std::to_string(i + 1)},
                        {"tags", std::move(tags)}};
}

struct Fixture {
    RecordList nodes;
    RecordMap stored;  // full product records that already hold the fetched title and tags
    std::shared_ptr<const TagsSnapshot> snapshot;
    std::vector<std::string> carriers;
};

const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture out;
        for (int i = 0; i < PRODUCTS; ++i) {
            json::object node = tagged_node(i);
            json::object full = testing::generated_product(i, 4, 3);
            full["id"] = node["id"];
            full["title"] = node["title"];
            full["tags"] = node["tags"];
            out.stored.emplace(json::get_string(node, "id"), std::make_shared<const json::object>(std::move(full)));
            out.nodes.push_back(std::make_shared<const json::object>(std::move(node)));
        }
        out.snapshot = build_tags_snapshot(out.nodes);
        out.carriers = products_with_tag(*out.snapshot, {}, "kampanya");
        return out;
    }();
    return f;
}

std::vector<PendingPlan> rename_plans(const Fixture& f) {
    return tag_operation_plans(
        *f.snapshot, {}, f.carriers, [](const TagList& t) { return with_tag_renamed(t, "kampanya", "indirim"); },
        "Etiket yeniden adlandırıldı: kampanya → indirim");
}

void BM_WorkerTagsSnapshot(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(build_tags_snapshot(f.nodes).get());
    state.counters["tags"] = static_cast<double>(f.snapshot->index.entries.size());
}

void BM_WorkerFetchLaidOverStoredProducts(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(product_records_after_tags_fetch(*f.snapshot, f.stored).size());
}

void BM_WorkerRenamePlans(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(rename_plans(f).size());
    state.counters["plans"] = static_cast<double>(f.carriers.size());
}

void BM_WindowProductMapCopy(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        RecordMap copy = f.stored;
        benchmark::DoNotOptimize(copy.size());
    }
}

void BM_WindowTagSearchKeystroke(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.snapshot->index.matching("etiket-1").size());
}

void BM_WindowProductsCarryingATag(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(products_with_tag(*f.snapshot, {}, "kampanya").size());
}

void BM_WindowStageRenamePlans(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto plans = rename_plans(f);
        json::object pending;
        state.ResumeTiming();
        for (auto& plan : plans) merge_into_pending(pending, std::move(plan));
        benchmark::DoNotOptimize(pending.size());
        state.PauseTiming();
        pending = {};  // not the staging's cost
        state.ResumeTiming();
    }
}

// Bulk find and replace over the same 50,000 titles, every one changing: the
// preview of one keystroke and the plans of every row (on workers), and
// their staging (on the window thread).
const std::vector<BulkPreviewMatch>& every_title_row() {
    static const auto rows = [] {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        return bulk_preview_matches(fixture().nodes, *bulk_field("product_title"), {"Ürün", "Model", false});
    }();
    return rows;
}

void BM_WorkerBulkPreview(benchmark::State& state) {
    const auto& f = fixture();
    every_title_row();
    const BulkReplace replace{"Ürün", "Model", false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(bulk_preview_matches(f.nodes, *bulk_field("product_title"), replace).size());
    }
}

void BM_WorkerBulkPlans(benchmark::State& state) {
    const auto& rows = every_title_row();
    for (auto _ : state) {
        std::vector<PendingPlan> plans;
        plans.reserve(rows.size());
        for (const auto& row : rows) plans.push_back(bulk_product_plan(row));
        benchmark::DoNotOptimize(plans.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_WindowBulkStage(benchmark::State& state) {
    const auto& rows = every_title_row();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<PendingPlan> plans;
        for (const auto& row : rows) plans.push_back(bulk_product_plan(row));
        json::object pending;
        state.ResumeTiming();
        for (auto& plan : plans) merge_into_pending(pending, std::move(plan));
        benchmark::DoNotOptimize(pending.size());
        state.PauseTiming();
        pending = {};
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WorkerBulkPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerBulkPlans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowBulkStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerTagsSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerFetchLaidOverStoredProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerRenamePlans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowProductMapCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTagSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowProductsCarryingATag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowStageRenamePlans)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
