// Category search over a release-sized taxonomy (about 11,000 categories in
// two shipped languages): building the alias map and the index once, and the
// search one keystroke in the chooser runs, for queries as they are typed.
#include "bench/generated_taxonomy.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/taxonomy/category_ranking.h"
#include "catalog_core/taxonomy/category_search_form.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tessellor;

// A program folder shipping both generated languages; the interface in Turkish.
struct ShippedGeneratedTaxonomy {
    ShippedGeneratedTaxonomy() {
        set_program_dir_for_tests(program.path());
        const auto shipped = app_paths().TAXONOMY_BUNDLE_DIR;
        testing::write_taxonomy_file(shipped, "tr",
                                     bench::categories_file_text(bench::generated_categories(bench::turkish_like_words(), 5)));
        testing::write_taxonomy_file(shipped, "en",
                                     bench::categories_file_text(bench::generated_categories(bench::english_like_words(), 5)));
        set_taxonomy_download_settings_for_tests({"https://127.0.0.1:9", {}});
        i18n::set_language("tr");
        clear_taxonomy_memory_for_tests();
        taxonomy = get_shopify_taxonomy();
        aliases = _taxonomy_search_alias_map(taxonomy->categories);
    }
    testing::TempDataDir data;
    testing::TempDir program;
    TaxonomyHandle taxonomy;
    CategoryAliasMapHandle aliases;
};

ShippedGeneratedTaxonomy& shipped() {
    static ShippedGeneratedTaxonomy instance;
    return instance;
}

void BM_AliasMapOfTwoLanguages(benchmark::State& state) {
    const auto& categories = shipped().taxonomy->categories;
    for (auto _ : state) {
        clear_taxonomy_alias_cache_for_tests();
        benchmark::DoNotOptimize(_taxonomy_search_alias_map(categories));
    }
    state.counters["categories"] = double(categories.size());
}
BENCHMARK(BM_AliasMapOfTwoLanguages)->Unit(benchmark::kMillisecond);

void BM_SearchIndex(benchmark::State& state) {
    const auto& s = shipped();
    for (auto _ : state) benchmark::DoNotOptimize(build_taxonomy_search_index(s.taxonomy->categories, *s.aliases));
}
BENCHMARK(BM_SearchIndex)->Unit(benchmark::kMillisecond);

// The first word of at least eight letters from position `from` of a vocabulary.
std::string long_word(const std::vector<std::string>& words, std::size_t from) {
    for (std::size_t i = from; i < words.size(); ++i) {
        if (words[i].size() >= 8) return category_search_form(words[i]);
    }
    return category_search_form(words[from]);
}

// The words a merchant types, keystroke by keystroke, taken from the list itself.
std::vector<std::string> typed_queries() {
    const std::string word = long_word(bench::turkish_like_words(), 17);
    const std::string second = long_word(bench::turkish_like_words(), 400);
    const std::string english = long_word(bench::english_like_words(), 42);
    std::string misspelt = word;
    misspelt.erase(misspelt.size() / 2, 1);
    return {word.substr(0, 1), word.substr(0, 2), word.substr(0, 3), word.substr(0, 5), word,
            word + " " + second.substr(0, 3), word + " " + second, misspelt, english, "qqxzzv"};
}

void BM_KeystrokeSearch(benchmark::State& state) {
    const auto& s = shipped();
    const std::string query = typed_queries()[std::size_t(state.range(0))];
    _taxonomy_search_index(s.taxonomy->categories, *s.aliases);  // the warm-up has built it
    std::size_t found = 0;
    for (auto _ : state) {
        const auto rows = _rank_shopify_categories(query, s.taxonomy->categories, s.aliases.get());
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel("\"" + query + "\"");
    state.counters["results"] = double(found);
}
BENCHMARK(BM_KeystrokeSearch)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
