// The catalog cache at the standard large catalog (50,000 products with 4
// variants and 3 images each): storing it, loading it back into records, and
// an incremental products synchronisation from the fake backend over TLS that
// finds 1% of the products changed. Peak memory is the growth of the
// process's peak resident size during the run.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/base/json_access.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_data_dir.h"

#include <benchmark/benchmark.h>

namespace tessellor {
namespace {

constexpr int LARGE_CATALOG = 50000;
const std::string NAMESPACE(64, 'b');

using testing::peak_rss_mb;

const CatalogRecords& large_catalog() {
    static const CatalogRecords records = [] {
        CatalogRecords out;
        out.reserve(LARGE_CATALOG);
        for (int i = 0; i < LARGE_CATALOG; ++i) out.push_back(testing::generated_product(i, 4, 3));
        return out;
    }();
    return records;
}

void BM_StoreLargeCatalog(benchmark::State& state) {
    testing::TempDir dir;
    const auto& records = large_catalog();
    const double before = peak_rss_mb();
    LocalCatalogStore store(dir.path() / "catalog_cache.sqlite3", NAMESPACE);
    for (auto _ : state) store.replace_all("seo_products", records, json::object{{"mode", "full"}});
    state.counters["products"] = static_cast<double>(records.size());
    state.counters["peak_rss_growth_MB"] = peak_rss_mb() - before;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(dir.path() / "catalog_cache.sqlite3")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StoreLargeCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadLargeCatalog(benchmark::State& state) {
    testing::TempDir dir;
    LocalCatalogStore store(dir.path() / "catalog_cache.sqlite3", NAMESPACE);
    store.replace_all("seo_products", large_catalog());
    const double before = peak_rss_mb();
    std::size_t loaded = 0;
    for (auto _ : state) {
        CatalogRecords records = store.load("seo_products");
        loaded = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    if (loaded != large_catalog().size()) state.SkipWithError("not every record came back");
    state.counters["products"] = static_cast<double>(loaded);
    state.counters["peak_rss_growth_MB"] = peak_rss_mb() - before;
}
BENCHMARK(BM_LoadLargeCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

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
        CatalogRecords records = store.load("products");
        loaded = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["products"] = static_cast<double>(loaded);
}
BENCHMARK(BM_LoadLargeProductsKind)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IncrementalSyncOnePercentChanged(benchmark::State& state) {
    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
    {
        auto guard = backend.fake.lock();
        testing::fill_generated_catalog(backend.fake.catalog(testing::FAKE_SHOP),
                                        {.products = LARGE_CATALOG, .variants = 4, .images = 3, .collections = 0,
                                         .fill_image_records = false});
    }
    SecureBackendShopifyClient client(testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(30000)),
                                      backend.sign_in());
    const ShopifyRead read = read_channel(client);
    LocalCatalogStore store(data.root() / "catalog_cache.sqlite3", NAMESPACE);
    _sync_products_local(read, store);  // the first, full synchronisation
    const double before = peak_rss_mb();
    int round = 0;
    SyncStats last;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto guard = backend.fake.lock();
            auto& products = backend.fake.catalog(testing::FAKE_SHOP).products;
            for (std::size_t i = static_cast<std::size_t>(round); i < products.size(); i += 100) {
                products[i].get_object()["updatedAt"] = testing::later_stamp(round + 1);
            }
        }
        ++round;
        state.ResumeTiming();
        last = _sync_products_local(read, store).stats;
    }
    if (last.changed != LARGE_CATALOG / 100) state.SkipWithError("unexpected number of changed products");
    state.counters["changed"] = static_cast<double>(last.changed);
    state.counters["total"] = static_cast<double>(last.total);
    state.counters["peak_rss_growth_MB"] = peak_rss_mb() - before;
}
BENCHMARK(BM_IncrementalSyncOnePercentChanged)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
