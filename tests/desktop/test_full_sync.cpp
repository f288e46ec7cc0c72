// The full synchronisation against the fake service over TLS, and the
// cached catalog after a restart on the same data folder.
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tessellor {
namespace {

// Runs the full synchronisation of a window against a fake service and checks the lists, the local
// store, the activity row and the message box when a run completes, is cancelled, loses its shop
// or fails. Each test on the fixture calls connect(), starts a run and pumps events until
// _settings_sync_running is false before it reads the results. Request hooks work while the test
// thread is pumping, so the two share their flags through atomics. Two tests without the fixture
// check the percent arithmetic and the parsing of rule conditions.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// GraphQL reads share this path, so the hooks below tell them apart by the operation name inside
// the query.
constexpr const char* READ_PATH = "/functions/v1/shopify-graphql-read";

class FullSyncTest : public ::testing::Test {
protected:
    FullSyncTest() {
        // Held to the end of the constructor, because the fake's catalog is also reached from the
        // thread that answers requests.
        auto guard = backend.fake.lock();
        // The sizes fix the numbers expected later: 12 products with 2 images each give 24 media
        // items, next to 5 collections.
        testing::fill_generated_catalog(backend.fake.catalog(testing::FAKE_SHOP),
                                        {.products = 12, .variants = 2, .images = 2, .collections = 5});
    }

    // Connects the window to the fake's shop as a completed activation would.
    void connect(ManagerApp& app) {
        // The ids, the client and the shop info have to describe the same fake shop. Setting them
        // directly skips the sign-in dialog and the activation, so a test starts with a connected
        // window and no requests of its own.
        app._account_user_id.set(testing::FAKE_USER_ID);
        app._active_shop_id.set(testing::FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(
            testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(5000)), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
    }

    // Gives the newest activity row, or null when there is none, since back() on an empty id list
    // would be undefined. The lock is released on return while the pointer still refers into the
    // window's rows, so call this after the run has ended and while the window is alive.
    const ActivityRow* last_row(ManagerApp& app) {
        std::lock_guard guard(app.activity_lock);
        if (app.activity_rows.empty()) return nullptr;
        return app.activity_rows.find(app.activity_rows.ids().back());
    }

    // Declared before the backend, so the data folder is created first and removed last. Windows
    // are locals of the test body and are gone before either member is destroyed.
    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
};

TEST(FullSyncBands, PercentOfAReport) {
    // A report maps to start + span * done / total, with the fraction cut off: 5 + 25 * 50 / 100
    // is 17.5 and gives 17, and 60 + 30 * 1 / 3 gives 70. A total of zero must not divide: 0 of 0
    // stays at the start, 5, while 1 of 0 counts as a full band, 5 + 25 = 30.
    const std::tuple<int, int, std::int64_t, std::int64_t, int> cases[] = {
        {5, 25, 50, 100, 17}, {5, 25, 100, 100, 30}, {5, 25, 0, 0, 5}, {5, 25, 1, 0, 30}, {60, 30, 1, 3, 70},
    };
    for (const auto& [start, span, done, total, percent] : cases) {
        EXPECT_EQ(sync_band_percent(start, span, done, total), percent) << done << "/" << total;
    }
}

TEST(RuleSchema, EachConditionKeyedByItsRuleType) {
    const auto data = json::parse(R"({"collectionRulesConditions": [
        {"ruleType": "TAG", "allowedRelations": ["EQUALS"], "defaultRelation": "EQUALS", "extra": 1},
        {"ruleType": ""}, "text", {"ruleType": "VENDOR", "defaultRelation": "CONTAINS"}]})")->get_object();
    // Four entries go in and two come out: the one with an empty ruleType and the bare string are
    // skipped. Only the known fields are copied, so "extra" disappears, and VENDOR, which has no
    // allowedRelations, gets an empty array that callers can iterate.
    const auto schema = rule_schema_from_conditions(data);
    ASSERT_EQ(schema.size(), 2u);
    EXPECT_EQ(json::dump_line(schema.at("TAG")),
              R"({"ruleType": "TAG", "allowedRelations": ["EQUALS"], "defaultRelation": "EQUALS"})");
    EXPECT_TRUE(schema.at("VENDOR").at("allowedRelations").as_array().empty());
}

TEST_F(FullSyncTest, SyncsEveryKindThenARestartShowsTheCacheWithoutANetworkRead) {
    // Supplies one condition, so that the schema checks after the run and after the restart have a
    // TAG entry to find.
    backend.fake.register_read("ManagerRuleConditions", [](testing::ReadContext&) -> json::value {
        return json::parse(R"({"collectionRulesConditions": [
            {"ruleType": "TAG", "allowedRelations": ["EQUALS"], "defaultRelation": "EQUALS"}]})")->get_object();
    });
    const std::size_t audit_lines_before = std::filesystem::exists(app_paths().AUDIT_LOG_PATH) ? 1 : 0;
    {
        // The enclosing block destroys this window before the second one is made, so what the
        // restarted window shows can only have come from the data folder.
        ManagerApp app;
        testing::BoxRecorder boxes;
        connect(app);
        // A marker record: if the run replaced or cleared the SEO list, the later size check of 1
        // would fail.
        app.seo_products = {testing::record({{"id", "kept"}})};
        app.bulk_fr_count_var = std::make_unique<TextVar>("not loaded");  // as the bulk page creates it
        QTest::mouseClick(app.settings_sync_now_btn, Qt::LeftButton);
        // Checked before any events are pumped: the click itself has to mark the run and disable
        // the button, so that a second click cannot start another run.
        EXPECT_TRUE(app._settings_sync_running);
        EXPECT_FALSE(app.settings_sync_now_btn->isEnabled());
        ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 20000));

        EXPECT_EQ(app.products.size(), 12u);
        EXPECT_EQ(app.product_by_id.size(), 12u);
        EXPECT_EQ(app.collections.size(), 5u);
        EXPECT_EQ(app.cleaner_products.size(), 12u);
        // 12 products times 2 images.
        EXPECT_EQ(app.media_items.size(), 24u);
        EXPECT_EQ(app.seo_products.size(), 1u);  // the full run leaves the SEO list alone
        EXPECT_TRUE(app.settings_sync_now_btn->isEnabled());
        EXPECT_FALSE(app._busy_progress_win);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().title, ui_text("Senkronizasyon"));
        EXPECT_EQ(boxes.boxes().back().message,
                  ui_text("Ürünler, koleksiyonlar, görseller ve Katalog Temizleyici verileri güncellendi."));
        const ActivityRow* row = last_row(app);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->status, ui_text("TAMAMLANDI"));
        EXPECT_EQ(row->progress, "100%");
        EXPECT_EQ(app._catalog_view_dirty.count(7), 1u);  // the SEO centre redraws when shown
        // No audit line for the full synchronisation.
        EXPECT_EQ(std::filesystem::exists(app_paths().AUDIT_LOG_PATH) ? 1u : 0u, audit_lines_before);
        EXPECT_NE(app.settings_sync_product_var.get(), "—");
        EXPECT_TRUE(app.rule_schema.contains("TAG"));
        EXPECT_EQ(app.bulk_fr_count_var->get(), ui_text("Hazır • {products} ürün • {collections} koleksiyon • {images} görsel",
                                                         {{"products", "12"}, {"collections", "5"}, {"images", "24"}}));
    }

    // Empties the request log, so the zero count at the end covers the restart alone and not the
    // reads of the first run.
    backend.fake.clear_log();
    ManagerApp restarted;
    // The restarted window has a working client, so it could read from the service; the zero count
    // therefore shows that the cache was enough.
    connect(restarted);
    _load_local_catalog_cache_for_app(restarted);
    ASSERT_TRUE(testing::pump_until([&] { return !restarted.products.empty(); }, 5000));
    EXPECT_EQ(restarted.products.size(), 12u);
    EXPECT_EQ(restarted.collections.size(), 5u);
    EXPECT_EQ(restarted.media_items.size(), 24u);
    EXPECT_EQ(restarted.cleaner_products.size(), 12u);
    EXPECT_EQ(restarted.dashboard_metric_vars[1].get(), "12");
    EXPECT_TRUE(restarted.rule_schema.contains("TAG"));  // kept with the collections' sync state
    EXPECT_EQ(backend.fake.count(READ_PATH), 0);
}

