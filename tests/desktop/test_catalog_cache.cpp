// The cached-catalog snapshot: background load, freshness, install, failure
// and the emptying of a tenant's cache.
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tessellor {
namespace {

using testing::record;
using testing::verify_tenant;

// Follows catalog records from a tenant's local store to the lists, id maps, dashboard numbers and
// status line of the window. A test verifies a shop, fills that shop's store and starts a load; a
// worker reads the snapshot, and the window takes it over only when its event loop is pumped. The
// shop has to be verified before the store is filled, because the store is looked up for the shop
// verified at that moment. Other tests cover a snapshot that must not be shown, because a newer
// load, a sign-out or an emptied cache came in between.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

json::object product(const std::string& n, int score = 100) {
    return {{"id", "gid://shopify/Product/" + n}, {"title", "Ürün " + n}, {"test_score", score}};
}

// Fills the verified tenant's cache: products, one collection with its rule
// schema in the sync state, two images sharing one ALT text.
std::shared_ptr<LocalCatalogStore> fill_cache(ManagerApp& app, int products = 2) {
    auto store = _local_store_for_app(app);
    CatalogRecords list;
    // Product 1 alone gets 40 and the others 95, so however many are asked for, exactly one lies
    // below the limit of 80 used in the expected SEO count.
    for (int i = 1; i <= products; ++i) list.push_back(product(std::to_string(i), i == 1 ? 40 : 95));
    store->replace_all("products", list);
    json::object schema{{"TAG", json::object{{"ruleType", "TAG"}}}};
    store->replace_all("collections", {{{"id", "gid://shopify/Collection/1"}, {"title", "Yaz"}}},
                       {{"rule_schema", schema}});
    store->replace_all("media", {{{"id", "gid://shopify/MediaImage/1"}, {"alt", "aynı"}},
                                 {{"id", "gid://shopify/MediaImage/2"}, {"alt", "aynı"}}});
    store->replace_all("seo_products", {product("1")});
    store->replace_all("cleaner_products", {product("1")});
    // With the store in hand a test can still look into this tenant's cache after another shop was
    // verified, when _local_store_for_app would give a different one.
    return store;
}

TEST(CatalogCache, LoadInstallsEveryKindWithMapsSchemaCountAndStatus) {
    testing::TempDataDir data;
    testing::register_test_scorers();
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    verify_tenant(app, "alpha.myshopify.com");
    fill_cache(app);
    // Starting from an empty set shows that the five marks checked below come from installing the
    // snapshot and not from building the window.
    app._catalog_view_dirty.clear();
    _load_local_catalog_cache_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app.products.empty(); }));

    EXPECT_EQ(app.products.size(), 2u);
    EXPECT_EQ(app.product_by_id.at("gid://shopify/Product/2")->at("title").as_string(), "Ürün 2");
    EXPECT_EQ(app.collection_by_id.size(), 1u);
    EXPECT_EQ(app.media_by_id.size(), 2u);
    EXPECT_EQ(app.seo_products.size(), 1u);
    EXPECT_EQ(app.cleaner_by_id.size(), 1u);
    EXPECT_TRUE(app.rule_schema.contains("TAG"));
    // One product below 80 and both images (the same ALT text twice).
    EXPECT_EQ(app._dashboard_seo_count_cache, 3);
    EXPECT_EQ(app.activity_status_var.get(), "Yerel veri hazır • 2 ürün • 1 koleksiyon • 2 görsel");
    EXPECT_EQ(app._catalog_view_dirty, (std::set<int>{1, 2, 3, 6, 7}));
    // Slot 0 shows the one collection and slot 3 the SEO count of 3. Slots 1 and 2 both read 2,
    // for the two products and the two images.
    EXPECT_EQ(app.dashboard_metric_vars[0].get(), "1");
    EXPECT_EQ(app.dashboard_metric_vars[1].get(), "2");
    EXPECT_EQ(app.dashboard_metric_vars[2].get(), "2");
    EXPECT_EQ(app.dashboard_metric_vars[3].get(), "3");
}

