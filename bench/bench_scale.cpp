// The program at scale, end to end: a window connected to the fake service
// whose shop holds 50,000 products (2 variants and 4 images each, so 200,000
// images) and 1,000 collections, synchronised into the tenant's cache once.
// Then: a rebuild of the product list and of the collection list, ticking all
// 50,000 shown products, selecting a product, the read-back after an apply
// run of 2 and of 1,000 products (the latter runs the incremental
// synchronisation instead; one read per record is timed beside it), the image
// scores of the 200,000 images through the memo, the image list of those
// images and ticking all of them, and the memory of the running program.
#include "bench/qt_benchmark_main.h"
#include "bench/stall_watch.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/refresh/targeted_read.h"
#include "catalog_core/refresh/write_markers.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collection_list_model.h"
#include "desktop/collections/collections_page.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/products/product_apply_run.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/products/product_list_model.h"
#include "desktop/products/product_sync.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/tenant_guards.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace tessellor {
namespace {

constexpr int PRODUCTS = 50000;
constexpr int IMAGES_PER_PRODUCT = 4;
constexpr int COLLECTIONS = 1000;
constexpr const char* READ_PATH = "/functions/v1/shopify-graphql-read";

template <typename Done>
bool run_events_until(Done done, int timeout_ms = 600000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::string product_id(int index) { return testing::product_gid(8800000000LL + index); }

// The window, its fake shop and its cache, made once for every benchmark.
struct World {
    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
    std::unique_ptr<ManagerApp> app;
    double sync_s = 0;
    double memory_after_sync_mb = 0;

    World() {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        install_score_caches();
        {
            auto guard = backend.fake.lock();
            testing::fill_generated_catalog(backend.fake.catalog(testing::FAKE_SHOP),
                                            {.products = PRODUCTS,
                                             .variants = 2,
                                             .images = IMAGES_PER_PRODUCT,
                                             .collections = COLLECTIONS});
        }
        app = std::make_unique<ManagerApp>();
        app->_account_user_id.set(testing::FAKE_USER_ID);
        app->_active_shop_id.set(testing::FAKE_SHOP_ID);
        app->client.set(std::make_shared<SecureBackendShopifyClient>(
            testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(60000)), backend.sign_in()));
        app->shop_info.set(json::object{{"name", "Demo"}});
        app->_select_nav(1);
        QElapsedTimer clock;
        clock.start();
        load_products(*app);
        settle();
        load_collections(*app);
        settle();
        sync_s = static_cast<double>(clock.elapsed()) / 1000.0;
        // The images as the image list holds them: from the products with their media.
        {
            std::vector<json::object> products;
            auto guard = backend.fake.lock();
            for (const auto& p : backend.fake.catalog(testing::FAKE_SHOP).products) products.push_back(p.as_object());
            install_catalog_list(app->media_items, &app->media_by_id,
                                 media_records_of_products(share_records(std::move(products))));
        }
        memory_after_sync_mb = testing::resident_mb();
    }

    void settle() {
        run_events_until([&] { return !_busy_operation_running_for_app(*app) && !product_list_refreshing(*app); });
    }

    ProductCenterPage& page() { return *app->product_page; }
};

World& world() {
    static World* w = new World;  // left to the process end, as the program leaves its window
    return *w;
}

void check_scale(benchmark::State& state) {
    if (world().app->products.size() != static_cast<std::size_t>(PRODUCTS)) state.SkipWithError("products not synced");
}

void BM_FirstSynchronisation(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    for (auto _ : state) state.SetIterationTime(w.sync_s);
    state.counters["products"] = static_cast<double>(w.app->products.size());
    state.counters["collections"] = static_cast<double>(w.app->collections.size());
    state.counters["images"] = static_cast<double>(w.app->media_items.size());
}
BENCHMARK(BM_FirstSynchronisation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A rebuild of the product list after a change of the data (the rows come
// from the memo): from the call until the rows are installed.
void BM_ProductListRefresh(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    double worst_stall_ms = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        StallWatch watch;
        refresh_product_list(*w.app);
        run_events_until([&] { return !product_list_refreshing(*w.app); });
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        worst_stall_ms = std::max(worst_stall_ms, watch.longest_ms());
    }
    state.counters["shown_rows"] = w.page().proxy->rowCount();
    state.counters["worst_window_stall_ms"] = worst_stall_ms;
}
BENCHMARK(BM_ProductListRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_CollectionListRefresh(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        refresh_collection_list(*w.app);
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
    }
    state.counters["shown_rows"] = w.app->collections_page ? w.app->collections_page->proxy->rowCount() : 0;
}
BENCHMARK(BM_CollectionListRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The tick bar's "select shown" over all 50,000 products, painted; the clear
// between runs is not timed.
void BM_TickAllShownProducts(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    w.page().selection->select(product_id(4321));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        select_visible_products(*w.app);
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        state.PauseTiming();
        if (w.page().selection->selected_id() != product_id(4321)) state.SkipWithError("selection lost");
        clear_product_selection(*w.app);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["ticked"] = PRODUCTS;
}
BENCHMARK(BM_TickAllShownProducts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Selecting another product: the editor is filled and the score header drawn.
void BM_SelectProduct(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        w.page().selection->select(product_id(100 + 997 * (n++ % 50)));
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        state.PauseTiming();
        w.settle();  // the editor's detail read
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectProduct)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The reload after an apply run of `count` products, as the run schedules it:
// the read-back (2 products), or the incremental synchronisation that takes
// its place above the read-back's limit (1,000 products).
void BM_ReloadAfterApply(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    const int count = static_cast<int>(state.range(0));
    std::size_t requests = 0;
    bool fell_back = false;
    double ready_ms = 0, worst_stall_ms = 0;
    for (auto _ : state) {
        WriteMarker marker;
        for (int i = 0; i < count; ++i) marker.ids.push_back(product_id((i * 37) % PRODUCTS));
        w.backend.fake.clear_log();
        w.app->activity_status_var.set("");
        fell_back = false;
        ready_ms = 0;
        QElapsedTimer clock;
        clock.start();
        _start_targeted_product_refresh(*w.app, marker, [&] {
            fell_back = true;
            load_products(*w.app);
        });
        const std::string ready = ui_text("Hazır • {count} ürün yerel önbellekte güncellendi",
                                          {{"count", std::to_string(count)}});
        StallWatch watch;
        run_events_until([&] {
            if (ready_ms == 0 && w.app->activity_status_var.get() == ready) {
                ready_ms = static_cast<double>(clock.elapsed());
            }
            if (fell_back) return !_busy_operation_running_for_app(*w.app) && !product_list_refreshing(*w.app);
            return ready_ms > 0 && !product_list_refreshing(*w.app);
        });
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        requests = w.backend.fake.requests_to(READ_PATH).size();
        worst_stall_ms = std::max(worst_stall_ms, watch.longest_ms());
    }
    state.counters["read_requests"] = static_cast<double>(requests);
    if (!fell_back) state.counters["cache_and_lists_replaced_ms"] = ready_ms;  // of the last run
    state.counters["worst_window_stall_ms"] = worst_stall_ms;
    state.counters["synchronised_instead"] = fell_back ? 1 : 0;
}
BENCHMARK(BM_ReloadAfterApply)->Arg(2)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// What the 1,000-product read-back would have cost with one read per record.
void BM_OneReadPerRecord(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) ids.push_back(product_id((i * 37) % PRODUCTS));
    const auto client = w.app->ensure_client();
    const auto store = _local_store_for_app(*w.app);
    const ShopifyRead read = [&](const std::string& document, const json::object& variables) {
        return client->query(document, variables);
    };
    for (auto _ : state) {
        bool dropped = false;
        benchmark::DoNotOptimize(read_back_records(read, *store, {"products", PRODUCT_DETAIL_QUERY, "product", {}},
                                                   ids, {}, {}, dropped));
    }
}
BENCHMARK(BM_OneReadPerRecord)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every image scored with the image list's duplicate-ALT context: the first
// pass scores and fills the memo, the second answers from it.
void BM_ImageScoresThroughTheMemo(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    const RecordList& images = w.app->media_items;
    const MediaSeoContext context = build_media_seo_context(images);
    const double before_mb = testing::heap_in_use_mb();
    double first_ms = 0;
    {
        QElapsedTimer clock;
        clock.start();
        for (const auto& image : images) benchmark::DoNotOptimize(cached_media_score_total(*image, nullptr, &context));
        first_ms = static_cast<double>(clock.elapsed());
    }
    const double memo_mb = testing::heap_in_use_mb() - before_mb;
    for (auto _ : state) {
        for (const auto& image : images) benchmark::DoNotOptimize(cached_media_score_total(*image, nullptr, &context));
    }
    const ScoreMemoSizes sizes = score_memo_sizes();
    state.counters["images"] = static_cast<double>(images.size());
    state.counters["first_pass_ms"] = first_ms;
    state.counters["memo_growth_mb"] = memo_mb;
    state.counters["memo_ids"] = static_cast<double>(sizes.product_ids + sizes.media_ids);
    state.counters["distinct_results"] = static_cast<double>(sizes.distinct_results);
}
BENCHMARK(BM_ImageScoresThroughTheMemo)->Unit(benchmark::kMillisecond)->Iterations(3);

// The image list of the 200,000 images: its first build and the rebuilds
// after it (scores from the memo filled above); call to rows installed.
void BM_MediaListRefresh(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    double worst_stall_ms = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        StallWatch watch;
        refresh_media_list(*w.app);
        run_events_until([&] { return !media_list_refreshing(*w.app); });
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        worst_stall_ms = std::max(worst_stall_ms, watch.longest_ms());
    }
    state.counters["shown_rows"] = w.app->media_page ? w.app->media_page->proxy->rowCount() : 0;
    state.counters["worst_window_stall_ms"] = worst_stall_ms;
}
BENCHMARK(BM_MediaListRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_TickAllShownImages(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        select_visible_media(*w.app);
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        state.PauseTiming();
        clear_media_selection(*w.app);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["ticked"] = static_cast<double>(w.app->media_items.size());
}
BENCHMARK(BM_TickAllShownImages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The memory of the running program with all of the above in it.
void BM_ProgramMemory(benchmark::State& state) {
    World& w = world();
    check_scale(state);
    for (auto _ : state) benchmark::DoNotOptimize(testing::resident_mb());
    state.counters["after_sync_resident_mb"] = w.memory_after_sync_mb;
    state.counters["resident_mb"] = testing::resident_mb();
    state.counters["peak_resident_mb"] = testing::peak_rss_mb();
    state.counters["heap_in_use_mb"] = testing::heap_in_use_mb();
}
BENCHMARK(BM_ProgramMemory)->Iterations(1);

}  // namespace
}  // namespace tessellor

TL_QT_BENCHMARK_MAIN()
