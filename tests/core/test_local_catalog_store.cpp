/*
 * Runs the local catalog cache against real SQLite files in a temporary directory, one fresh file
 * per test. Records go in through the store's upsert and replace calls and come back through its
 * load, version and sync state calls. Where a test needs to see or damage what is on disk, it
 * opens a second connection to the same file and works on the tables directly. Rows are expected
 * to stay apart by shop namespace and by kind, and readers to see committed states only. The later
 * tests add threads, large data and files the store must refuse.
 */
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/sqlite_db.h"
#include "catalog_core/base/background_release.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace tessellor {
namespace {

// Already in the form the store keeps: 64 lower-case characters without blanks. Two different
// values stand for two tenants sharing one file.
const std::string NS_A(64, 'a');
const std::string NS_B(64, 'b');

// The number is joined to the id as text, so ids sort as text as well: product("10") comes before
// product("9").
json::object product(const std::string& number, const std::string& updated = "2026-01-01T00:00:00Z",
                     const std::string& title = "Ürün") {
    return json::object{{"id", "gid://shopify/Product/" + number}, {"title", title}, {"updatedAt", updated}};
}

std::vector<std::string> ids_of(const CatalogRecords& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(json::get_string(r, "id"));
    return out;
}

std::string raw_payload(const std::filesystem::path& db_path, const std::string& id) {
    sqlite::Connection db(db_path, 1000);
    auto s = db.prepare("SELECT payload_json FROM catalog_cache WHERE entity_id = ?1");
    s.bind(1, id);
    return s.step() ? std::string(s.column_text(0)) : std::string("<none>");
}

class LocalCatalogStoreTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order. The two folders in between do not exist yet, which makes the store create them.
    std::filesystem::path db_path = dir.path() / "nested" / "data" / "catalog_cache.sqlite3";
};

TEST_F(LocalCatalogStoreTest, ConstructionCreatesTheSchemaAndRefusesBadArguments) {
    // The namespace is trimmed and lowered before use: two blanks, 64 times 'A' and one blank
    // become 64 times 'a'. Both spellings therefore reach the same rows.
    LocalCatalogStore store(db_path, "  " + std::string(64, 'A') + " ");
    EXPECT_EQ(store.shop(), std::string(64, 'a'));
    ASSERT_TRUE(std::filesystem::exists(db_path));
    // A connection of its own shows that the schema is in the file and not just in the store's
    // memory. The count of 3 stands for two tables and one index.
    sqlite::Connection db(db_path, 1000);
    EXPECT_EQ(db.scalar_int("PRAGMA user_version"), 1);
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM sqlite_master WHERE name IN "
                            "('catalog_cache', 'sync_state', 'idx_catalog_cache_shop_kind')"),
              3);
    LocalCatalogStore again(db_path, NS_A);  // harmless a second time
    // Blanks alone trim to an empty namespace, which is refused.
    EXPECT_THROW(LocalCatalogStore(db_path, "   "), std::invalid_argument);
    try {
        // An unknown kind throws instead of giving an empty list. FAIL() ends the test if the call
        // returns.
        store.load("orders");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unsupported cache kind: orders");
    }
}

