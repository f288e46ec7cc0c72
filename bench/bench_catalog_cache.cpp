// The catalog cache at the standard large catalog (50,000 products with 4
// variants and 3 images each): storing it; the floor of reading it back
// (SQLite stepping through the same rows, nothing parsed); loading it into
// shared records, timed apart from freeing them; and the memory the records
// take against their JSON text.
#include "catalog_core/base/background_release.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/sqlite_db.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_data_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace tessellor {
namespace {

constexpr int LARGE_CATALOG = 50000;
const std::string NAMESPACE(64, 'b');

const CatalogRecords& large_catalog() {
    static const CatalogRecords records = [] {
        CatalogRecords out;
        out.reserve(LARGE_CATALOG);
        for (int i = 0; i < LARGE_CATALOG; ++i) out.push_back(testing::generated_product(i, 4, 3));
        return out;
    }();
    return records;
}

// The filled cache, shared by the benchmarks below.
struct FilledCache {
    testing::TempDir dir;
    std::filesystem::path path = dir.path() / "catalog_cache.sqlite3";
    LocalCatalogStore store{path, NAMESPACE};
    double json_bytes = 0;  // the payload text of every row
    FilledCache() {
        store.replace_all("seo_products", large_catalog());
        sqlite::Connection db(path, 1000);
        json_bytes = static_cast<double>(db.scalar_int("SELECT sum(length(CAST(payload_json AS BLOB))) FROM catalog_cache"));
    }
};

FilledCache& filled() {
    static FilledCache* cache = new FilledCache;
    return *cache;
}

double heap_in_use() { return testing::heap_in_use_mb() * 1024.0 * 1024.0; }

void BM_StoreLargeCatalog(benchmark::State& state) {
    testing::TempDir dir;
    const auto& records = large_catalog();
    LocalCatalogStore store(dir.path() / "catalog_cache.sqlite3", NAMESPACE);
    for (auto _ : state) store.replace_all("seo_products", records, json::object{{"mode", "full"}});
    state.counters["products"] = static_cast<double>(records.size());
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(dir.path() / "catalog_cache.sqlite3")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StoreLargeCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);

// What any load must pay: SQLite reading the rows' text, in id order.
void BM_ReadFloorOfTheLargeCatalog(benchmark::State& state) {
    FilledCache& cache = filled();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        sqlite::Connection db(cache.path, 1000);
        auto select = db.prepare(
            "SELECT payload_json FROM catalog_cache WHERE shop = ?1 AND kind = ?2 ORDER BY entity_id COLLATE BINARY");
        select.bind(1, NAMESPACE).bind(2, std::string_view("seo_products"));
        bytes = 0;
        while (select.step()) bytes += static_cast<std::int64_t>(select.column_text(0).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["json_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadFloorOfTheLargeCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

// Loading into the shared records the window holds; the free is not timed.
void BM_LoadLargeCatalog(benchmark::State& state) {
    FilledCache& cache = filled();
    std::size_t loaded = 0;
    double memory_per_json_byte = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wait_for_background_release();
        const double before = heap_in_use();
        state.ResumeTiming();
        RecordList records = cache.store.load_shared("seo_products");
        state.PauseTiming();
        loaded = records.size();
        memory_per_json_byte = (heap_in_use() - before) / cache.json_bytes;
        records.clear();
        wait_for_background_release();
        state.ResumeTiming();
    }
    if (loaded != large_catalog().size()) state.SkipWithError("not every record came back");
    state.counters["products"] = static_cast<double>(loaded);
    state.counters["memory_per_json_byte"] = memory_per_json_byte;
}
BENCHMARK(BM_LoadLargeCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same rows as plain records, one heap allocation per value.
void BM_LoadLargeCatalogIntoTheHeap(benchmark::State& state) {
    FilledCache& cache = filled();
    double memory_per_json_byte = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = heap_in_use();
        state.ResumeTiming();
        CatalogRecords records = cache.store.load("seo_products");
        state.PauseTiming();
        memory_per_json_byte = (heap_in_use() - before) / cache.json_bytes;
        records = {};
        state.ResumeTiming();
    }
    state.counters["memory_per_json_byte"] = memory_per_json_byte;
}
BENCHMARK(BM_LoadLargeCatalogIntoTheHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Freeing 50,000 loaded records: the time the freeing thread takes, and the
// time the thread that drops the list waits (the window's, in the program).
void BM_FreeLargeCatalog(benchmark::State& state) {
    FilledCache& cache = filled();
    double dropping_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RecordList records = cache.store.load_shared("seo_products");
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        records = {};
        dropping_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        wait_for_background_release();
    }
    state.counters["dropping_thread_ms"] = dropping_ms;
}
BENCHMARK(BM_FreeLargeCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FreeLargeCatalogFromTheHeap(benchmark::State& state) {
    FilledCache& cache = filled();
    for (auto _ : state) {
        state.PauseTiming();
        CatalogRecords records = cache.store.load("seo_products");
        state.ResumeTiming();
        records = {};
    }
}
BENCHMARK(BM_FreeLargeCatalogFromTheHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The products kind: the product centre's record (core fields, no nested lists).
void BM_LoadLargeProductsKind(benchmark::State& state) {
    testing::TempDir dir;
    LocalCatalogStore store(dir.path() / "catalog_cache.sqlite3", NAMESPACE);
    CatalogRecords core = large_catalog();
    for (auto& r : core) {
        r.erase("variants");
        r.erase("media");
        r.erase("collections");
        r["mediaCount"] = json::object{{"count", 3}};
    }
    store.replace_all("products", core);
    std::size_t loaded = 0;
    for (auto _ : state) {
        RecordList records = store.load_shared("products");
        loaded = records.size();
        state.PauseTiming();
        records.clear();
        wait_for_background_release();
        state.ResumeTiming();
    }
    state.counters["products"] = static_cast<double>(loaded);
}
BENCHMARK(BM_LoadLargeProductsKind)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
