// The collections centre's list with 5,000 collections: the redraw after a
// filter change (search text and detail filters; the aim is 30 ms or less),
// a heading sort, and the full redraw after new data (prepared rows built
// anew, on the window thread).
#include "catalog_core/account/kestrova_auth_session.h"
#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/collections/collection_list_model.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collections_page.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace tessellor {
namespace {

constexpr int COLLECTIONS = 5000;

// 5,000 collections of varied titles, half of them smart, some pending.
ManagerApp& filled_window() {
    static testing::TempDataDir* data = new testing::TempDataDir;
    static ManagerApp* app = [] {
        auto* window = new ManagerApp;
        window->resize(1440, 900);
        window->show();
        window->_select_nav(3);
        RecordList records;
        records.reserve(COLLECTIONS);
        const char* words[] = {"Yaz", "Kış", "Oje", "Kalıcı", "Base", "İndirim", "Yeni", "Set", "Özel", "Ürünler"};
        for (int i = 0; i < COLLECTIONS; ++i) {
            json::object c = testing::generated_collection(i, i % 37);
            c["title"] = std::string(words[i % 10]) + " " + words[(i / 10) % 10] + " " + std::to_string(i);
            records.push_back(std::make_shared<const json::object>(std::move(c)));
        }
        install_catalog_list(window->collections, &window->collection_by_id, std::move(records));
        for (int i = 0; i < COLLECTIONS; i += 50) {
            const auto& stored = *window->collections[static_cast<std::size_t>(i)];
            json::object draft = stored;
            draft["title"] = json::get_string(stored, "title") + " *";
            window->collection_pending[json::get_string(stored, "id")] =
                json::object{{"id", stored.at("id")}, {"draft", std::move(draft)}};
        }
        refresh_collection_list(*window);
        QCoreApplication::processEvents();
        return window;
    }();
    (void)data;
    return *app;
}

// Redraw after a filter change: the proxy filters and orders again and the
// view lays out its rows.
void BM_FilterChangeRedraw(benchmark::State& state) {
    ManagerApp& app = filled_window();
    CollectionsPage& page = *app.collections_page;
    const std::string queries[] = {"yaz", "", "oje 12", ""};
    const std::string types[] = {ui_text("Tümü"), ui_text("Otomatik"), ui_text("Tümü"), ui_text("Manuel")};
    std::size_t step = 0;
    for (auto _ : state) {
        page.search_var.set(queries[step % 4]);
        page.collection_type_filter_var.set(types[step % 4]);
        apply_collection_filters(app);
        page.col_tree->doItemsLayout();
        QCoreApplication::processEvents();
        ++step;
    }
    state.counters["rows_shown"] = page.proxy->rowCount();
}
BENCHMARK(BM_FilterChangeRedraw)->Unit(benchmark::kMillisecond);

void BM_HeadingSort(benchmark::State& state) {
    ManagerApp& app = filled_window();
    reset_collection_filters(app);
    const char* columns[] = {"score", "title", "count", "status"};
    std::size_t step = 0;
    for (auto _ : state) {
        sort_collections_from_heading(app, columns[step++ % 4]);
        app.collections_page->col_tree->doItemsLayout();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HeadingSort)->Unit(benchmark::kMillisecond);

// The redraw after a staging, quick add or discard: only pending rows are prepared anew.
void BM_RedrawAfterStaging(benchmark::State& state) {
    ManagerApp& app = filled_window();
    for (auto _ : state) {
        refresh_collection_list(app);
        app.collections_page->col_tree->doItemsLayout();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RedrawAfterStaging)->Unit(benchmark::kMillisecond);

// A full redraw after new data: every row prepared again.
void BM_FullRedraw(benchmark::State& state) {
    ManagerApp& app = filled_window();
    for (auto _ : state) {
        app.collections_page->row_memo.clear();
        refresh_collection_list(app);
        app.collections_page->col_tree->doItemsLayout();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::quick_exit(0);
}
