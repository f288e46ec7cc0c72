// The window with the cached 50,000-product catalog: how long until it is
// shown, and how long the window thread goes without running its event loop
// meanwhile and while a second load replaces the catalog.
#include "bench/qt_benchmark_main.h"
#include "bench/stall_watch.h"
#include "catalog_core/base/background_release.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/account/kestrova_auth_session.h"
#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/tenant_guards.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace tessellor {
namespace {

constexpr int PRODUCTS = 50000;
constexpr int COLLECTIONS = 500;

void verify_tenant(ManagerApp& app) {
    KestrovaAuthSession session;
    session.email = "owner@example.com";
    session.access_token = "access";
    session.expires_at = 4102444800.0;
    app._account_user_id.set("user-bench");
    app._active_shop_id.set("shop-bench");
    app.client.set(std::make_shared<SecureBackendShopifyClient>(
        "bench.myshopify.com", KestrovaBackend("https://127.0.0.1:9", "publishable"), session));
    app.shop_info.set(json::object{{"name", "bench"}});
}

// The standard large catalog in the tenant's cache: 50,000 products with
// 4 variants and 3 images each, their 150,000 images and 500 collections.
testing::TempDataDir& filled_data_folder() {
    static testing::TempDataDir* data = [] {
        auto* d = new testing::TempDataDir;
        ManagerApp app;  // runs the one-time cache reset before the cache is filled
        verify_tenant(app);
        auto store = _local_store_for_app(app);
        CatalogRecords products, media, collections;
        products.reserve(PRODUCTS);
        for (int i = 0; i < PRODUCTS; ++i) {
            json::object product = testing::generated_product(i, 4, 3);
            for (const auto& node : json::get_array(product, "media")) {
                json::object image = node.get_object();
                image["product_ids"] = json::array{product["id"]};
                image["product_titles"] = json::array{product["title"]};
                image["filename"] = "urun-" + std::to_string(i) + ".jpg";
                media.push_back(std::move(image));
            }
            products.push_back(std::move(product));
        }
        for (int i = 0; i < COLLECTIONS; ++i) collections.push_back(testing::generated_collection(i, 20));
        store->replace_all("products", products);
        store->replace_all("cleaner_products", products);
        store->replace_all("media", media);
        store->replace_all("collections", collections);
        return d;
    }();
    return *data;
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

template <typename Done>
void run_events_until(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// From window construction until the window has painted itself and the
// cached catalog is installed with the dashboard's counts; then a second
// load of the same catalog, which replaces (and frees) the first.
void BM_WindowUntilCachedCatalogShown(benchmark::State& state) {
    filled_data_folder();
    double worst_first_ms = 0, worst_second_ms = 0, second_load_ms = 0, first_paint_ms = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        first_paint_ms = 0;
        ManagerApp app;
        PaintCounter painted(app);
        app.show();
        verify_tenant(app);
        _load_local_catalog_cache_for_app(app);
        {
            StallWatch watch;
            const std::string expected = std::to_string(PRODUCTS);
            run_events_until([&] {
                if (painted.paints > 0 && first_paint_ms == 0) first_paint_ms = static_cast<double>(clock.elapsed());
                return painted.paints > 0 && app.dashboard_metric_vars[1].get() == expected && !app.collections.empty();
            });
            worst_first_ms = std::max(worst_first_ms, watch.longest_ms());
        }
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        if (app.media_items.size() != static_cast<std::size_t>(3 * PRODUCTS)) state.SkipWithError("media not installed");

        const auto* first_record = app.products.front().get();
        QElapsedTimer second;
        second.start();
        _load_local_catalog_cache_for_app(app);
        {
            StallWatch watch;
            run_events_until([&] { return !app.products.empty() && app.products.front().get() != first_record; });
            worst_second_ms = std::max(worst_second_ms, watch.longest_ms());
        }
        second_load_ms = std::max(second_load_ms, static_cast<double>(second.elapsed()));
        wait_for_background_release();
    }
    state.counters["first_paint_ms"] = first_paint_ms;  // of the last run
    state.counters["worst_window_stall_ms"] = worst_first_ms;
    state.counters["second_load_ms"] = second_load_ms;
    state.counters["second_load_worst_stall_ms"] = worst_second_ms;
}
BENCHMARK(BM_WindowUntilCachedCatalogShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tessellor

TL_QT_BENCHMARK_MAIN()
