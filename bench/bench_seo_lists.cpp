// What the window thread does with the SEO centre's lines of the standard
// large catalog: installing a refresh's 150,000 image lines (and 50,000
// product lines) in their list, a filter change, a search and a sort. The
// lines are prepared once, as the refresh worker prepares them.
#include "bench/qt_benchmark_main.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/seo/seo_center_analysis.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/seo/seo_entity_list.h"
#include "tests/support/catalog_generator.h"

#include <QTreeView>

namespace tessellor {
namespace {

// Times a list model, the proxy that filters and sorts it, and the filter the proxy asks about
// each row, all on generated SEO lines. The analysis behind the lines is computed once and shared,
// while lines_of prepares a new set from it for each caller. The benchmarks write the filter's
// fields directly, so every change of filter or rows is followed by refilter() to bring the proxy
// up to date. Preparing lines stays outside the timed stretches.
constexpr int PRODUCTS = 50000;

// Computed on the first call, which falls in a paused stretch or ahead of a timing loop, so no
// measurement includes it. The input's collections are left empty, as only the image and product
// groups are listed here.
const SeoCenterAnalysis& analysis() {
    static const SeoCenterAnalysis a = [] {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        std::vector<ProductRecord> products;
        products.reserve(PRODUCTS);
        for (int i = 0; i < PRODUCTS; ++i) products.push_back(testing::generated_product(i, 4, 3));
        SeoCenterInput input;
        // Has to come before the products are moved from on the next line, because the image index
        // is built from them.
        input.images = share_records(build_media_index(products));
        input.products = share_records(std::move(products));
        return analyse_seo_center(input);
    }();
    return a;
}

// Returned by value, so a caller can move the rows out and leave the shared analysis intact for
// the next call.
SeoPreparedLines lines_of(SeoEntityGroup group) {
    const auto& g = analysis().group(group);
    return prepare_seo_lines(group, g.rows, g.attention);
}

// The list of a group with its lines in (the model, the proxy with its
// filter and order, and the view over them).
struct FilledList {
    explicit FilledList(SeoEntityGroup group) {
        list = std::make_unique<SeoEntityListModelHolder>(group);
        list->model.set_rows(std::move(lines_of(group).rows));
        list->proxy.refilter();
    }
    struct SeoEntityListModelHolder {
        // The row filter captures this, so a holder must stay at one address for as long as its
        // proxy lives; the unique_ptr around it ensures that. The filter receives row numbers of
        // the model, not of the sorted proxy.
        explicit SeoEntityListModelHolder(SeoEntityGroup group) : model(group, nullptr) {
            proxy.setSourceModel(&model);
            proxy.set_row_filter([this](int r) { return filter.accepts(model.row(r)); });
            proxy.sort_by_column_id("score", false);
        }
        // Declared before the proxy and so destroyed after it: the proxy never outlives its source
        // model.
        SeoEntityListModel model;
        ListProxy proxy;
        SeoEntityFilter filter;
    };
    std::unique_ptr<SeoEntityListModelHolder> list;
};

// Each iteration fills a new, empty holder, so this is the cost of a first install. Only set_rows,
// refilter and the row count are timed.
void install(benchmark::State& state, SeoEntityGroup group) {
    for (auto _ : state) {
        state.PauseTiming();
        auto holder = std::make_unique<FilledList::SeoEntityListModelHolder>(group);
        SeoPreparedLines lines = lines_of(group);
        state.ResumeTiming();
        holder->model.set_rows(std::move(lines.rows));
        holder->proxy.refilter();
        benchmark::DoNotOptimize(holder->proxy.rowCount());
        state.PauseTiming();
        // Freed while paused, otherwise destroying the whole list would count as install time.
        holder.reset();
        state.ResumeTiming();
    }
}
void BM_InstallImageLines(benchmark::State& state) { install(state, SeoEntityGroup::image); }
void BM_InstallProductLines(benchmark::State& state) { install(state, SeoEntityGroup::product); }
// The iteration count is fixed because the library's time target sees only unpaused time and could
// repeat the long preparation many times over.
BENCHMARK(BM_InstallImageLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InstallProductLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// A later refresh: the same records, new lines.
void BM_InstallImageLinesAgain(benchmark::State& state) {
    // Kept across iterations, so set_rows replaces a full set of rows in a proxy that already has
    // its order.
    FilledList filled(SeoEntityGroup::image);
    for (auto _ : state) {
        state.PauseTiming();
        SeoPreparedLines lines = lines_of(SeoEntityGroup::image);
        state.ResumeTiming();
        filled.list->model.set_rows(std::move(lines.rows));
        filled.list->proxy.refilter();
    }
}
BENCHMARK(BM_InstallImageLinesAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImageStatusFilterChange(benchmark::State& state) {
    FilledList filled(SeoEntityGroup::image);
    bool all = false;
    for (auto _ : state) {
        // Flipped before use: iterations run all, needs_attention, all and so on. The reported
        // time is therefore a mean over both directions of the change.
        all = !all;
        filled.list->filter.status = all ? SeoStatusChoice::all : SeoStatusChoice::needs_attention;
        filled.list->proxy.refilter();
        benchmark::DoNotOptimize(filled.list->proxy.rowCount());
    }
}
BENCHMARK(BM_ImageStatusFilterChange)->Unit(benchmark::kMillisecond);

void BM_ImageSearch(benchmark::State& state) {
    FilledList filled(SeoEntityGroup::image);
    // Lets the search run over lines of every status. No refilter is needed here, as the first one
    // in the loop applies it.
    filled.list->filter.status = SeoStatusChoice::all;
    bool hit = false;
    for (auto _ : state) {
        hit = !hit;
        filled.list->filter.search_key = hit ? "kazak" : "kazakgorseli2";
        filled.list->proxy.refilter();
        benchmark::DoNotOptimize(filled.list->proxy.rowCount());
    }
}
BENCHMARK(BM_ImageSearch)->Unit(benchmark::kMillisecond);

void BM_ImageSortByFileName(benchmark::State& state) {
    FilledList filled(SeoEntityGroup::image);
    filled.list->filter.status = SeoStatusChoice::all;
    // Done ahead of the loop so that the timed part is sorting alone, over the full list.
    filled.list->proxy.refilter();
    bool descending = false;
    for (auto _ : state) {
        // The first sort goes from score order to descending names, the later ones reverse the
        // previous order. Without the flip, later iterations would ask for the order already in
        // place.
        descending = !descending;
        filled.list->proxy.sort_by_column_id("filename", descending);
        benchmark::DoNotOptimize(filled.list->proxy.rowCount());
    }
}
BENCHMARK(BM_ImageSortByFileName)->Unit(benchmark::kMillisecond);

void BM_ProductSortByName(benchmark::State& state) {
    FilledList filled(SeoEntityGroup::product);
    filled.list->filter.status = SeoStatusChoice::all;
    filled.list->proxy.refilter();
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        filled.list->proxy.sort_by_column_id("name", descending);
        benchmark::DoNotOptimize(filled.list->proxy.rowCount());
    }
}
BENCHMARK(BM_ProductSortByName)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

TL_QT_BENCHMARK_MAIN()