// Both loads start before the event loop is pumped, so the first result can only be delivered once
// the shop has changed. The first shop holds 5 products and the second 3, so the final size tells
// whose snapshot was installed.
TEST(CatalogCache, OnlyTheNewestLoadOfTheCurrentTenantIsApplied) {
    testing::TempDataDir data;
    ManagerApp app;
    verify_tenant(app, "alpha.myshopify.com", "user-1", "shop-a");
    fill_cache(app, 5);
    _load_local_catalog_cache_for_app(app);
    verify_tenant(app, "beta.myshopify.com", "user-1", "shop-b");  // a change of shop overtakes the first load
    fill_cache(app, 3);
    _load_local_catalog_cache_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app.products.empty(); }));
    // The wait above ends at the first filled list; this pump lets a result still queued from the
    // other load run before the size is checked.
    testing::pump();
    EXPECT_EQ(app._cache_load_generation, 2);
    EXPECT_EQ(app.products.size(), 3u);

    // A sign-out while a snapshot is being read: nothing is filled from it.
    app.products.clear();
    _load_local_catalog_cache_for_app(app);
    testing::drop_tenant(app);
    // That nothing arrives cannot be waited for as a condition, so the worker gets 50 ms between
    // two pumps to deliver a result that must be ignored.
    testing::pump();
    QThread::msleep(50);
    testing::pump();
    EXPECT_TRUE(app.products.empty());
}

TEST(CatalogCache, UnusableCacheFileLeavesTheListsAndNotesTheError) {
    testing::TempDataDir data;
    ManagerApp app;
    verify_tenant(app, "alpha.myshopify.com");
    app.products = {record(product("9"))};
    std::filesystem::create_directories(app_paths().LOCAL_CATALOG_DB_PATH.parent_path());
    // These 4096 bytes are not a database, so the store cannot be opened. The stream is a
    // temporary: it is flushed and closed at the end of this statement, before the load reaches
    // the file.
    std::ofstream(app_paths().LOCAL_CATALOG_DB_PATH, std::ios::binary) << std::string(4096, 'x');
    _load_local_catalog_cache_for_app(app);
    testing::pump();
    // A result of 0 from rfind with start 0 means the status begins with this text; the error's
    // own words follow and are not fixed.
    EXPECT_EQ(app.activity_status_var.get().rfind(ui_text("Yerel katalog verisi açılamadı: "), 0), 0u)
        << app.activity_status_var.get();
    EXPECT_EQ(app.products.size(), 1u);
}

TEST(CatalogCache, EmptyCacheInstallsEmptyListsWithoutStatusOrCount) {
    testing::TempDataDir data;
    testing::register_test_scorers();
    ManagerApp app;
    verify_tenant(app, "alpha.myshopify.com");
    app.products = {record(product("9"))};
    const std::string status_before = app.activity_status_var.get();
    // Reading and applying are called directly here, so no worker or pumping is involved. An empty
    // snapshot still replaces the lists, which is why product 9 goes, while a missing snapshot
    // further down leaves it in place.
    _apply_local_catalog_cache_snapshot_for_app(app, _read_local_catalog_cache_snapshot_for_app(app));
    EXPECT_TRUE(app.products.empty());
    EXPECT_FALSE(app._dashboard_seo_count_cache.has_value());
    EXPECT_EQ(app.activity_status_var.get(), status_before);
    EXPECT_EQ(app.dashboard_metric_vars[3].get(), "—");
    EXPECT_TRUE(app.rule_schema.empty());
    // Without a tenant store there is no snapshot, and applying nothing changes nothing.
    testing::drop_tenant(app);
    app.products = {record(product("9"))};
    _apply_local_catalog_cache_snapshot_for_app(app, _read_local_catalog_cache_snapshot_for_app(app));
    EXPECT_EQ(app.products.size(), 1u);
}

