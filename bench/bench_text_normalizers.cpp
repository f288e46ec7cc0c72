// The text normalisers over catalog-like texts: they run for every row of
// every list refresh, filter and workbook comparison.
#include "catalog_core/text/normalizers.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/i18n/i18n.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The Turkish titles carry doubled, leading and trailing spaces besides non-ASCII letters, so the
// normalisers have something to change; the English ones are plain ASCII with single spaces.
std::vector<std::string> sample_titles(bool turkish) {
    std::vector<std::string> out;
    for (int i = 0; i < 1000; ++i) {
        out.push_back(turkish ? "  Kadın Çiçekli Şık Elbise  Ürün " + std::to_string(i) + " İpek Görünüm "
                              : "Women Floral Dress Product " + std::to_string(i) + " Silk Look");
    }
    return out;
}

// The normaliser is a template argument, so each one gets its own instantiation and registers as a
// separate benchmark.
template <std::string (*Fn)(std::string_view)>
void run(benchmark::State& state) {
    // Argument 0 picks the English titles and 1 the Turkish ones, made before timing starts.
    const auto titles = sample_titles(state.range(0) != 0);
    for (auto _ : state) {
        for (const auto& t : titles) benchmark::DoNotOptimize(Fn(t));
    }
    // One iteration covers all 1000 titles, so the rate is per title, not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(titles.size()));
}

// These wrappers give every normaliser the exact signature that run takes as its template
// argument.
std::string fold(std::string_view s) { return tessellor::ascii_fold(s); }
std::string key(std::string_view s) { return tessellor::choice_key(s); }
std::string slug(std::string_view s) { return tessellor::slugify_handle(s); }
std::string clean(std::string_view s) { return tessellor::clean_visible_text(s); }
std::string label(std::string_view s) { return tessellor::normalize_label(s); }

BENCHMARK(run<fold>)->Name("ascii_fold")->Arg(0)->Arg(1);
BENCHMARK(run<key>)->Name("choice_key")->Arg(0)->Arg(1);
BENCHMARK(run<slug>)->Name("slugify_handle")->Arg(0)->Arg(1);
BENCHMARK(run<clean>)->Name("clean_visible_text")->Arg(0)->Arg(1);
BENCHMARK(run<label>)->Name("normalize_label")->Arg(0)->Arg(1);

void BM_PlainTextFromHtml(benchmark::State& state) {
    std::string html;
    // Twenty paragraphs mix tags, a line break and two entities with Turkish letters, so one call
    // meets all of these.
    for (int i = 0; i < 20; ++i) html += "<p>Satır " + std::to_string(i) + " &amp; açıklama<br/>ikinci &ouml;rnek</p>";
    for (auto _ : state) benchmark::DoNotOptimize(tessellor::plain_text_from_html(html));
}
BENCHMARK(BM_PlainTextFromHtml);

void BM_UiTextDynamicSentence(benchmark::State& state) {
    tessellor::i18n::configure("locales", "en");
    // The counts 120/400 make this a sentence with changing parts rather than one fixed text.
    const std::string sentence = "Koleksiyon satırları karşılaştırılıyor • 120/400";
    for (auto _ : state) benchmark::DoNotOptimize(tessellor::ui_text(sentence));
}
BENCHMARK(BM_UiTextDynamicSentence);

}  // namespace

BENCHMARK_MAIN();