TEST_F(FullSyncTest, CancelDuringCollectionsKeepsTheListsAndStoredProducts) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    std::atomic<bool> cancelled{false};
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path != READ_PATH) return;
        const auto name = testing::graphql_operation_name(json::get_string(request.json_body(), "query"));
        // The name is tested first, so the flag is set by the first collection read and not by the
        // product reads before it. exchange() returns the old value, which makes later collection
        // reads pass without cancelling again.
        if (name.find("Collection") == std::string::npos || cancelled.exchange(true)) return;
        if (auto control = app._busy_operation_control) control->cancel_event = true;
    });
    _settings_sync_all_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 20000));
    // The hook refers to locals of this test while the backend belongs to the fixture and outlives
    // them, so it is removed before they go out of scope.
    backend.fake.set_request_hook({});

    EXPECT_TRUE(cancelled);
    // Lists are installed in the window only when the whole run succeeds, whereas each finished
    // kind is stored on the way. Hence no products in the window but 12 in the local store.
    EXPECT_TRUE(app.products.empty());
    EXPECT_EQ(_local_store_for_app(app)->load("products").size(), 12u);
    EXPECT_TRUE(_local_store_for_app(app)->load("cleaner_products").empty());  // never started
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("İPTAL"));
    EXPECT_EQ(row->detail, ui_text("İşlem kullanıcı tarafından iptal edildi."));
    EXPECT_TRUE(app.settings_sync_now_btn->isEnabled());
    EXPECT_TRUE(boxes.boxes().empty());
    // The status line no longer shows the progress of the stopped read.
    testing::pump();
    EXPECT_EQ(app.activity_status_var.get(), ui_text("sync.status_cancelled"));
    EXPECT_EQ(app.activity_progress_var.get(), 0.0);
}

