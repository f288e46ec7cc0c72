// The cleaner's own data sync against the fake service: its products, then
// the store's collections, with the progress of each phase in its band, the
// audit line of a finished run, and a cancel or failure that leaves the page
// on its previous data (a finished phase kept in the cache).
#include "desktop/shell/audit.h"
#include "desktop/store/tenant_guards.h"
#include "desktop/tools/cleaner_commands.h"
#include "tests/desktop/cleaner_store_support.h"
#include "tests/support/catalog_generator.h"

#include <gtest/gtest.h>


namespace tessellor {
namespace {

using namespace testing;

// The footer's percent and text at each report of a run.
struct ProgressReport {
    // On a scale from 0 to 100; a finished run ends at 100.
    double percent;
    std::string text;
};

// A test subscribes with follow_progress before it starts the sync and reads the reports by phase
// afterwards; a report made before the subscription is not in the list.
class CleanerSyncRunTest : public CleanerStoreTest {
protected:
    // The fake's lock is held until the whole catalog is filled. The variants and the image of
    // each product are not part of the record counts checked below.
    void fill_catalog(int products, int collections) {
        auto guard = backend.fake.lock();
        fill_generated_catalog(backend.fake.catalog(FAKE_SHOP),
                               {.products = products, .variants = 2, .images = 1, .collections = collections,
                                .fill_image_records = false});
    }
    void follow_progress(ManagerApp& app, QObject* context) {
        // The text is set after the percent: at its change both are the report's.
        app.activity_status_var.subscribe(context, [this, &app](const std::string& text) {
            reports.push_back({app.activity_progress_var.get(), text});
        });
    }
    std::vector<ProgressReport> reports_starting(const std::string& label) const {
        std::vector<ProgressReport> found;
        for (const auto& report : reports) {
            // A search limited to position 0 is a starts-with test. The separator belongs to it,
            // so a longer label that merely begins with this one does not match. The order of
            // arrival is kept, which the check for rising percentages relies on.
            if (report.text.rfind(label + " • ", 0) == 0) found.push_back(report);
        }
        return found;
    }
    std::vector<ProgressReport> reports;
};

TEST_F(CleanerSyncRunTest, BothPhasesMoveInTheirBandsAndOneAuditLineCountsEveryRecord) {
    fill_catalog(200, 30);
    ManagerApp app;
    connect(app);
    app._select_nav(7);
    QObject context;
    follow_progress(app, &context);
    // Read before the click, as the only way to see later that the label changed.
    const std::string never_synced = app.cleaner_sync_var->get();
    cleaner_page(app).sync_btn->click();
    // Two waits, because the analysis that fills the issue list is separate from the sync
    // operation and may still be running when that ends.
    ASSERT_TRUE(wait_until_idle(app));
    ASSERT_TRUE(wait_for_cleaner_list(app));
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(app.cleaner_products.size(), 200u);
    EXPECT_EQ(app.cleaner_by_id.size(), 200u);
    EXPECT_EQ(app.collections.size(), 30u);
    EXPECT_EQ(app.collection_by_id.size(), 30u);
    EXPECT_FALSE(app.cleaner_findings->empty()) << "the page analysed the new records";

    const auto products = reports_starting(ui_text("cleaner.phase.products"));
    const auto collections = reports_starting(ui_text("cleaner.phase.collections"));
    // 200 products arrive as 80, 80 and 40, so at least three reports; more are allowed.
    ASSERT_GE(products.size(), 3u);  // three pages of 80 products
    ASSERT_FALSE(collections.empty());
    // The products fill the band from 8 to 60 and the collections the one from 60 to 95. Equal
    // neighbours are accepted, a step back is not.
    double last = 0;
    for (const auto& report : products) {
        EXPECT_GE(report.percent, 8);
        EXPECT_LE(report.percent, 60);
        EXPECT_GE(report.percent, last) << report.text;
        last = report.percent;
    }
    EXPECT_EQ(products.back().percent, 60);
    // Without this a phase that reported just its end, at 60, would pass the range checks.
    EXPECT_LT(products.front().percent, 60) << "the products move through their band";
    for (const auto& report : collections) {
        EXPECT_GE(report.percent, 60);
        EXPECT_LE(report.percent, 95);
    }
    EXPECT_EQ(collections.back().percent, 95);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_EQ(reports.back().text, ui_text("cleaner.ready"));

    // One text serves both the activity row and the audit line.
    const std::string summary =
        ui_text("cleaner.sync.summary.no_images", {{"products", "200"}, {"collections", "30"}});
    const ActivityRow row = last_activity(app);
    EXPECT_EQ(row.task, ui_text("cleaner.activity.sync"));
    EXPECT_EQ(row.status, ui_text("TAMAMLANDI"));
    EXPECT_EQ(row.detail, summary);
    EXPECT_EQ(row.progress, "100%");

    const std::vector<AuditEntry> audit = _read_audit(app, 5);
    // Up to five entries are asked for, so a second audit line would show up here.
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].kind, "Cleaner");
    EXPECT_EQ(audit[0].title, source_ui_text("cleaner.audit.sync"));
    EXPECT_EQ(audit[0].detail, summary);
    // 200 products and 30 collections.
    EXPECT_EQ(audit[0].count, 230);
    EXPECT_NE(app.cleaner_sync_var->get(), never_synced) << "the last-sync label was refreshed";
}