TEST(CatalogCache, ClearingEmptiesOnlyThisTenantAfterConfirmation) {
    testing::TempDataDir data;
    ManagerApp app;
    testing::BoxRecorder boxes(MessageBoxAnswer::no);

    _clear_local_catalog_cache_for_app(app);  // no verified shop
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("connection.sign_in_first"));

    verify_tenant(app, "beta.myshopify.com", "user-1", "shop-b");
    // Both shops have rows in the same data folder, so a clear that reached too far would show in
    // the other shop's store.
    auto other = fill_cache(app);
    verify_tenant(app, "alpha.myshopify.com", "user-1", "shop-a");
    auto store = fill_cache(app);
    app.products = {record(product("1"))};
    // One default finding makes the list non-empty. After the clear, a null pointer and an empty
    // list are equally accepted.
    app.cleaner_findings = std::make_shared<const std::vector<CleanerFinding>>(1);
    _clear_local_catalog_cache_for_app(app);  // answered no
    EXPECT_EQ(store->load("products").size(), 2u);

    boxes.answer(MessageBoxAnswer::yes);
    _clear_local_catalog_cache_for_app(app);
    EXPECT_TRUE(store->load("products").empty());
    EXPECT_TRUE(store->sync_state("collections").empty());
    EXPECT_EQ(other->load("products").size(), 2u);
    EXPECT_TRUE(app.products.empty());
    EXPECT_TRUE(!app.cleaner_findings || app.cleaner_findings->empty());
    // The recorder keeps every box since the test began, including the sign-in notice, so the
    // closing message is read from the end.
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Yerel Veri"));
    EXPECT_EQ(boxes.boxes().back().message,
              ui_text("Yerel katalog önbelleği temizlendi. Sonraki senkronizasyon ilk senkronizasyon olarak çalışacak."));
}

// A snapshot read before the cache was emptied waits for the window thread
// while the user empties the cache; it is never shown after that.
TEST(CatalogCache, ASnapshotReadBeforeTheCacheWasEmptiedIsNeverShown) {
    testing::TempDataDir data;
    ManagerApp app;
    testing::BoxRecorder boxes(MessageBoxAnswer::yes);
    verify_tenant(app, "alpha.myshopify.com");
    fill_cache(app);
    _load_local_catalog_cache_for_app(app);
    // The window thread is not pumped: the worker reads the whole snapshot
    // and its result waits in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The shop is still the same one, so comparing tenants would not be enough to reject the
    // waiting snapshot; emptying the cache itself has to make it stale.
    _clear_local_catalog_cache_for_app(app);
    testing::pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    testing::pump();
    EXPECT_TRUE(app.products.empty());
    EXPECT_TRUE(app.collections.empty());
    EXPECT_TRUE(app.media_items.empty());
    EXPECT_TRUE(_local_store_for_app(app)->load("products").empty());
}

TEST(CatalogCache, TheDataLineSpeaksTheInterfaceLanguageAndGoesWhenTheStoreOrTheCacheChanges) {
    testing::TempDataDir data;
    testing::register_test_scorers();
    save_store_profile(json::object{{"language", "en"}});
    ManagerApp app;
    ASSERT_EQ(app.language_code, "en");
    testing::BoxRecorder boxes;
    const auto load = [&app] {
        // Rows of an earlier load would end the wait at once, so the list is emptied first and a
        // filled list then means this load arrived.
        app.products.clear();
        _load_local_catalog_cache_for_app(app);
        return testing::pump_until([&] { return !app.products.empty(); });
    };
    verify_tenant(app, "alpha.myshopify.com");
    fill_cache(app, 3);
    ASSERT_TRUE(load());
    EXPECT_EQ(app.activity_status_var.get(), "Local data ready • products: 3 • collections: 1 • images: 2");

    // Another store (or another account): the line of the previous one goes.
    app.activity_progress_var.set(100);
    _clear_active_shop_for_app(app);
    EXPECT_EQ(app.activity_status_var.get(), "Ready");
    EXPECT_EQ(app.activity_progress_var.get(), 0.0);

    // The cache emptied: no count of records that are gone stays.
    verify_tenant(app, "alpha.myshopify.com");
    // Signing the shop out did not delete its stored rows, so the same shop loads again without
    // another fill_cache.
    ASSERT_TRUE(load());
    _clear_local_catalog_cache_for_app(app);
    EXPECT_TRUE(app.products.empty());
    EXPECT_EQ(app.activity_status_var.get(), "Ready");
    // The interface language is not tied to this window, so it goes back to Turkish for tests that
    // run later in the same process.
    set_ui_language("tr");
}

}  // namespace
}  // namespace tessellor
