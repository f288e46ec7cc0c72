// The SEO data sync against the fake service over TLS: the SEO products and
// collections installed whole, the activity row, progress and audit line;
// a cancel and a failure that leave the window's lists as they were.
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/seo/seo_center.h"
#include "desktop/seo/seo_entity_list.h"
#include "desktop/shell/audit.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/seo_test_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace tessellor {
namespace {

// Registered from a static initializer because googletest needs its environments added before the
// run starts. The framework takes ownership of the pointer, so nothing here deletes it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// The cancel test's hook compares request paths with this before it parses a body, so requests to
// other paths pass through untouched.
constexpr const char* READ_PATH = "/functions/v1/shopify-graphql-read";

// The fixture owns the fake backend, while the app is a local of each test and so is destroyed
// before the backend it talks to. Connecting is a separate step, which lets the last test run with
// no store.
class SeoSyncTest : public ::testing::Test {
protected:
    // The fake's lock is held while its catalog is written. The sizes are the source of the
    // expected numbers below: 9 products with 2 images each make 18 image rows, and 9 products
    // plus 4 collections make the audit count of 13.
    SeoSyncTest() {
        auto guard = backend.fake.lock();
        testing::fill_generated_catalog(backend.fake.catalog(testing::FAKE_SHOP),
                                        {.products = 9, .variants = 2, .images = 2, .collections = 4});
    }

    // Puts the account, shop and client straight into the app, with no sign-in step. It has to run
    // before a sync is started, since the sync refuses to begin on an unconnected app.
    void connect(ManagerApp& app) {
        app._account_user_id.set(testing::FAKE_USER_ID);
        app._active_shop_id.set(testing::FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(
            testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(5000)), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
    }

    // Returns null when no row exists, so callers assert on it first. The lock covers the lookup
    // but not the use of the returned pointer, so the tests call this once the sync has ended.
    const ActivityRow* last_row(ManagerApp& app) {
        std::lock_guard guard(app.activity_lock);
        if (app.activity_rows.empty()) return nullptr;
        return app.activity_rows.find(app.activity_rows.ids().back());
    }

    // A sync counts as running for as long as its progress window exists.
    bool busy(ManagerApp& app) { return !app._busy_progress_win.isNull(); }

    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
};

// A stage starts at 10 and spans 65 points: 3 of 12 gives 10 + 16.25, cut to 26, and 12 of 12
// gives 75. A total of zero stays at the start value instead of dividing by zero.
TEST(SeoSyncProgress, EachStageRunsFromTenToSeventyFivePercent) {
    EXPECT_EQ(sync_band_percent(10, 65, 3, 12), 26);
    EXPECT_EQ(sync_band_percent(10, 65, 12, 12), 75);
    EXPECT_EQ(sync_band_percent(10, 65, 0, 0), 10);
}

TEST_F(SeoSyncTest, SyncInstallsTheSeoProductsAndCollectionsAndRedrawsThePage) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    app._select_nav(4);  // the SEO centre is shown
    app.products = {testing::full_product()};
    // A made-up value, so that finding the cache empty afterwards proves the sync dropped it.
    app._dashboard_seo_count_cache = 99;
    QTest::mouseClick(app.seo_sync_btn, Qt::LeftButton);
    // Two waits are needed: the lists arrive with the sync, and the analysis is computed by a
    // refresh that may still be running then. The checks below dereference the analysis.
    ASSERT_TRUE(testing::pump_until([&] { return !app.seo_products.empty() && !busy(app); }, 20000));
    ASSERT_TRUE(testing::pump_until([&] { return app.seo_analysis && !app._seo_refresh_running; }, 20000));

