/*
 * Runs the catalogue sync functions end to end, from the client through a fake backend into a real
 * SQLite store, and checks records, statistics, progress texts and the exact reads sent. An empty
 * kind is read in full; a filled one reads an index of ids and versions, fetches details for new,
 * changed or incomplete records, and writes the outcome together with the sync state. Media is the
 * exception and is read in full on each run. A SyncRun carries retry settings, loaded records and
 * the product index between calls. Tests change the fake's catalogue under its lock, then release
 * it before syncing.
 */
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/catalog/sqlite_db.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_catalog_reads.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tessellor {
namespace {

using testing::FakeCatalog;
using testing::GraphQLError;
using testing::ReadContext;

using SyncFn = SyncResult (*)(const ShopifyRead&, const LocalCatalogStore&, const SyncProgress&,
                              const SyncCheckpoint&, SyncRun*);

// Members are built in declaration order: the client needs the backend's transport and sign-in,
// and read wraps the client, so backend must stay above both. The constructor body runs last and
// fills the catalogue through the finished backend. Each test gets its own fixture, so handlers,
// faults and cost limits set in one test do not reach the next.
class CatalogSyncTest : public ::testing::Test {
protected:
    CatalogSyncTest() {
        // The progress tests compare whole Turkish sentences, so the language has to be set before
        // a sync produces a message.
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        auto guard = backend.fake.lock();
        // These sizes are the base for many expected numbers: 12 products with 2 images each give
        // 24 media items, and 5 collections fit on one page.
        testing::fill_generated_catalog(catalog(), {.products = 12, .variants = 2, .images = 2, .collections = 5});
    }

    FakeCatalog& catalog() { return backend.fake.catalog(testing::FAKE_SHOP); }
    // Returns a pointer into the fake's catalogue, so writing through it changes what the next
    // read serves. Look the product up again after adding or erasing products, because that can
    // move the records.
    json::object* product(int index) { return catalog().find_product(testing::product_gid(8800000000LL + index)); }

    // Operation names of the reads sent since the last clear, with their counts.
    std::map<std::string, int> reads_sent() const {
        // Counts requests by the operation name found in the query text. Refused and failed
        // attempts are in the log too, which is what lets the retry and cost tests count repeats.
        // Call clear_log() first to leave out earlier runs.
        std::map<std::string, int> out;
        for (const auto& r : backend.fake.requests_to("/functions/v1/shopify-graphql-read")) {
            ++out[testing::graphql_operation_name(json::get_string(r.json_body(), "query"))];
        }
        return out;
    }

    std::vector<std::string> fake_ids(const json::array& records) {
        std::vector<std::string> ids;
        for (const auto& r : records) ids.push_back(json::get_string(r.get_object(), "id"));
        // Sorted as text because the store loads records in the text order of their ids. The
        // ids_of helpers do not sort, so comparing the two checks the order as well as the
        // content.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<std::string> ids_of(const CatalogRecords& records) {
        std::vector<std::string> ids;
        for (const auto& r : records) ids.push_back(json::get_string(r, "id"));
        return ids;
    }
    static std::vector<std::string> ids_of(const RecordList& records) {
        std::vector<std::string> ids;
        for (const auto& r : records) ids.push_back(json::get_string(*r, "id"));
        return ids;
    }

    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
    SecureBackendShopifyClient client{testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(5000)),
                                      backend.sign_in()};
    ShopifyRead read = read_channel(client);
    LocalCatalogStore store{app_paths().LOCAL_CATALOG_DB_PATH, std::string(64, 'c')};
};

// One row per kind that has an incremental sync. The three operation names let a test tell a full
// read from an index read and a detail read.
struct KindCase {
    const char* kind;
    SyncFn sync;
    const char* full_operation;
    const char* index_operation;
    const char* detail_operation;  // the batched detail read
    bool is_collection;
};

// The three product kinds share one index operation but differ in their full and detail reads,
// since each caches its own fields. Media has no row because it has no incremental run.
const KindCase KIND_CASES[] = {
    {"products", _sync_products_local, "ManagerProductsCore", "ManagerProductSyncIndex", "ManagerProductCoreBatch",
     false},
    {"seo_products", _sync_seo_products_local, "ManagerSeoProducts", "ManagerProductSyncIndex",
     "ManagerSeoProductBatch", false},
    {"cleaner_products", _sync_cleaner_products_local, "ManagerCleanerProducts", "ManagerProductSyncIndex",
     "ManagerCleanerProductBatch", false},
    {"collections", _sync_collections_local, "ManagerCollections", "ManagerCollectionSyncIndex",
     "ManagerCollectionBatch", true},
};

TEST_F(CatalogSyncTest, FullThenIncrementalLeavesExactlyTheStoresRecordsInEachKind) {
    int round = 0;
    for (const auto& c : KIND_CASES) {
        SCOPED_TRACE(c.kind);
        // Gives each kind its own added record and time stamp. The product kinds work on the same
        // catalogue, so a repeated number would add an id that is already there: rounds 1 to 3 add
        // products 91, 92 and 93.
        ++round;
        backend.fake.clear_log();
        // Looks the list up on each call instead of keeping a reference, so sizes and ids are
        // those of the moment, before or after the edits below.
        auto records_of = [&]() -> json::array& { return c.is_collection ? catalog().collections : catalog().products; };
        const SyncResult full = c.sync(read, store, {}, {}, nullptr);
        EXPECT_EQ(full.stats.mode, "full");
        EXPECT_EQ(full.stats.new_count, static_cast<std::int64_t>(records_of().size()));
        // count() on a map says whether the operation was sent at all, not how often.
        EXPECT_EQ(reads_sent().count(c.full_operation), 1u);
        EXPECT_EQ(ids_of(store.load(c.kind)), fake_ids(records_of()));
        // After a full read the saved state has no "total" entry, while after an incremental run
        // it equals the whole of stats.to_json(), which includes the total.
        EXPECT_EQ(json::get_object(store.sync_state(c.kind), "extra"),
                  (json::object{{"mode", "full"}, {"new", full.stats.total}, {"changed", 0}, {"deleted", 0}}));

        // One record added, one changed, one deleted.
        std::string changed_id, added_id, deleted_id;
        {
            auto guard = backend.fake.lock();
            json::array& list = records_of();
            json::object added = c.is_collection ? testing::generated_collection(90 + round, 1)
                                                 : testing::generated_product(90 + round, 2, 2);
            added_id = json::get_string(added, "id");
            list.push_back(std::move(added));
            // Taken after push_back, which may move the array's elements. The erase below removes
            // index 2 and leaves this reference to index 1 valid.
            json::object& changed = list[1].get_object();
            changed["title"] = "Yeni başlık";
            changed["updatedAt"] = testing::later_stamp(round);
            changed_id = json::get_string(changed, "id");
            deleted_id = json::get_string(list[2].get_object(), "id");
            list.erase(list.begin() + 2);
        }
        backend.fake.clear_log();
        const SyncResult inc = c.sync(read, store, {}, {}, nullptr);
        EXPECT_EQ(inc.stats.mode, "incremental");
        EXPECT_EQ(inc.stats.new_count, 1);
        EXPECT_EQ(inc.stats.changed, 1);
        EXPECT_EQ(inc.stats.deleted, 1);
        // One added and one deleted cancel out, so the total stays at 12 for products and 5 for
        // collections.
        EXPECT_EQ(inc.stats.total, static_cast<std::int64_t>(records_of().size()));
        const auto sent = reads_sent();
        // at() throws when the operation was not sent, which also fails the test.
        EXPECT_EQ(sent.at(c.index_operation), 1);
        EXPECT_EQ(sent.at(c.detail_operation), 1);  // the new and the changed record in one read
        EXPECT_EQ(sent.count(c.full_operation), 0u);
        const CatalogRecords cached = store.load(c.kind);
        EXPECT_EQ(ids_of(cached), fake_ids(records_of()));
        // The returned list must match the cache in order too, so a caller can use it without
        // loading the kind again.
        EXPECT_EQ(ids_of(inc.records), ids_of(cached));
        for (const auto& r : cached) {
            if (json::get_string(r, "id") == changed_id) {
                EXPECT_EQ(json::get_string(r, "title"), "Yeni başlık");
            }
        }
        EXPECT_EQ(json::get_object(store.sync_state(c.kind), "extra"), inc.stats.to_json());
        EXPECT_EQ(json::get_int(store.sync_state(c.kind), "item_count"), inc.stats.total);
    }
}

TEST_F(CatalogSyncTest, FullReadsComeInShopifysIdOrderIncrementalOnesInTextOrder) {
    {
        auto guard = backend.fake.lock();
        // Listed with 10 before 9 so that the expected order cannot come from the catalogue's own
        // order. As numbers 9 comes first; as text "10" comes first, because '1' sorts before '9'.
        catalog().products = json::array{json::object{{"id", testing::product_gid(10)}, {"updatedAt", "a"}},
                                         json::object{{"id", testing::product_gid(9)}, {"updatedAt", "a"}}};
    }
    const auto full = _sync_products_local(read, store);
    EXPECT_EQ(ids_of(full.records), (std::vector<std::string>{testing::product_gid(9), testing::product_gid(10)}));
    {
        auto guard = backend.fake.lock();
        // The new stamp sorts before the old "a". It must still count as a change, so versions are
        // compared for being different, not for being later.
        catalog().find_product(testing::product_gid(9))->operator[]("updatedAt") = "0-older";  // back in time
    }
    const auto inc = _sync_products_local(read, store);
    EXPECT_EQ(inc.stats.changed, 1);
    EXPECT_EQ(ids_of(inc.records), (std::vector<std::string>{testing::product_gid(10), testing::product_gid(9)}));
    EXPECT_EQ(store.versions("products").at(testing::product_gid(9)), "0-older");
}

TEST_F(CatalogSyncTest, AnUnchangedCatalogCostsOnlyTheIndexAndAnEmptyIndexEmptiesTheKind) {
    _sync_collections_local(read, store);
    const std::string first_stamp = json::get_string(store.sync_state("collections"), "last_synced_at");
    backend.fake.clear_log();
    const auto again = _sync_collections_local(read, store);
    // Comparing the whole map proves that nothing else was sent, neither a detail read nor a
    // count.
    EXPECT_EQ(reads_sent(), (std::map<std::string, int>{{"ManagerCollectionSyncIndex", 1}}));
    EXPECT_EQ(again.stats.to_json(), (json::object{{"mode", "incremental"}, {"new", 0}, {"changed", 0},
                                                   {"deleted", 0}, {"total", 5}}));
    // Equal stamps are allowed because two quick runs can get the same one.
    EXPECT_GE(json::get_string(store.sync_state("collections"), "last_synced_at"), first_stamp);
    {
        auto guard = backend.fake.lock();
        catalog().collections.clear();
    }
    // An index that is valid but empty means that everything was deleted, so all 5 cached
    // collections go. A malformed index is an error instead and deletes nothing.
    const auto emptied = _sync_collections_local(read, store);
    EXPECT_EQ(emptied.stats.deleted, 5);
    EXPECT_EQ(emptied.stats.total, 0);
    EXPECT_TRUE(store.load("collections").empty());
    EXPECT_EQ(json::get_int(store.sync_state("collections"), "item_count"), 0);
    // Nothing cached now: the next run is a full read again.
    EXPECT_EQ(_sync_collections_local(read, store).stats.mode, "full");
}

// Each sync function has an overload with a bool that forces the full read. The pointer types
// SyncFn and Forced choose between the overloads when the table is filled.
TEST_F(CatalogSyncTest, AForcedFullReadReadsEveryRecordAgainAndReplacesTheKind) {
    using Forced = SyncResult (*)(const ShopifyRead&, const LocalCatalogStore&, const SyncProgress&, bool,
                                  const SyncCheckpoint&, SyncRun*);
    const struct {
        const char* kind;
        SyncFn plain;
        Forced forced;
        const char* full_operation;
    } cases[] = {{"collections", _sync_collections_local, _sync_collections_local, "ManagerCollections"},
                 {"seo_products", _sync_seo_products_local, _sync_seo_products_local, "ManagerSeoProducts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.plain(read, store, {}, {}, nullptr);
        // With the flag false and a filled cache this overload behaves like the plain one.
        const SyncResult not_forced = c.forced(read, store, {}, false, {}, nullptr);
        EXPECT_EQ(not_forced.stats.mode, "incremental");
        // A record that only the cache still holds: a full read drops it.
        store.upsert_many(c.kind, {json::object{{"id", "gid://shopify/Stale/1"}, {"updatedAt", "x"}}});
        backend.fake.clear_log();
        const SyncResult forced = c.forced(read, store, {}, true, {}, nullptr);
        EXPECT_EQ(forced.stats.mode, "full");
        EXPECT_EQ(reads_sent().count(c.full_operation), 1u);
        // The two kinds use different index operations. Adding both counts lets one check cover
        // either kind: a forced read asks for no index.
        EXPECT_EQ(reads_sent().count("ManagerProductSyncIndex") + reads_sent().count("ManagerCollectionSyncIndex"), 0u);
        // The stale id is in neither list, which shows that the full read replaced the kind
        // instead of adding to it.
        EXPECT_EQ(ids_of(store.load(c.kind)), ids_of(forced.records));
        EXPECT_EQ(forced.stats.total, static_cast<std::int64_t>(forced.records.size()));
    }
}

TEST_F(CatalogSyncTest, PagesFollowTheCursorsAtTheDocumentsPageSizes) {
    {
        auto guard = backend.fake.lock();
        testing::fill_generated_catalog(catalog(), {.products = 260, .variants = 1, .images = 1, .collections = 0});
    }
    std::vector<std::int64_t> firsts;
    // Wraps the normal read to note the page size of each request. The runs below pass no progress
    // callback, so the product count is not read and each noted value belongs to a page.
    ShopifyRead counting = [&](const std::string& doc, const json::object& vars) {
        firsts.push_back(json::get_int(vars, "first"));
        return read(doc, vars);
    };
    EXPECT_EQ(_sync_products_local(counting, store).records.size(), 260u);
    // 260 products at 100 a page take three reads. The last one still asks for 100 although 60 are
    // left.
    EXPECT_EQ(firsts, (std::vector<std::int64_t>{100, 100, 100}));
    firsts.clear();
    EXPECT_EQ(_sync_products_local(counting, store).records.size(), 260u);
    // The second run finds a filled cache and reads the index alone, at 250 a page: 250 and then
    // 10 records.
    EXPECT_EQ(firsts, (std::vector<std::int64_t>{250, 250}));
}

TEST_F(CatalogSyncTest, CleanerRecordsGetEveryVariantAndIncompleteOnesAreFetchedAgain) {
    {
        auto guard = backend.fake.lock();
        *product(0) = testing::generated_product(0, 101, 0);
        *product(1) = testing::generated_product(1, 100, 0);
    }
    std::vector<std::string> messages;
    const auto full = _sync_cleaner_products_local(
        read, store, [&](std::int64_t, std::int64_t, const std::string& m) { messages.push_back(m); });
    // Returns 0 for an id that is not cached, so a lost product fails the comparison instead of
    // passing unnoticed.
    auto variants_of = [&](const std::string& id) {
        for (const auto& r : store.load("cleaner_products")) {
            if (json::get_string(r, "id") == id) return nested_nodes(r, "variants").size();
        }
        return size_t{0};
    };
    // The two products sit on either side of the limit of 100 variants per record. The one with
    // 101 needs a follow-up read; the one with exactly 100 is already complete, so the expected
    // log holds a single variants read.
    EXPECT_EQ(variants_of(testing::product_gid(8800000000LL)), 101u);
    EXPECT_EQ(variants_of(testing::product_gid(8800000001LL)), 100u);
    EXPECT_EQ(reads_sent(), (std::map<std::string, int>{{"ManagerProductsCount", 1},
                                                        {"ManagerCleanerProducts", 1},
                                                        {"ManagerCleanerProductVariants", 1}}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Okunan ürünler: 12/12", "Çok varyantlı ürünler: 1/1",
                                                  "12 ürün temizleme analizi için kaydedildi"}));

    // A cached record without handle is fetched again without counting as changed.
    CatalogRecords cached = store.load("cleaner_products");
    // Index 3 is product 3, since the ids have equal length and text order matches number order.
    // Its updatedAt is kept, so the version still agrees with the index and only the absent field
    // can trigger the new read.
    cached[3].erase("handle");
    store.upsert_many("cleaner_products", {cached[3]});
    backend.fake.clear_log();
    const auto inc = _sync_cleaner_products_local(read, store);
    EXPECT_EQ(inc.stats.changed, 0);
    EXPECT_EQ(reads_sent().at("ManagerCleanerProductBatch"), 1);
    EXPECT_FALSE(json::get_string(store.load("cleaner_products")[3], "handle").empty());
}

TEST_F(CatalogSyncTest, MediaIsReadInFullWithVideosAndSharedImages) {
    {
        auto guard = backend.fake.lock();
        // Product 0 has a video first: its image beyond the video counts, so it is completed.
        auto& media = (*product(0))["media"].get_array();
        // Products 0 and 1 both end up with three media, but those of product 1 are all images.
        // Only product 0 has more media than image nodes, hence the single follow-up read and
        // "1/1".
        media.insert(media.begin(), json::object{{"id", "gid://shopify/Video/1"}, {"mediaContentType", "VIDEO"}});
        // Product 1 also lists product 2's first image.
        (*product(1))["media"].get_array().push_back((*product(2))["media"].get_array()[0]);
        // A changed ALT text reaches the media list through the image record.
        catalog().find_image(json::get_string((*product(3))["media"].get_array()[0].get_object(), "id"))
            ->operator[]("alt") = "Yeni ALT";
    }
    std::vector<std::string> messages;
    auto progress = [&](std::int64_t, std::int64_t, const std::string& m) { messages.push_back(m); };
    // The second round expects the same reads and the same "full" mode although the cache is
    // filled by then.
    for (int round = 0; round < 2; ++round) {
        backend.fake.clear_log();
        messages.clear();
        const auto result = _sync_media_local(read, store, progress);
        // The shared image is merged and not counted twice, so the total stays at 12 times 2.
        EXPECT_EQ(result.summary.to_json(), (json::object{{"mode", "full"}, {"total", 24}, {"products", 12}}));
        EXPECT_EQ(reads_sent(), (std::map<std::string, int>{{"ManagerProductsCount", 1},
                                                            {"ManagerMediaProducts", 1},
                                                            {"ManagerProductMedia", 1}}));
        EXPECT_EQ(messages, (std::vector<std::string>{"Okunan ürünler: 12/12", "Çok görselli ürünler: 1/1"}));
    }
    const auto items = store.load("media");
    ASSERT_EQ(items.size(), 24u);
    for (const auto& item : items) {
        // The shared image must name both products as owners. Each other image has exactly one.
        const auto owners = json::get_array(item, "product_ids").size();
        const bool shared = json::get_string(item, "id") ==
                            json::get_string((*product(2))["media"].get_array()[0].get_object(), "id");
        EXPECT_EQ(owners, shared ? 2u : 1u);
        if (json::get_string(item, "id") ==
            json::get_string((*product(3))["media"].get_array()[0].get_object(), "id")) {
            EXPECT_EQ(json::get_string(item, "alt"), "Yeni ALT");
        }
    }
    // The saved state leaves out the product count that the returned summary carries.
    EXPECT_EQ(json::get_object(store.sync_state("media"), "extra"), (json::object{{"mode", "full"}, {"total", 24}}));
}

TEST_F(CatalogSyncTest, SeoRecordsWithMoreMediaThanImagesAreCompleted) {
    {
        auto guard = backend.fake.lock();
        auto& media = (*product(4))["media"].get_array();
        // Product 4 now has three media and two images. That difference marks its record as
        // incomplete.
        media.insert(media.begin(), json::object{{"id", "gid://shopify/Video/9"}, {"mediaContentType", "VIDEO"}});
    }
    std::vector<std::string> messages;
    _sync_seo_products_local(read, store, [&](std::int64_t, std::int64_t, const std::string& m) { messages.push_back(m); });
    // The list ends with the image step: unlike the core and cleaner kinds, this one sends no
    // closing message about saved products.
    EXPECT_EQ(messages, (std::vector<std::string>{"Okunan ürünler: 12/12", "SEO görselleri: 1/1"}));
    for (const auto& r : store.load("seo_products")) {
        // The completed record holds its two images again, and the video adds none. The variants
        // check shows that completing the media left the other nested list intact.
        EXPECT_EQ(product_media_images(r).size(), 2u);
        EXPECT_EQ(nested_nodes(r, "variants").size(), 2u);
    }
}

TEST_F(CatalogSyncTest, AFullReadSaysHowFarItIsAfterEachPage) {
    {
        auto guard = backend.fake.lock();
        testing::fill_generated_catalog(catalog(), {.products = 230, .variants = 1, .images = 1, .collections = 0});
    }
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> calls;
    auto progress = [&](std::int64_t d, std::int64_t t, const std::string& m) { calls.emplace_back(d, t, m); };
    _sync_products_local(read, store, progress);
    // The first number is the running sum of records read, capped by the real content: 100, 200,
    // then 230 from a last page of 30. The final call comes after the write.
    EXPECT_EQ(calls, (decltype(calls){{100, 230, "Okunan ürünler: 100/230"},
                                      {200, 230, "Okunan ürünler: 200/230"},
                                      {230, 230, "Okunan ürünler: 230/230"},
                                      {230, 230, "230 ürün yerel veritabanına kaydedildi"}}));
    // Without the count (the read of it refused), pages are read without a report.
    store.clear_shop();
    calls.clear();
    // A refused count must not stop the sync, because it serves only the progress report. The
    // closing message still appears, as its number comes from the records read. Clearing the shop
    // beforehand is what makes this run a full read again.
    backend.fake.register_read("ManagerProductsCount", [](ReadContext&) -> json::value { throw GraphQLError("denied"); });
    EXPECT_EQ(_sync_products_local(read, store, progress).records.size(), 230u);
    EXPECT_EQ(calls, (decltype(calls){{230, 230, "230 ürün yerel veritabanına kaydedildi"}}));
}

TEST_F(CatalogSyncTest, ACancelDuringDetailReadsWritesNothing) {
    _sync_products_local(read, store);
    const json::object state_before = store.sync_state("products");
    const CatalogVersions versions_before = store.versions("products");
    {
        auto guard = backend.fake.lock();
        for (int i : {1, 5, 7}) (*product(i))["updatedAt"] = testing::later_stamp(i);
    }
    int checkpoints = 0;
    auto cancel_at_the_detail_read = [&] {
        // Throws on the second call, when the index has been compared but the details have not
        // arrived. This is the point where a run that wrote early would leave traces.
        if (++checkpoints == 2) throw OperationCancelled();  // index page, then the batched detail read
    };
    EXPECT_THROW(_sync_products_local(read, store, {}, cancel_at_the_detail_read), OperationCancelled);
    EXPECT_EQ(store.versions("products"), versions_before);
    EXPECT_EQ(store.sync_state("products"), state_before);
    const auto next = _sync_products_local(read, store);
    // All three changes are found again because the cancelled run stored no new versions. Had it
    // saved them, the next run would take the old records for current ones.
    EXPECT_EQ(next.stats.changed, 3);
}

TEST_F(CatalogSyncTest, AnIncrementalSyncWritesItsRecordsDeletionsAndStateTogetherOrNotAtAll) {
    _sync_products_local(read, store);
    const json::object state_before = store.sync_state("products");
    const CatalogVersions versions_before = store.versions("products");
    {
        auto guard = backend.fake.lock();
        (*product(5))["updatedAt"] = testing::later_stamp(5);
        // The run has to write one changed record and one deletion, so a partial write of either
        // kind would show in the versions.
        catalog().products.erase(catalog().products.begin() + 3);
    }
    {
        // The sync state can no longer be written (a full disk, a kill):
        // nothing of the run may stay, or a deleted product would remain
        // cached under the previous sync state.
        sqlite::Connection db(app_paths().LOCAL_CATALOG_DB_PATH, 1000);
        // Fires when the state row from the first run is updated, and the abort makes that
        // statement fail. The connection is closed at the end of its block, before the sync opens
        // its own write.
        db.exec("CREATE TRIGGER refuse_state BEFORE UPDATE ON sync_state BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_THROW(_sync_products_local(read, store), std::exception);
    // The versions cover both parts: product 3 must still be listed, and product 5 must still have
    // its old stamp.
    EXPECT_EQ(store.versions("products"), versions_before);
    EXPECT_EQ(store.sync_state("products"), state_before);
    {
        // The trigger is part of the database and outlives the connection that made it, so it has
        // to be dropped for the next run to succeed.
        sqlite::Connection db(app_paths().LOCAL_CATALOG_DB_PATH, 1000);
        db.exec("DROP TRIGGER refuse_state");
    }
    const SyncResult next = _sync_products_local(read, store);
    EXPECT_EQ(next.stats.changed, 1);
    EXPECT_EQ(next.stats.deleted, 1);
    EXPECT_EQ(store.versions("products").size(), 11u);
}

TEST_F(CatalogSyncTest, ProgressReportsDetailReadsAndTheFinalCount) {
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> calls;
    auto progress = [&](std::int64_t d, std::int64_t t, const std::string& m) { calls.emplace_back(d, t, m); };
    _sync_products_local(read, store, progress);
    // A full run reports pages and then the saved total. The incremental run further down reports
    // its detail reads and nothing after them.
    EXPECT_EQ(calls, (decltype(calls){{12, 12, "Okunan ürünler: 12/12"}, {12, 12, "12 ürün yerel veritabanına kaydedildi"}}));
    {
        auto guard = backend.fake.lock();
        (*product(0))["updatedAt"] = testing::later_stamp(0);
        (*product(1))["updatedAt"] = testing::later_stamp(1);
    }
    calls.clear();
    _sync_products_local(read, store, progress);
    EXPECT_EQ(calls, (decltype(calls){{2, 2, "Değişen ürünler: 2/2"}}));
}

// Starts from a filled cache so that the sync takes the index path and there are versions to lose.
// Each faulty reply must raise an error that names the operation, and must leave those versions as
// they were.
TEST_F(CatalogSyncTest, BadPagingAndRepliesEndTheReadWithAnErrorAndNothingWritten) {
    _sync_products_local(read, store);
    const auto versions_before = store.versions("products");
    struct Case {
        const char* name;
        std::function<json::value(ReadContext&)> index;
        const char* expected_operation;
    } cases[] = {
        {"repeated cursor",
         [](ReadContext&) {
             // Both pages answer with the cursor "same". Following it again would ask for the same
             // page forever, so a cursor that repeats has to end the read.
             return json::value(json::object{
                 {"products", json::object{{"nodes", json::array{}},
                                           {"pageInfo", json::object{{"hasNextPage", true}, {"endCursor", "same"}}}}}});
         },
         "ManagerProductSyncIndex"},
        {"next page without cursor",
         [](ReadContext&) {
             // Without an end cursor the next request would start from the first page again.
             return json::value(json::object{
                 {"products", json::object{{"nodes", json::array{}}, {"pageInfo", json::object{{"hasNextPage", true}}}}}});
         },
         "ManagerProductSyncIndex"},
        {"root missing", [](ReadContext&) { return json::value(json::object{}); }, "ManagerProductSyncIndex"},
        {"nodes not a list",
         [](ReadContext&) { return json::value(json::object{{"products", json::object{{"nodes", 5}}}}); },
         "ManagerProductSyncIndex"},
        {"node not an object",
         [](ReadContext&) {
             return json::value(json::object{{"products", json::object{{"nodes", json::array{"x"}}}}});
         },
         "ManagerProductSyncIndex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.fake.register_read("ManagerProductSyncIndex", c.index);
        // Written as try and catch because the message has to be inspected. ADD_FAILURE covers the
        // case where no error comes.
        try {
            _sync_products_local(read, store);
            ADD_FAILURE() << "no error";
        } catch (const ShopifyError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected_operation), std::string::npos) << e.what();
        }
        EXPECT_EQ(store.versions("products"), versions_before);
    }
    // A detail reply whose record is not an object, or whose list does not
    // match the ids asked for, names the detail read.
    backend.fake.register_read("ManagerProductSyncIndex", [](ReadContext&) {
        // This index is well formed and names one id that is not cached, which forces a detail
        // read. It also leaves out all 12 cached products, so unchanged versions show that their
        // deletion was not written ahead of the failing read.
        return json::value(json::object{
            {"products", json::object{{"nodes", json::array{json::object{{"id", "gid://shopify/Product/1"}}}}}}});
    });
    // Three bad answers to a request for one id: an entry of the wrong type, a list that is too
    // short, and no list. A null entry in a list of the right length is different: it means the
    // record is gone, as the next test shows.
    for (const json::value& nodes : {json::value(json::array{"broken"}), json::value(json::array{}), json::value(nullptr)}) {
        backend.fake.register_read("ManagerProductCoreBatch",
                                   [nodes](ReadContext&) { return json::value(json::object{{"nodes", nodes}}); });
        try {
            _sync_products_local(read, store);
            ADD_FAILURE() << "no error";
        } catch (const ShopifyError& e) {
            EXPECT_NE(std::string(e.what()).find("ManagerProductCoreBatch"), std::string::npos) << e.what();
        }
        EXPECT_EQ(store.versions("products"), versions_before);
    }
}

TEST_F(CatalogSyncTest, ARecordGoneBeforeItsDetailReadIsNotStored) {
    _sync_products_local(read, store);
    backend.fake.register_read("ManagerProductCoreBatch", [](ReadContext& ctx) {
        // One null for each id asked for. The length has to match, or the reply would be refused
        // as malformed.
        json::array gone(json::get_array(ctx.variables, "ids").size(), nullptr);
        return json::value(json::object{{"nodes", std::move(gone)}});
    });
    {
        auto guard = backend.fake.lock();
        catalog().products.push_back(testing::generated_product(50, 1, 1));
        (*product(0))["updatedAt"] = testing::later_stamp(0);
        (*product(0))["title"] = "Değişti";
    }
    const auto inc = _sync_products_local(read, store);
    // The statistics count what the index showed, so the new product counts as 1 although its
    // record never arrived.
    EXPECT_EQ(inc.stats.new_count, 1);
    EXPECT_EQ(inc.stats.changed, 1);
    EXPECT_EQ(inc.stats.total, 12);  // the new one is not stored; the changed one keeps its old record
    // Position 0 is product 0, which has the lowest id. Its cached record stays in place when the
    // detail read returns null.
    EXPECT_NE(json::get_string(*inc.records[0], "title"), "Değişti");
}

TEST_F(CatalogSyncTest, ThrottledReadsWaitAndTheSyncCompletes) {
    std::vector<double> waits;
    // Replaces the real sleep, so the waits are only recorded and the test does not slow down. Two
    // throttled replies give two recorded waits before the third attempt passes.
    client.set_sleep_function([&](double s) { waits.push_back(s); });
    backend.fake.throttle_reads(2, testing::fake_cost(500, 100, 100));
    const auto result = _sync_collections_local(read, store);
    EXPECT_EQ(result.stats.total, 5);
    EXPECT_EQ(waits.size(), 2u);
}

TEST_F(CatalogSyncTest, AReadThatFailsForAPassingReasonIsRepeatedAfterAGrowingWait) {
    SyncRun run;
    // Shortens the first wait so that the repeated reads below finish quickly. The same run is
    // used for all cases.
    run.retry.first_wait = std::chrono::milliseconds(20);
    const auto fault = [&](int times, int status, bool drop) {
        testing::FaultRule rule;
        rule.path = "/functions/v1/shopify-graphql-read";
        // Limits the fault to the full collections read, so other operations are answered normally
        // and the counts below depend on this read alone.
        rule.operation = "ManagerCollections";
        rule.times = times;
        rule.status = status;
        rule.body = R"({"error": "upstream", "message": "Shopify is unavailable"})";
        rule.drop = drop;
        backend.fake.add_fault(rule);
    };
    struct Case {
        const char* name;
        int times, status;
        bool drop, completes;
        int reads;  // of the full collections read (one page)
    };
    // A read is tried at most four times: once and then three repeats. Three failures therefore
    // still pass on the fourth try, while four failures use up the attempts. A dropped connection
    // counts like a 5xx status, but a 400 ends the read at once.
    const Case cases[] = {
        {"one 503", 1, 503, false, true, 2},
        {"a dropped connection twice", 2, 0, true, true, 3},
        {"three 502s: the last repeat passes", 3, 502, false, true, 4},
        {"four 500s: the read fails", 4, 500, false, false, 4},
        {"a 400 is not repeated", 1, 400, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the cache so that each case does a full read, the only one that the fault
        // applies to.
        store.clear_shop();
        backend.fake.clear_faults();
        backend.fake.clear_log();
        fault(c.times, c.status, c.drop);
        if (c.completes) {
            EXPECT_EQ(_sync_collections_local(read, store, {}, {}, &run).stats.total, 5);
        } else {
            EXPECT_THROW(_sync_collections_local(read, store, {}, {}, &run), ShopifyError);
            // A read that fails for good leaves the kind empty.
            EXPECT_TRUE(store.versions("collections").empty());
        }
        EXPECT_EQ(reads_sent()["ManagerCollections"], c.reads);
    }

    // The wait between repeats passes the checkpoint: a cancel ends it.
    backend.fake.clear_faults();
    store.clear_shop();
    fault(1, 503, false);
    // With a first wait of 60 seconds, the test can end within the five-second bound only if the
    // wait itself calls the checkpoint. A plain sleep would hold the cancel back for the whole
    // minute.
    run.retry.first_wait = std::chrono::milliseconds(60000);
    int checks = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(_sync_collections_local(read, store, {}, [&] { if (++checks == 3) throw OperationCancelled(); }, &run),
                 OperationCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(store.versions("collections").empty());
}

TEST_F(CatalogSyncTest, PagesOverTheCostLimitAreReadAgainAtHalfTheSize) {
    // Shopify prices each cleaner product at 109 points (100 variants asked
    // for): 80 a page is refused, then 40, 20 and 10; 5 a page passes.
    backend.fake.set_query_cost_limit(1000);
    const SyncResult result = _sync_cleaner_products_local(read, store);
    EXPECT_EQ(result.records.size(), 12u);
    std::vector<std::int64_t> firsts;
    for (const auto& r : backend.fake.requests_to("/functions/v1/shopify-graphql-read")) {
        firsts.push_back(json::get_int(json::get_object(r.json_body(), "variables"), "first"));
    }
    // At 109 points each, 10 products cost 1,090 and are refused, while 5 cost 545 and pass. The
    // reduced size is kept for the later pages, so 12 products take 5, 5 and 2 records, each asked
    // for with 5.
    EXPECT_EQ(firsts, (std::vector<std::int64_t>{80, 40, 20, 10, 5, 5, 5}));

    // A store that prices connections three times higher: 100 core
    // products a page cost 1,202 points, 50 pass.
    backend.fake.clear_log();
    backend.fake.set_query_cost_limit(1000, 3);
    EXPECT_EQ(_sync_products_local(read, store).records.size(), 12u);
    // The refused read of 100 and the accepted one of 50, which already holds all 12 products.
    EXPECT_EQ(reads_sent()["ManagerProductsCore"], 2);

    // When even one record is over the limit, the read fails and nothing is stored.
    backend.fake.set_query_cost_limit(100);
    store.clear_shop();
    try {
        _sync_cleaner_products_local(read, store);
        ADD_FAILURE() << "no error";
    } catch (const ShopifyError& e) {
        EXPECT_EQ(e.kind(), ShopifyError::Kind::cost_limit);
        EXPECT_NE(std::string(e.what()).find("exceeds the single query max cost limit"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(store.versions("cleaner_products").empty());
}

TEST_F(CatalogSyncTest, ChangedRecordsAreReadInBatchesThatStayUnderTheCostLimit) {
    {
        auto guard = backend.fake.lock();
        testing::fill_generated_catalog(catalog(), {.products = 30, .variants = 2, .images = 1, .collections = 0});
    }
    // Both kinds are filled before the cost limit is set, so the syncs that follow are incremental
    // and send detail batches.
    _sync_cleaner_products_local(read, store);
    _sync_products_local(read, store);
    // The lock is held only inside this helper and is released before the sync that follows. Each
    // call needs a new round number, or the stamps would match those already cached.
    const auto touch_all = [&](int round) {
        auto guard = backend.fake.lock();
        for (auto& p : catalog().products) p.get_object()["updatedAt"] = testing::later_stamp(round);
    };
    const auto batches_sent = [&](const char* operation) {
        std::vector<std::size_t> sizes;
        for (const auto& r : backend.fake.requests_to("/functions/v1/shopify-graphql-read")) {
            const json::object body = r.json_body();
            // Skips index reads, which carry no ids and would otherwise appear as batches of size
            // 0.
            if (testing::graphql_operation_name(json::get_string(body, "query")) != operation) continue;
            sizes.push_back(json::get_array(json::get_object(body, "variables"), "ids").size());
        }
        return sizes;
    };
    backend.fake.set_query_cost_limit(1000);
    touch_all(1);
    backend.fake.clear_log();
    // A cleaner product costs 109 points (its 100 variants): 9 a batch.
    EXPECT_EQ(_sync_cleaner_products_local(read, store).stats.changed, 30);
    // 9 records cost 981 points and fit under 1,000, while 10 would cost 1,090. The batch size is
    // worked out before sending, so no refused read appears in the list; 30 records split into
    // three nines and a three.
    EXPECT_EQ(batches_sent("ManagerCleanerProductBatch"), (std::vector<std::size_t>{9, 9, 9, 3}));
    // A core product costs 5: all 30 in one.
    backend.fake.clear_log();
    EXPECT_EQ(_sync_products_local(read, store).stats.changed, 30);
    EXPECT_EQ(batches_sent("ManagerProductCoreBatch"), (std::vector<std::size_t>{30}));

    // A store that prices connections twice as high refuses 9; halves pass.
    backend.fake.set_query_cost_limit(1000, 2);
    touch_all(2);
    backend.fake.clear_log();
    const SyncResult priced = _sync_cleaner_products_local(read, store);
    EXPECT_EQ(priced.stats.changed, 30);
    // The first 9 is the refused batch. Half of 9 is 4 in whole numbers, and that size is kept:
    // seven batches of 4 and one of 2 cover all 30 records, the refused ones included.
    EXPECT_EQ(batches_sent("ManagerCleanerProductBatch"), (std::vector<std::size_t>{9, 4, 4, 4, 4, 4, 4, 4, 2}));
    // Splitting a batch must neither lose nor repeat a record, nor disturb the order of the
    // result.
    EXPECT_EQ(ids_of(priced.records), ids_of(store.load("cleaner_products")));
}

TEST_F(CatalogSyncTest, ARunMergesIntoTheRecordsItWasGivenAndReadsTheProductIndexOnce) {
    const SyncResult first = _sync_products_local(read, store);
    _sync_cleaner_products_local(read, store);
    {
        auto guard = backend.fake.lock();
        (*product(4))["updatedAt"] = testing::later_stamp(4);
        (*product(4))["title"] = "Yeni";
        catalog().products.erase(catalog().products.begin() + 7);
        catalog().products.push_back(testing::generated_product(60, 1, 1));
    }
    backend.fake.clear_log();
    SyncRun run;
    // Hands over the records of the first run, which still match the cache, so the sync can merge
    // into them instead of loading the kind from the database.
    run.loaded["products"] = first.records;
    const SyncResult products = _sync_products_local(read, store, {}, {}, &run);
    const SyncResult cleaner = _sync_cleaner_products_local(read, store, {}, {}, &run);
    // The second sync takes the index from the run, yet compares it with the versions of its own
    // kind. That is why the cleaner products still show one change and one deletion.
    EXPECT_EQ(reads_sent().at("ManagerProductSyncIndex"), 1);
    EXPECT_EQ(cleaner.stats.changed, 1);
    EXPECT_EQ(cleaner.stats.deleted, 1);

    // The merge gives what the cache now holds, in the text order of the ids ...
    EXPECT_EQ(ids_of(products.records), ids_of(store.load("products")));
    EXPECT_EQ(products.stats.total, 12);
    // ... and keeps the unchanged records as they were: nothing read back.
    const auto same = [](const RecordList& list, const std::string& id) {
        for (const auto& r : list) {
            if (json::get_string(*r, "id") == id) return r.get();
        }
        return static_cast<const json::object*>(nullptr);
    };
    const std::string unchanged = testing::product_gid(8800000002LL);
    EXPECT_EQ(same(products.records, unchanged), same(first.records, unchanged));
    // Needed because two null pointers would be equal too, and the check above would pass with the
    // product absent from both lists.
    EXPECT_NE(same(products.records, unchanged), nullptr);
    EXPECT_EQ(json::get_string(*same(products.records, testing::product_gid(8800000004LL)), "title"), "Yeni");

    // Records that are not the cached ones (an older list) are not merged into.
    {
        auto guard = backend.fake.lock();
        (*product(5))["updatedAt"] = testing::later_stamp(9);
    }
    SyncRun stale;
    // These records date from before the previous sync: they still hold the deleted product and
    // lack the added one. Merging into them would bring that state back, so the result has to
    // agree with the store instead.
    stale.loaded["products"] = first.records;
    const SyncResult again = _sync_products_local(read, store, {}, {}, &stale);
    EXPECT_EQ(ids_of(again.records), ids_of(store.load("products")));
    // Changes are counted against the cached versions, so the age of the list handed in does not
    // raise the number.
    EXPECT_EQ(again.stats.changed, 1);
}

TEST_F(CatalogSyncTest, AgainstShopifysLimitsEveryKindSyncsWithoutAThrottledRead) {
    // A small bucket that refills fast, and the single-query limit: the
    // reads wait for their points and the dear pages shrink.
    backend.fake.set_query_cost_limit(1000);
    // The bucket holds only a little more than one query at the limit of 1,000, so reads sent back
    // to back would soon drain it.
    backend.fake.set_throttle_bucket(1100, 20000);
    for (int round = 0; round < 2; ++round) {
        {
            auto guard = backend.fake.lock();
            // The stamps differ between rounds: 2 and 6, then 12 and 16. Round 0 reads everything
            // in full, and round 1 finds these two products changed.
            for (int i : {2, 6}) (*product(i))["updatedAt"] = testing::later_stamp(round * 10 + i);
        }
        // A new run for each round, because a run keeps the product index it has read and would
        // hide the changes of the second round.
        SyncRun run;
        EXPECT_EQ(_sync_products_local(read, store, {}, {}, &run).stats.total, 12);
        EXPECT_EQ(_sync_cleaner_products_local(read, store, {}, {}, &run).stats.total, 12);
        EXPECT_EQ(_sync_seo_products_local(read, store, {}, {}, &run).stats.total, 12);
        EXPECT_EQ(_sync_collections_local(read, store, {}, {}, &run).stats.total, 5);
        EXPECT_EQ(_sync_media_local(read, store, {}, {}, &run).summary.total, 24);
    }
    // Totals alone would also be right if throttled reads were simply repeated. Zero throttled
    // replies shows that the reads waited for enough points before they were sent.
    EXPECT_EQ(backend.fake.throttled_replies(), 0);
}

// Tests the fake itself, not the sync: tests that rely on a date filter mean something only if the
// fake applies it.
TEST_F(CatalogSyncTest, TheFakeFiltersListsByUpdatedAt) {
    {
        auto guard = backend.fake.lock();
        (*product(3))["updatedAt"] = "2027-01-01T00:00:00Z";
        (*product(5))["updatedAt"] = "2027-02-01T00:00:00Z";
    }
    // The operation name belongs to this test, so it is tied to the fake's general catalogue
    // answer, which reads the query and its variables.
    backend.fake.register_read("ManagerChangedProducts", testing::answer_catalog_read);
    const json::object data = client.query(R"gql(query ManagerChangedProducts($since: String) {
  products(first: 50, query: $since) { nodes { id } }
})gql", json::object{{"since", "updated_at:>'2026-12-31T00:00:00Z'"}});
    const auto& nodes = json::get_array(json::get_object(data, "products"), "nodes");
    // The page allows 50, so the two results come from the filter and not from the page size.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(json::get_string(nodes[0].get_object(), "id"), testing::product_gid(8800000003LL));
}

}  // namespace
}  // namespace tessellor
