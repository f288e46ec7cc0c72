// The Media Center's list with 200,000 images: the redraw after a filter
// change (search text, status and score choices) and the selection of an
// image, which fills the editor and scores the image with the context of
// the last build (the aim is 30 ms or less for each).
#include "bench/qt_benchmark_main.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace tessellor {
namespace {

constexpr int IMAGES = 200000;

// Three neighbouring images share one product, as i / 3 gives the product number. Its last two
// digits choose the title words: images 21 to 23 belong to product 7, "Kırmızı Keten 7".
json::object generated_image(int i) {
    const char* words[] = {"Keten", "Gömlek", "Elbise", "Kazak", "Yaz", "Kış", "Mavi", "Kırmızı", "Pamuk", "Set"};
    const int product = i / 3;
    const std::string title = std::string(words[product % 10]) + " " + words[(product / 10) % 10] + " " +
                              std::to_string(product);
    const std::string id = std::to_string(31000000000LL + i);
    json::object image{{"id", "gid://shopify/MediaImage/" + id},
                       {"alt", i % 5 == 0 ? std::string() : title + (i % 7 == 0 ? "" : " " + std::to_string(i % 3))},
                       {"filename", i % 4 == 0 ? "IMG_" + id + ".JPG" : "urun-" + std::to_string(product) + ".jpg"},
                       {"fileStatus", i % 97 == 0 ? "PROCESSING" : "READY"},
                       {"image", json::object{{"url", "https://127.0.0.1:9/files/" + id + ".jpg"},
                                              {"width", 1600},
                                              {"height", 1200}}}};
    image["product_ids"] = json::array{json::value("gid://shopify/Product/" + std::to_string(product))};
    image["product_titles"] = json::array{json::value(title)};
    return image;
}

// Built on the first call and shared by both benchmarks, so filters and selection carry over from
// one to the next. The two statics initialise in order: the data directory exists before the
// window is made.
ManagerApp& filled_window() {
    static testing::TempDataDir* data = new testing::TempDataDir;
    static ManagerApp* app = [] {
        auto* window = new ManagerApp;
        window->resize(1440, 900);
        window->show();
        window->_select_nav(sidebar_id_for_page(3));
        RecordList records;
        records.reserve(IMAGES);
        for (int i = 0; i < IMAGES; ++i) records.push_back(std::make_shared<const json::object>(generated_image(i)));
        install_catalog_list(window->media_items, &window->media_by_id, std::move(records));
        refresh_media_list(*window);
        while (media_list_refreshing(*window)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        return window;
    }();
    (void)data;
    return *app;
}

void BM_FilterChangeRedraw(benchmark::State& state) {
    ManagerApp& app = filled_window();
    MediaCenterPage& page = *app.media_page;
    const std::string queries[] = {"keten", "", "elbise 12", ""};
    const std::string statuses[] = {ui_text("Tümü"), ui_text("ALT eksik"), ui_text("Tümü"), ui_text("Tekrarlanan ALT")};
    // Scores advance every second step, the other two lists every step, so the full cycle is eight
    // steps. Step 3, for example, has an empty query, "Tekrarlanan ALT" and "0-39".
    const std::string scores[] = {ui_text("Tümü"), "0-39", "40-69", ui_text("Tümü")};
    std::size_t step = 0;
    for (auto _ : state) {
        app.media_search_var.set(queries[step % 4]);
        app.media_filter_var.set(statuses[step % 4]);
        app.media_score_filter_var.set(scores[(step / 2) % 4]);
        _apply_media_filters_for_app(app);
        // Lays the rows out now; otherwise the view could put the work off beyond the measured
        // step.
        page.media_tree->doItemsLayout();
        QCoreApplication::processEvents();
        ++step;
    }
    // Counts the rows of the last step only, so the figure depends on where in the cycle the run
    // stops.
    state.counters["rows_shown"] = page.proxy->rowCount();
}
BENCHMARK(BM_FilterChangeRedraw)->Unit(benchmark::kMillisecond);

// Selecting another image: the editor, the score header and the thumbnail
// request (its download fails at once: nothing listens on the loopback
// port of the addresses).
void BM_Selection(benchmark::State& state) {
    ManagerApp& app = filled_window();
    // The filter benchmark leaves its last choices in the shared window; without this the ids
    // below would come from a narrowed list.
    reset_media_filters(app);
    QCoreApplication::processEvents();
    MediaCenterPage& page = *app.media_page;
    const std::vector<std::string> shown = page.proxy->shown_ids();
    std::size_t step = 0;
    for (auto _ : state) {
        // The prime stride jumps across the list instead of walking to the next row: with 200,000
        // ids, step 1 takes index 7,919 and step 26 takes 5,894. The list must not be empty, as
        // its size is the divisor.
        page.selection->select(shown[(step * 7919) % shown.size()]);
        QCoreApplication::processEvents();
        ++step;
    }
}
BENCHMARK(BM_Selection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellor

TL_QT_BENCHMARK_MAIN()
