// Reading a release-sized taxonomy file and the lookups between ids and names.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/taxonomy/categories_text.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/taxonomy/taxonomy_download.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tessellor;

// The highest index is therefore 10999. BM_IdForNameInCurrentLanguage spells out the path of that
// very index, so the two have to change together.
constexpr int CATEGORIES = 11000;  // about the size of a release language file

// The index itself ends the id, so ids stay unique although a hundred neighbours share the middle
// part: 1234 gives the prefix followed by "gx-12-1234".
std::string category_id(int i) {
    return std::string(TAXONOMY_CATEGORY_GID_PREFIX) + "gx-" + std::to_string(i / 100) + "-" + std::to_string(i);
}

// A generated file in the release format: paths four levels deep.
std::string generated_categories_text(const std::string& word) {
    std::string text = "# Shopify Product Taxonomy - Categories: 2026-05\n";
    for (int i = 0; i < CATEGORIES; ++i) {
        // Integer division nests the levels: 1000 neighbours share the first name, 100 the second,
        // 10 the third, and only the last is unique. Index 1234 lies under Grup 1, Ğ12 and Çeşit
        // 123.
        text += category_id(i) + " : " + word + " Grup " + std::to_string(i / 1000) + " > Alt Grup Ğ" +
                std::to_string(i / 100) + " > Çeşit " + std::to_string(i / 10) + " > Ürün Türü " + std::to_string(i) +
                "\n";
    }
    return text;
}

void BM_ParseCategoriesText(benchmark::State& state) {
    // Built before the loop, so only the parsing is timed.
    const std::string text = generated_categories_text("Ev");
    for (auto _ : state) benchmark::DoNotOptimize(parse_categories_text(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCategoriesText)->Unit(benchmark::kMillisecond);

// A program folder with two shipped languages; the interface in Turkish.
struct ShippedTaxonomies {
    // The program folder is set before app_paths() is asked where the files go. Memory is cleared
    // last, so that each benchmark starts without a taxonomy loaded earlier.
    ShippedTaxonomies() {
        set_program_dir_for_tests(program.path());
        testing::write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "tr", generated_categories_text("Ev"));
        testing::write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "en", generated_categories_text("Home"));
        set_taxonomy_download_settings_for_tests({"https://127.0.0.1:9", {}});
        i18n::set_language("tr");
        clear_taxonomy_memory_for_tests();
    }
    // Members are built before the constructor body runs, so program.path() can be used there.
    testing::TempDataDir data;
    testing::TempDir program;
};

void BM_FirstLoadOfShippedFile(benchmark::State& state) {
    ShippedTaxonomies shipped;
    for (auto _ : state) {
        // Without this, later iterations could find what the first one loaded. The clearing is
        // timed too.
        clear_taxonomy_memory_for_tests();
        benchmark::DoNotOptimize(get_shopify_taxonomy());
    }
}
BENCHMARK(BM_FirstLoadOfShippedFile)->Unit(benchmark::kMillisecond);

void BM_NameForId(benchmark::State& state) {
    ShippedTaxonomies shipped;
    int i = 0;
    // Walks the ids in file order and starts again at 0 after 10999; building the id is part of
    // the time.
    for (auto _ : state) benchmark::DoNotOptimize(taxonomy_name_for_id(category_id(i++ % CATEGORIES)));
}
BENCHMARK(BM_NameForId);

void BM_IdForNameInCurrentLanguage(benchmark::State& state) {
    ShippedTaxonomies shipped;
    // The last category of the Turkish file in lower case without Turkish letters: 10999 gives 10,
    // 109, 1099 and 10999. It matches only if the lookup folds case and letters.
    const std::string wanted = "ev grup 10 > alt grup g109 > cesit 1099 > urun turu 10999";
    for (auto _ : state) benchmark::DoNotOptimize(taxonomy_id_for_name(wanted));
}
BENCHMARK(BM_IdForNameInCurrentLanguage)->Unit(benchmark::kMillisecond);

// A miss reads and parses every other shipped language again.
void BM_IdForNameMissingEverywhere(benchmark::State& state) {
    ShippedTaxonomies shipped;
    for (auto _ : state) benchmark::DoNotOptimize(taxonomy_id_for_name("Nowhere > Nothing"));
}
BENCHMARK(BM_IdForNameMissingEverywhere)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
