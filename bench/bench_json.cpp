// Parsing and writing catalog-sized JSON records.
#include "catalog_core/base/json_io.h"

#include <benchmark/benchmark.h>

namespace {

// Variant ids are i * 10 + v, so product 42 gets 420 to 423 and no two products share one.
boost::json::object make_product(int i) {
    boost::json::object p;
    p["id"] = "gid://shopify/Product/" + std::to_string(i);
    p["title"] = "Ürün " + std::to_string(i);
    p["descriptionHtml"] = std::string(800, 'a');
    boost::json::array variants;
    for (int v = 0; v < 4; ++v) {
        variants.push_back(boost::json::object{{"id", "gid://shopify/ProductVariant/" + std::to_string(i * 10 + v)},
                                               {"sku", "SKU-" + std::to_string(i) + "-" + std::to_string(v)},
                                               {"price", "19.90"}});
    }
    p["variants"] = std::move(variants);
    return p;
}

// The record is built before the loop, so only the writing is timed; DoNotOptimize keeps the
// unused text from being optimised away.
void BM_DumpLineProduct(benchmark::State& state) {
    auto p = make_product(42);
    for (auto _ : state) benchmark::DoNotOptimize(tessellor::json::dump_line(p));
}
BENCHMARK(BM_DumpLineProduct);

void BM_ParseProduct(benchmark::State& state) {
    // The input is the writer's own output, so a change to dump_line also changes the text
    // measured here.
    auto text = tessellor::json::dump_line(make_product(42));
    for (auto _ : state) benchmark::DoNotOptimize(tessellor::json::parse(text));
}
BENCHMARK(BM_ParseProduct);

}  // namespace

BENCHMARK_MAIN();
