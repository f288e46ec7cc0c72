// The Product Center's list over the standard large catalog (50,000
// products): making the rows on the worker (first fill, then a refresh after
// one staged change), installing them in the model, a filter change, a sort,
// ticking every shown row, and the memory the rows take. The model, its
// proxy and (for the "WithView" figures) a list view are the ones the page
// uses.
#include "bench/qt_benchmark_main.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/products/product_list_rows.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/products/product_list_model.h"
#include "tests/support/catalog_generator.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace tessellor {
namespace {

constexpr int PRODUCTS = 50000;

const RecordList& catalog() {
    static const RecordList products = [] {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        RecordList out;
        out.reserve(PRODUCTS);
        for (int i = 0; i < PRODUCTS; ++i) {
            out.push_back(std::make_shared<const json::object>(testing::generated_product(i, 4, 3)));
        }
        return out;
    }();
    return products;
}

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// A model and proxy filled with the catalog's rows, sorted by score as the page starts.
struct FilledList {
    explicit FilledList(bool with_view) {
        model = make_product_list_model(nullptr);
        proxy = new ListProxy(model);
        proxy->setSourceModel(model);
        proxy->set_row_filter([this](int row) { return _product_matches_filters(model->row(row), filter); });
        proxy->sort(model->column_of("score"), Qt::AscendingOrder);
        if (with_view) {
            window = std::make_unique<QWidget>();
            view = make_list_view(window.get(), proxy);
            view->resize(800, 600);
            window->resize(800, 600);
            window->show();
        }
        model->set_rows(build_product_list_rows(catalog(), {}, memo));
        QCoreApplication::processEvents();
    }
    ~FilledList() {
        window.reset();
        delete model;
    }
    ProductRowMemo memo;
    ProductListModel* model = nullptr;
    ListProxy* proxy = nullptr;
    ProductListFilter filter;
    std::unique_ptr<QWidget> window;
    QTreeView* view = nullptr;
};

void BM_RowsFirstFill(benchmark::State& state) {
    const RecordList& products = catalog();
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear_score_memo_for_tests();
        ProductRowMemo memo;
        const std::size_t before = heap_in_use();
        state.ResumeTiming();
        auto rows = build_product_list_rows(products, {}, memo);
        state.PauseTiming();
        bytes = heap_in_use() - before;  // the rows, their memo entries and the score memo
        rows.clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / PRODUCTS;
}
BENCHMARK(BM_RowsFirstFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RowsAfterOneStagedChange(benchmark::State& state) {
    const RecordList& products = catalog();
    ProductRowMemo memo;
    build_product_list_rows(products, {}, memo);
    PendingMap plans;
    const std::string id = json::get_string(*products[123], "id");
    plans[id] = json::object{{"payload", json::object{{"id", id}, {"title", "Yeni"}}}};
    for (auto _ : state) benchmark::DoNotOptimize(build_product_list_rows(products, plans, memo));
}
BENCHMARK(BM_RowsAfterOneStagedChange)->Unit(benchmark::kMillisecond);

// What the worker does besides making the rows: the sort keys and the index.
void BM_PrepareRows(benchmark::State& state) {
    ProductRowMemo memo;
    const auto rows = build_product_list_rows(catalog(), {}, memo);
    for (auto _ : state) benchmark::DoNotOptimize(ProductListModel::prepare(rows, product_list_columns()));
}
BENCHMARK(BM_PrepareRows)->Unit(benchmark::kMillisecond);

// The window thread's part of the first fill: the model takes the prepared
// rows and the proxy orders them.
void BM_InstallFirstRows(benchmark::State& state) {
    ProductRowMemo memo;
    const auto rows = build_product_list_rows(catalog(), {}, memo);
    for (auto _ : state) {
        state.PauseTiming();
        auto* model = make_product_list_model(nullptr);
        ListProxy proxy;
        proxy.setSourceModel(model);
        proxy.sort(model->column_of("score"), Qt::AscendingOrder);
        auto prepared = ProductListModel::prepare(rows, product_list_columns());
        state.ResumeTiming();
        model->set_rows(std::move(prepared));
        benchmark::DoNotOptimize(proxy.index(0, 0));
        state.PauseTiming();
        proxy.setSourceModel(nullptr);
        delete model;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstallFirstRows)->Unit(benchmark::kMillisecond);

void BM_InstallAfterOneStagedChange(benchmark::State& state) {
    FilledList list(false);
    PendingMap plans;
    const std::string id = json::get_string(*catalog()[123], "id");
    plans[id] = json::object{{"payload", json::object{{"id", id}, {"title", "Yeni"}}}};
    bool staged = false;
    for (auto _ : state) {
        state.PauseTiming();
        staged = !staged;
        auto prepared = ProductListModel::prepare(
            build_product_list_rows(catalog(), staged ? plans : PendingMap{}, list.memo), product_list_columns());
        state.ResumeTiming();
        list.model->set_rows(std::move(prepared));
    }
}
BENCHMARK(BM_InstallAfterOneStagedChange)->Unit(benchmark::kMillisecond);

// A filter change: between every product and those whose title holds "kazak".
void filter_change(benchmark::State& state, bool with_view) {
    FilledList list(with_view);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        list.filter.set_query(narrow ? normalize_label("kazak") : std::string());
        list.proxy->refilter();
        benchmark::DoNotOptimize(list.proxy->rowCount());  // a proxy without a view maps lazily
        if (with_view) QCoreApplication::processEvents();
    }
    state.counters["shown_rows"] = list.proxy->rowCount();
}
void BM_FilterChange(benchmark::State& state) { filter_change(state, false); }
void BM_FilterChangeWithView(benchmark::State& state) { filter_change(state, true); }
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChangeWithView)->Unit(benchmark::kMillisecond);

// A sort of every row: by title, alternately ascending and descending.
void sort_rows(benchmark::State& state, bool with_view) {
    FilledList list(with_view);
    const int title = list.model->column_of("title");
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        list.proxy->sort(title, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        benchmark::DoNotOptimize(list.proxy->index(0, 0));
        if (with_view) QCoreApplication::processEvents();
    }
}
void BM_Sort(benchmark::State& state) { sort_rows(state, false); }
void BM_SortWithView(benchmark::State& state) { sort_rows(state, true); }
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortWithView)->Unit(benchmark::kMillisecond);

void BM_TickEveryShownRow(benchmark::State& state) {
    FilledList list(true);
    for (auto _ : state) {
        list.model->tick_rows(list.proxy->shown_source_rows());
        QCoreApplication::processEvents();
        state.PauseTiming();
        list.model->clear_ticks();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickEveryShownRow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

TL_QT_BENCHMARK_MAIN()