    EXPECT_EQ(app.seo_products.size(), 9u);
    EXPECT_EQ(app.collections.size(), 4u);
    EXPECT_EQ(app.collection_by_id.size(), 4u);
    EXPECT_EQ(app.products.size(), 1u);  // the product centre's list is not this sync's
    EXPECT_FALSE(app._dashboard_seo_count_cache);
    EXPECT_EQ(app.seo_analysis->group(SeoEntityGroup::product).rows.size(), 9u);
    EXPECT_EQ(app.seo_analysis->group(SeoEntityGroup::collection).rows.size(), 4u);
    EXPECT_EQ(app.seo_analysis->group(SeoEntityGroup::image).rows.size(), 18u);  // the SEO products' images
    EXPECT_NE(app.seo_stats_vars[0].get(), "—");
    EXPECT_EQ(app.seo_entity_trees.at("product")->model->rowCount(), 9);  // the shown card's list
    EXPECT_TRUE(boxes.boxes().empty());

    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("TAMAMLANDI"));
    EXPECT_EQ(row->progress, "100%");
    EXPECT_NE(row->detail.find(" • "), std::string::npos);
    const auto audit = _read_audit(app);
    ASSERT_FALSE(audit.empty());
    EXPECT_EQ(audit.front().title, "SEO verisi");
    EXPECT_EQ(audit.front().kind, "Senkronizasyon");
    // 9 products plus 4 collections.
    EXPECT_EQ(audit.front().count, 13);
    EXPECT_EQ(audit.front().detail, row->detail);
    EXPECT_NE(app.seo_sync_var->get(), ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    // The page's lists go to the cache for the next start.
    EXPECT_EQ(_local_store_for_app(app)->load("seo_products").size(), 9u);
}

TEST_F(SeoSyncTest, ACancelDuringTheCollectionsKeepsTheListsAndWritesNoAuditLine) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    const RecordList kept_products = {testing::full_product()};
    const RecordList kept_collections = {testing::full_collection()};
    app.seo_products = kept_products;
    app.collections = kept_collections;
    // The hook sets this flag and the wait below reads it, possibly from different threads.
    std::atomic<bool> cancelled{false};
    // Cancels at the first collection request. The name is tested before the exchange, so product
    // requests leave the flag alone, and the exchange makes later collection requests return
    // without cancelling again.
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path != READ_PATH) return;
        const auto name = testing::graphql_operation_name(json::get_string(request.json_body(), "query"));
        if (name.find("Collection") == std::string::npos || cancelled.exchange(true)) return;
        if (auto control = app._busy_operation_control) control->request_cancel();
    });
    _load_seo_data_for_app(app);
    // Waiting for the flag as well shows that the collection stage was reached; a sync that ended
    // earlier would not satisfy it.
    ASSERT_TRUE(testing::pump_until([&] { return cancelled.load() && !busy(app); }, 20000));
    testing::pump();
    // The hook captures locals of this test by reference, so it is removed before they go out of
    // scope.
    backend.fake.set_request_hook({});

    EXPECT_EQ(app.seo_products, kept_products);
    EXPECT_EQ(app.collections, kept_collections);
    EXPECT_TRUE(_read_audit(app).empty());
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("İPTAL"));
    EXPECT_EQ(row->detail, ui_text("İşlem kullanıcı tarafından iptal edildi."));
    EXPECT_EQ(row->progress, "—");
    EXPECT_TRUE(boxes.boxes().empty());
    // The product stage had completed: the cache keeps what it stored.
    EXPECT_EQ(_local_store_for_app(app)->load("seo_products").size(), 9u);
}

TEST_F(SeoSyncTest, AFailureShowsItsBoxAndKeepsTheLists) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    const RecordList kept = {testing::full_product()};
    app.seo_products = kept;
    // The handler answers the product query with an error, whose text has to reach the user's
    // message box.
    backend.fake.register_read("ManagerSeoProducts", [](testing::ReadContext&) -> json::value {
        throw testing::GraphQLError("products unavailable");
    });
    _load_seo_data_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !boxes.boxes().empty(); }, 20000));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("SEO verileri senkronize edilemedi"));
    EXPECT_NE(boxes.boxes().back().message.find("products unavailable"), std::string::npos);
    // There is no further wait: the progress window must already be gone when the error box
    // appears.
    EXPECT_FALSE(busy(app));
    EXPECT_EQ(app.seo_products, kept);
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("HATA"));
    EXPECT_TRUE(_read_audit(app).empty());
}

// connect() is left out on purpose. The box is checked without pumping events, so the refusal has
// to come from the call itself, before any background work.
TEST_F(SeoSyncTest, WithoutAStoreTheSyncSaysSoAndStartsNothing) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    _load_seo_data_for_app(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Hata"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("connection.sign_in_first"));
    EXPECT_FALSE(busy(app));
}

}  // namespace
}  // namespace tessellor