// The store is dropped while the synchronisation runs (an overview that no
// longer authorises the shop): its end installs nothing in the window.
TEST_F(FullSyncTest, AFinishAfterTheStoreWasDroppedInstallsNothing) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path != READ_PATH) return;
        const auto name = testing::graphql_operation_name(json::get_string(request.json_body(), "query"));
        // Holds back the first rule conditions reply until the test releases it. The loop is
        // bounded at 10000 sleeps of 1 ms, so the request cannot hang for ever if the release
        // never comes.
        if (name != "ManagerRuleConditions" || held.exchange(true)) return;
        for (int i = 0; i < 10000 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    _settings_sync_all_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return held.load(); }, 10000));
    // The order matters: the shop is dropped while the read is known to be held, and only then is
    // the reply let through, so the run must finish after the drop.
    _clear_active_shop_for_app(app);
    released = true;
    ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 20000));
    backend.fake.set_request_hook({});

    EXPECT_TRUE(app.products.empty());
    EXPECT_TRUE(app.collections.empty());
    EXPECT_TRUE(app.media_items.empty());
    EXPECT_TRUE(app.cleaner_products.empty());
    EXPECT_FALSE(app._busy_progress_win);
    EXPECT_TRUE(app.settings_sync_now_btn->isEnabled());
    // Other boxes are allowed here; only the success message would be wrong.
    for (const auto& box : boxes.boxes())
        EXPECT_NE(box.message, ui_text("Ürünler, koleksiyonlar, görseller ve Katalog Temizleyici verileri güncellendi."));
}

// Shopify asks for a long wait; the user cancels during it, and the
// synchronisation ends within a second instead of at the end of the wait.
TEST_F(FullSyncTest, ACancelDuringAThrottleWaitEndsTheRunAtOnce) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    backend.fake.throttle_reads(1, testing::fake_cost(1000, 0, 50));  // a wait of 20.35 s
    _settings_sync_all_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return backend.fake.count(READ_PATH) >= 1; }, 5000));
    // The request is counted when it reaches the fake, slightly before the client has read the
    // throttled reply and started to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the wait has begun
    app._busy_operation_control->request_cancel();
    // Measures promptness: 1.5 s is far below the 20.35 s wait. The expectation is not fatal, and
    // the next line allows 30 s, longer than the whole wait, so a slow run still ends before the
    // window is destroyed.
    EXPECT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 1500));
    ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 30000));
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("İPTAL"));
    // The throttled read was not sent again after the cancel.
    EXPECT_EQ(backend.fake.count(READ_PATH), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FullSyncTest, FailingRuleConditionsKeepTheSchemaAndAFailedKindReportsTheError) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    // A schema from before the run. The rule conditions read is optional: when it fails, this
    // value stays and the products still arrive.
    app.rule_schema = json::object{{"TAG", json::object{{"ruleType", "TAG"}}}};
    backend.fake.register_read("ManagerRuleConditions", [](testing::ReadContext&) -> json::value {
        throw testing::GraphQLError("rule conditions unavailable");
    });
    _settings_sync_all_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 20000));
    EXPECT_EQ(json::dump_line(app.rule_schema), R"({"TAG": {"ruleType": "TAG"}})");
    EXPECT_EQ(app.products.size(), 12u);

    // A kind that fails: the row shows the error and the error box opens.
    backend.fake.register_read("ManagerProductSyncIndex", [](testing::ReadContext&) -> json::value {
        throw testing::GraphQLError("index read refused");
    });
    _settings_sync_all_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 20000));
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("HATA"));
    ASSERT_FALSE(boxes.boxes().empty());
    // The window has already been through one run, so back() picks the newest box, just as
    // last_row() picks the newest row.
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Senkronizasyon"));
    EXPECT_TRUE(app.settings_sync_now_btn->isEnabled());
    // The status line says the run stopped, not that it goes on.
    testing::pump();
    EXPECT_EQ(app.activity_status_var.get(), ui_text("sync.status_failed"));
    EXPECT_EQ(app.activity_progress_var.get(), 0.0);
}

TEST_F(FullSyncTest, AServiceRefusalIsASentenceInTheBoxAndItsStatusAndTextStayInTheRow) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    // Refuses one read, the one named ManagerProductsCore, with status 422. The status and the
    // service's text are joined into the technical line expected below, while the box opens with a
    // translated sentence and carries that line as its detail.
    backend.reply_next(READ_PATH, 422, R"({"message": "query cost exceeds the plan"})", "ManagerProductsCore");
    _settings_sync_all_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app._settings_sync_running; }, 20000));
    testing::pump();

    const std::string technical = "Kestrova backend HTTP 422: query cost exceeds the plan";
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("HATA"));
    EXPECT_EQ(row->detail, technical);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().message, ui_text("service.error.rejected"));
    EXPECT_EQ(boxes.boxes().back().detail, technical);
}

}  // namespace
}  // namespace tessellor