TEST_F(LocalCatalogStoreTest, UpsertSkipsRecordsWithoutIdAndTheLastOfARepeatedIdWins) {
    LocalCatalogStore store(db_path, NS_A);
    // Four records leave one row: the second has no id, the third has only blanks for one, and the
    // fourth overwrites the first, so stamp "t2" replaces "t1".
    store.upsert_many("products", {product("1", "t1", "Eski"), json::object{{"title", "kimliksiz"}},
                                   json::object{{"id", "   "}}, product("1", "t2", "Yeni Ürün")});
    const auto loaded = store.load("products");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(json::get_string(loaded[0], "title"), "Yeni Ürün");
    EXPECT_EQ(store.versions("products").at("gid://shopify/Product/1"), "t2");
    // The payload is compact, keeps the member order and writes non-ASCII as is.
    EXPECT_EQ(raw_payload(db_path, "gid://shopify/Product/1"),
              R"({"id":"gid://shopify/Product/1","title":"Yeni Ürün","updatedAt":"t2"})");
    // A record without updatedAt is stored with an empty stamp.
    store.upsert_many("products", {json::object{{"id", "gid://shopify/Product/2"}}});
    EXPECT_EQ(store.versions("products").at("gid://shopify/Product/2"), "");
}

TEST_F(LocalCatalogStoreTest, LoadOrdersByIdTextAndSkipsDamagedPayloads) {
    LocalCatalogStore store(db_path, NS_A);
    store.upsert_many("collections", {product("9"), product("10"), product("11")});
    {
        // The inner block closes this connection before the store reads again. The new payload
        // breaks off in the middle, so it does not parse.
        sqlite::Connection db(db_path, 1000);
        db.exec("UPDATE catalog_cache SET payload_json = '{\"id\": ' WHERE entity_id LIKE '%/11'");
    }
    // Text order, not number order: '1' is less than '9', so 10 comes before 9. The damaged 11 is
    // left out without an error.
    EXPECT_EQ(ids_of(store.load("collections")),
              (std::vector<std::string>{"gid://shopify/Product/10", "gid://shopify/Product/9"}));
    EXPECT_EQ(store.versions("collections").size(), 3u);  // the damaged row still counts here
    sqlite::Connection db(db_path, 1000);
    // This payload is valid JSON but an array. A record has to be an object, so this row is
    // dropped too and only 9 is left.
    db.exec("UPDATE catalog_cache SET payload_json = '[1, 2]' WHERE entity_id LIKE '%/10'");
    EXPECT_EQ(ids_of(store.load("collections")), (std::vector<std::string>{"gid://shopify/Product/9"}));
}

TEST_F(LocalCatalogStoreTest, ReplaceAllCountsEveryRecordAndStoresTheExtra) {
    LocalCatalogStore store(db_path, NS_A);
    EXPECT_TRUE(store.sync_state("media").empty());
    store.upsert_many("media", {product("1"), product("2")});
    const json::object extra{{"mode", "full"}, {"total", 2}, {"not", "ASCII ğüş"}};
    // Products 1 and 2 go because the new list lacks them. The record without an id gets no row
    // but is still counted, so item_count is 2 while load gives one record.
    store.replace_all("media", {product("3"), json::object{{"alt", "no id"}}}, extra);
    EXPECT_EQ(ids_of(store.load("media")), (std::vector<std::string>{"gid://shopify/Product/3"}));
    const json::object state = store.sync_state("media");
    EXPECT_EQ(json::get_int(state, "item_count"), 2);
    EXPECT_EQ(json::get_object(state, "extra"), extra);
    // 19 characters of date and time down to the second plus 6 for "+00:00" make 25, so fractions
    // of a second would fail here.
    EXPECT_EQ(json::get_string(state, "last_synced_at").size(), 25u);
    EXPECT_TRUE(json::get_string(state, "last_synced_at").ends_with("+00:00"));
    {
        sqlite::Connection db(db_path, 1000);
        // An extra that cannot be parsed reads as an empty object; the sync state stays readable.
        db.exec("UPDATE sync_state SET extra_json = 'not json'");
    }
    EXPECT_TRUE(json::get_object(store.sync_state("media"), "extra").empty());
}

TEST_F(LocalCatalogStoreTest, DeletionsCountOnlyRowsThatWent) {
    LocalCatalogStore store(db_path, NS_A);
    store.upsert_many("products", {product("1"), product("2"), product("3")});
    const std::vector<std::string> all{"gid://shopify/Product/1", "gid://shopify/Product/2",
                                       "gid://shopify/Product/3"};
    // The list names the ids to keep. All three rows are on it, so nothing goes.
    EXPECT_EQ(store.delete_missing("products", all), 0);
    // Only 2 is kept, so rows 1 and 3 go and the result is 2. The empty id matches no row.
    EXPECT_EQ(store.delete_missing("products", {"gid://shopify/Product/2", ""}), 2);
    EXPECT_EQ(ids_of(store.load("products")), (std::vector<std::string>{"gid://shopify/Product/2"}));
    EXPECT_EQ(store.delete_ids("products", {"gid://shopify/Product/404", ""}), 0);
    EXPECT_EQ(store.delete_ids("products", {}), 0);
    store.upsert_many("products", {product("1")});
    // An empty keep list keeps nothing and removes the whole kind: the row for 2 and the one for 1
    // just added again. A caller whose fetch failed must not pass its empty result here.
    EXPECT_EQ(store.delete_missing("products", {}), 2);
    EXPECT_TRUE(store.load("products").empty());
}

TEST_F(LocalCatalogStoreTest, NamespacesAndKindsStayApart) {
    LocalCatalogStore a(db_path, NS_A);
    LocalCatalogStore b(db_path, NS_B);
    // The same product id is stored under three pairs of shop and kind. None may overwrite
    // another, so the id alone cannot identify a row.
    a.replace_all("products", {product("1")}, {{"mode", "full"}});
    a.upsert_many("seo_products", {product("1")});
    b.replace_all("products", {product("1"), product("2")});
    EXPECT_EQ(a.load("products").size(), 1u);
    EXPECT_EQ(a.delete_missing("seo_products", {}), 1);
    EXPECT_EQ(a.load("products").size(), 1u);  // another kind of the same tenant stays
    // Takes the rows and the sync state of this shop together; the other shop keeps both.
    a.clear_shop();
    EXPECT_TRUE(a.load("products").empty());
    EXPECT_TRUE(a.sync_state("products").empty());
    EXPECT_EQ(b.load("products").size(), 2u);
    EXPECT_EQ(json::get_int(b.sync_state("products"), "item_count"), 2);
}

TEST_F(LocalCatalogStoreTest, AReaderNeverSeesAKindHalfReplaced) {
    LocalCatalogStore store(db_path, NS_A);
    CatalogRecords first, second;
    // The two sets differ in size and share no id (0 to 299 against 1000 to 1199). A load that
    // caught a replacement half done would give a count other than 300 or 200, such as 0 or 500.
    for (int i = 0; i < 300; ++i) first.push_back(product(std::to_string(i)));
    for (int i = 0; i < 200; ++i) second.push_back(product(std::to_string(1000 + i)));
    // Must come before the reader starts, or its first load could rightly find 0 records and count
    // as odd.
    store.replace_all("products", first);
    std::atomic<bool> stop{false};
    std::atomic<int> odd_sizes{0}, reads{0};
    std::thread reader([&] {
        LocalCatalogStore own(db_path, NS_A);
        while (!stop) {
            const auto n = own.load("products").size();
            if (n != first.size() && n != second.size()) ++odd_sizes;
            ++reads;
        }
    });
    for (int round = 0; round < 30; ++round) store.replace_all("products", round % 2 ? first : second);
    while (reads < 5) std::this_thread::yield();
    // Set only after at least five loads have finished, so the test cannot pass without having
    // read. The join comes before the check and before the captured locals go away.
    stop = true;
    reader.join();
    EXPECT_EQ(odd_sizes.load(), 0);
}

TEST_F(LocalCatalogStoreTest, ALoadedRecordCanBeCopiedOnSeveralThreadsAtOnce) {
    LocalCatalogStore store(db_path, NS_A);
    json::object big = product("1");
    // Nested arrays make each copy allocate many small pieces, which puts the copying under load
    // on all four threads.
    for (int i = 0; i < 40; ++i) big["field" + std::to_string(i)] = json::array{"a", "b", i};
    store.upsert_many("products", {big});
    const auto shared = std::make_shared<const json::object>(store.load("products").at(0));
    // Loaded records live in the default heap, so a copy frees its memory
    // when it goes instead of growing a store shared with the original.
    EXPECT_EQ(shared->storage().get(), boost::json::storage_ptr().get());
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                json::object copy = *shared;
                // Changes the copy alone: a key is added with a text long enough to need its own
                // memory, then erased. Afterwards the copy must equal the original again.
                copy["thread"] = std::to_string(t) + std::string(64, 'x');
                copy.erase("thread");
                if (copy != big) ++mismatches;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(LocalCatalogStoreTest, AManyChunkKindLoadsInOrderAsSharedRecords) {
    LocalCatalogStore store(db_path, NS_A);
    // About 12 MB of rows: several chunks, parsed on several threads.
    CatalogRecords records;
    for (int i = 0; i < 3000; ++i) {
        json::object r = product(std::to_string(100000 + i));
        r["descriptionHtml"] = std::string(4000, static_cast<char>('a' + i % 26));
        r["tags"] = json::array{"etiket", i};
        records.push_back(std::move(r));
    }
    // Added last but smallest by id, so it must load first. All numbers have six digits, which
    // makes text order and number order the same.
    records.push_back(product("099999"));
    store.upsert_many("products", records);
    {
        sqlite::Connection db(db_path, 1000);
        // Two kinds of damage, valid JSON that is no object and text that does not parse. Each
        // costs just its own row, so 3001 records load as 2999 and the neighbours keep their
        // order.
        db.exec("UPDATE catalog_cache SET payload_json = '[1]' WHERE entity_id = 'gid://shopify/Product/100007'");
        db.exec("UPDATE catalog_cache SET payload_json = '{broken' WHERE entity_id = 'gid://shopify/Product/100008'");
    }
    const CatalogRecords plain = store.load("products");
    const RecordList shared = store.load_shared("products");
    ASSERT_EQ(plain.size(), records.size() - 2);
    ASSERT_EQ(shared.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(*shared[i], plain[i]) << i;
    EXPECT_EQ(json::get_string(*shared.front(), "id"), "gid://shopify/Product/099999");
    EXPECT_TRUE(std::is_sorted(shared.begin(), shared.end(), [](const RecordPtr& a, const RecordPtr& b) {
        return json::get_string(*a, "id") < json::get_string(*b, "id");
    }));

    // A record kept alone keeps its arena; the rest goes with the list.
    const RecordPtr kept = shared[10];
    const json::object expected = plain[10];
    { RecordList dropped = shared; }
    wait_for_background_release();
    EXPECT_EQ(*kept, expected);
}

TEST_F(LocalCatalogStoreTest, OpeningAndReadingNeverWaitForARunningWrite) {
    LocalCatalogStore(db_path, NS_A).upsert_many("products", {product("1")});
    sqlite::Connection writer(db_path, 1000);
    // Declared after its connection, so it is destroyed first. The delete below stays uncommitted
    // while the reader opens the file and loads.
    sqlite::WriteTransaction held(writer);
    writer.exec("DELETE FROM catalog_cache");
    LocalCatalogStore reader(db_path, NS_A);  // no schema write on a current file
    EXPECT_EQ(reader.load("products").size(), 1u);  // the last committed state
}

TEST_F(LocalCatalogStoreTest, AFileThatIsNotACurrentCacheIsReportedAndLeftAlone) {
    std::filesystem::create_directories(db_path.parent_path());
    // A SQLite file starts with a fixed header text, so 4096 times 'x' cannot be taken for a
    // database.
    const std::string garbage(4096, 'x');
    std::ofstream(db_path, std::ios::binary) << garbage;
    // The error text is translated, so the language is fixed before the Turkish beginning of the
    // message is compared.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    try {
        LocalCatalogStore store(db_path, NS_A);
        ADD_FAILURE() << "no error";
    } catch (const CatalogCacheError& e) {
        EXPECT_NE(std::string(e.what()).find(db_path.string()), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("Katalog önbelleği", 0), 0u) << e.what();
    }
    // Compares the whole file, so a refused open that had written even one byte would show.
    std::stringstream content;
    content << std::ifstream(db_path, std::ios::binary).rdbuf();
    EXPECT_EQ(content.str(), garbage);

    std::filesystem::remove(db_path);
    { LocalCatalogStore(db_path, NS_A).upsert_many("products", {product("1")}); }
    {
        sqlite::Connection db(db_path, 1000);
        // The store writes version 1, so 2 stands for a file with another schema. It must be
        // refused with its version and its row left as they were.
        db.exec("PRAGMA user_version = 2");
    }
    EXPECT_THROW(LocalCatalogStore(db_path, NS_A), CatalogCacheError);
    sqlite::Connection db(db_path, 1000);
    EXPECT_EQ(db.scalar_int("PRAGMA user_version"), 2);
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM catalog_cache"), 1);
}

}  // namespace
}  // namespace tessellor