TEST_F(CleanerSyncRunTest, ACancelDuringTheCollectionsKeepsThePreviousDataAndWritesNoAuditLine) {
    fill_catalog(120, 12);
    ManagerApp app;
    connect(app);
    app._select_nav(7);
    // The fixture stands in for the previous data; the service holds a different catalog of 120
    // products, so an unwanted takeover would be noticed.
    install_cleaner_fixture(app);
    const RecordList products_before = app.cleaner_products;
    const RecordList collections_before = app.collections;
    const std::string listed_before = issue_list_text(app);

    // Set up before the click so that the first collections request is caught. The cancel must
    // wait for this flag: sent earlier, it could stop the products' phase, and the cache check at
    // the end would fail.
    const auto collections_asked = delay_reads_of("ManagerCollections");
    cleaner_page(app).sync_btn->click();
    ASSERT_TRUE(pump_until([&] { return collections_asked->load(); }, 20000));
    app._busy_operation_control->request_cancel();
    ASSERT_TRUE(wait_until_idle(app));

    EXPECT_TRUE(boxes.boxes().empty()) << "a cancel shows no box";
    EXPECT_EQ(app.cleaner_products, products_before);
    EXPECT_EQ(app.collections, collections_before);
    EXPECT_EQ(issue_list_text(app), listed_before);
    EXPECT_TRUE(_read_audit(app, 5).empty());
    const ActivityRow row = last_activity(app);
    EXPECT_EQ(row.status, ui_text("İPTAL"));
    EXPECT_EQ(row.detail, ui_text("İşlem kullanıcı tarafından iptal edildi."));
    // The cache has the 120 new products while the page still shows the fixture's. The two differ
    // on purpose after such a cancel.
    EXPECT_EQ(row.progress, "—");
    // The products' phase had finished: the cache keeps it for the next start.
    EXPECT_EQ(_local_store_for_app(app)->load_shared("cleaner_products").size(), 120u);
}

TEST_F(CleanerSyncRunTest, AFailedSyncSaysSoAndKeepsTheRecords) {
    fill_catalog(10, 2);
    ManagerApp app;
    connect(app);
    app._select_nav(7);
    install_cleaner_fixture(app);
    const RecordList products_before = app.cleaner_products;
    // Reads are refused only now, after connecting, so the failure belongs to the sync.
    refuse_reads();
    cleaner_page(app).sync_btn->click();
    // Waits for both the end of the operation and the box, since either alone could be seen before
    // the other.
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); }, 20000));
    pump();
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes().back().title, ui_text("cleaner.sync_failed"));
    EXPECT_EQ(last_activity(app).status, ui_text("HATA"));
    EXPECT_EQ(app.activity_status_var.get(), ui_text("cleaner.sync_failed"));
    // A failed run puts the bar back to 0 instead of leaving it where the phase stopped.
    EXPECT_EQ(app.activity_progress_var.get(), 0);
    EXPECT_EQ(app.cleaner_products, products_before);
    EXPECT_TRUE(_read_audit(app, 5).empty());
}

TEST_F(CleanerSyncRunTest, WithoutAClientOrAVerifiedStoreNothingStarts) {
    ManagerApp app;
    app._select_nav(7);
    cleaner_page(app).sync_btn->click();  // no store connected
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Hata"));
    EXPECT_FALSE(_busy_operation_running_for_app(app));

    // The client is set directly, without the connect helper, which gives a client but no verified
    // tenant. The refusal is then a different one, about the local store.
    app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
    cleaner_page(app).sync_btn->click();  // connected, but no verified tenant
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, ui_text("Hata"));
    EXPECT_EQ(boxes.boxes()[1].message, ui_text("cleaner.local_store_error"));
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    // Both attempts are turned down before an activity row is written.
    EXPECT_TRUE(activities(app).empty());
}

}  // namespace
}  // namespace tessellor
