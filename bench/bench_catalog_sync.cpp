// Synchronisation from the fake service over TLS at the standard large
// catalog (50,000 products with 4 variants and 3 images each), with Shopify's
// single-query cost limit on and a CA bundle of realistic size (the system's
// certificates and the fake's): a request on a kept connection against one
// on a new connection, and an incremental synchronisation of the products
// and cleaner kinds in one run that finds 1% of the products changed, with
// the requests and connections it takes.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/net/http_client.h"
#include "catalog_core/store/query_cost.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace tessellor {
namespace {

// The incremental benchmark marks every hundredth product and expects exactly LARGE_CATALOG / 100
// changes, so this has to stay a multiple of 100.
constexpr int LARGE_CATALOG = 50000;
const std::string NAMESPACE(64, 'b');
const std::filesystem::path SYSTEM_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";
// Used only to count requests in the fake's log; it has to equal the path the client reads
// through, or the request counters show 0.
const std::string READ_PATH = "/functions/v1/shopify-graphql-read";

// The system's certificates followed by the fake's own, as one file.
std::filesystem::path realistic_ca_bundle(const testing::TempDir& dir, const testing::FakeBackend& fake) {
    const auto path = dir.path() / "ca-bundle.pem";
    std::ofstream out(path, std::ios::binary);
    std::ifstream system(SYSTEM_CA_BUNDLE, std::ios::binary), own(fake.ca_file(), std::ios::binary);
    // The newline keeps the first line of the fake's certificate off the last line of the system
    // bundle if that one ends without a line break.
    out << system.rdbuf() << "\n" << own.rdbuf();
    return path;
}

// Counts the PEM header lines by searching on from one character past each hit; a file that can't
// be opened gives 0.
int certificates_in(const std::filesystem::path& bundle) {
    std::ifstream in(bundle);
    std::stringstream text;
    text << in.rdbuf();
    int n = 0;
    for (auto at = text.str().find("BEGIN CERTIFICATE"); at != std::string::npos;
         at = text.str().find("BEGIN CERTIFICATE", at + 1)) {
        ++n;
    }
    return n;
}

// Shared body of the two request benchmarks, which differ only in `fresh`. The bundle lies in
// `dir`, so the folder has to outlive every request.
void one_request(benchmark::State& state, bool fresh) {
    if (!std::filesystem::exists(SYSTEM_CA_BUNDLE)) {
        // SkipWithError only marks the run as failed; the return is what keeps the rest from
        // running.
        state.SkipWithError("no system CA bundle");
        return;
    }
    testing::TempDir dir;
    testing::FakeBackend fake;
    fake.add_route("GET", "/ping", [](testing::FakeBackend&, const testing::LoggedRequest&) {
        return testing::RawReply{200, "{}", "application/json"};
    });
    http::Request request;
    request.url = fake.base_url() + "/ping";
    request.ca_file = realistic_ca_bundle(dir, fake);
    request.fresh_connection = fresh;
    // An untimed first request, so that the kept-connection case doesn't count its opening
    // handshake in the loop.
    http::perform(request);
    for (auto _ : state) benchmark::DoNotOptimize(http::perform(request).status);
    state.counters["ca_certificates"] = certificates_in(request.ca_file);
}

void BM_RequestOverAKeptConnection(benchmark::State& state) { one_request(state, false); }
BENCHMARK(BM_RequestOverAKeptConnection)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_RequestOnANewConnection(benchmark::State& state) { one_request(state, true); }
BENCHMARK(BM_RequestOnANewConnection)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_IncrementalSyncOfProductsAndCleanerOnePercentChanged(benchmark::State& state) {
    if (!std::filesystem::exists(SYSTEM_CA_BUNDLE)) {
        state.SkipWithError("no system CA bundle");
        return;
    }
    testing::TempDataDir data;
    testing::TempDir certs;
    testing::FakeBackendFixture backend;
    {
        // The lock is held for the filling alone and released at the end of this block, before the
        // first synchronisation sends anything.
        auto guard = backend.fake.lock();
        testing::fill_generated_catalog(backend.fake.catalog(testing::FAKE_SHOP),
                                        {.products = LARGE_CATALOG, .variants = 4, .images = 3, .collections = 0,
                                         .fill_image_records = false});
    }
    backend.fake.set_query_cost_limit(SHOPIFY_SINGLE_QUERY_COST_LIMIT);
    KestrovaTransport transport;
    transport.ca_file = realistic_ca_bundle(certs, backend.fake);
    transport.timeout_override = std::chrono::milliseconds(30000);
    const KestrovaBackend service(backend.fake.base_url(), testing::FAKE_KEY, KestrovaBackend::DEFAULT_TIMEOUT,
                                  transport);
    SecureBackendShopifyClient client(testing::FAKE_SHOP, service, backend.sign_in());
    const ShopifyRead read = read_channel(client);
    LocalCatalogStore store(data.root() / "catalog_cache.sqlite3", NAMESPACE);
    // The first, full synchronisations; the window holds what they return.
    RecordList products = _sync_products_local(read, store).records;
    RecordList cleaner = _sync_cleaner_products_local(read, store).records;

    // Each round overwrites all of these except `round`, so the counters at the end describe the
    // last iteration, not a sum or an average.
    int round = 0, requests = 0, products_requests = 0, connections = 0;
    SyncStats products_stats, cleaner_stats;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto guard = backend.fake.lock();
            auto& list = backend.fake.catalog(testing::FAKE_SHOP).products;
            // Round 0 touches products 0, 100, ... 49,900 and round 1 touches 1, 101, ... 49,901:
            // 500 different products each time, stamped with a number that grows by round.
            for (std::size_t i = static_cast<std::size_t>(round); i < list.size(); i += 100) {
                list[i].get_object()["updatedAt"] = testing::later_stamp(round + 1);
            }
        }
        ++round;
        // Drops the requests logged by the full synchronisations or the previous round, so the
        // counts below cover this round alone.
        backend.fake.clear_log();
        state.ResumeTiming();
        // One run object is handed to both synchronisations and starts from the records the
        // previous ones returned; a new one is built each round, inside the measured time.
        SyncRun run;
        run.loaded = {{"products", products}, {"cleaner_products", cleaner}};
        SyncResult p = _sync_products_local(read, store, {}, {}, &run);
        state.PauseTiming();
        // Taken between the two synchronisations. The later count includes these requests, so the
        // cleaner's share is the difference of the two.
        products_requests = backend.fake.count(READ_PATH);
        state.ResumeTiming();
        SyncResult c = _sync_cleaner_products_local(read, store, {}, {}, &run);
        state.PauseTiming();
        // The next round must start from what this one returned; with the old lists it would hand
        // over records that no longer match the store.
        products = std::move(p.records);
        cleaner = std::move(c.records);
        products_stats = p.stats;
        cleaner_stats = c.stats;
        requests = backend.fake.count(READ_PATH);
        connections = backend.fake.connections();
        // `run`, `p` and `c` are destroyed after timing resumes, so their destructors count in the
        // measured time.
        state.ResumeTiming();
    }
    // 50,000 / 100 = 500 changes are expected of each kind; only the last round's figures are
    // checked.
    if (products_stats.changed != LARGE_CATALOG / 100 || cleaner_stats.changed != LARGE_CATALOG / 100) {
        state.SkipWithError("unexpected number of changed products");
    }
    state.counters["changed"] = static_cast<double>(products_stats.changed);
    state.counters["total"] = static_cast<double>(products_stats.total);
    state.counters["requests"] = requests;
    state.counters["requests_of_products"] = products_requests;  // the index pages and the products' batches
    state.counters["connections"] = connections;
    state.counters["ca_certificates"] = certificates_in(transport.ca_file);
}
BENCHMARK(BM_IncrementalSyncOfProductsAndCleanerOnePercentChanged)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tessellor

BENCHMARK_MAIN();
