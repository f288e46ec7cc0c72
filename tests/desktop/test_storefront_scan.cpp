// The storefront scan from the window against a loopback storefront: start,
// progress, stop, the kept result and its audit line, a result dropped after
// a store switch, the result cards and detail windows, the panel toggles,
// the workbook export; screenshots in build/screenshots/technical_seo_*.png.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/products/product_center_page.h"
#include "desktop/seo/storefront_scan.h"
#include "desktop/seo/technical_detail_window.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/seo/seo_technical_panel.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/store/store_session.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/demo_storefront.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/test_storefront.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QStackedWidget>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>

namespace tessellor {
namespace {

// Runs the storefront scan of a real window against a test storefront on the loopback interface
// and checks its result, texts, audit lines and cards. The fixture starts the storefront and makes
// its certificate known; connect() then gives the window a verified shop whose primary domain is
// that storefront. A scan works in the background and reports through the event loop, so a test
// starts it, pumps until the running flag drops and then reads the result. Slow replies hold a
// scan open long enough to stop it or to switch the store. The pointer registers the shipped
// language packs before the tests run.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

class StorefrontScanTest : public ::testing::Test {
protected:
    StorefrontScanTest() {
        // The storefront uses a certificate authority of its own, so its file has to be named
        // before a scan sends a request. The final 1 replaces a value that is already set.
        setenv("CURL_CA_BUNDLE", shop.ca_file().c_str(), 1);
        demo = testing::fill_demo_storefront(shop);
    }
    // Detail windows are top-level widgets of their own and may still be open when a test ends.
    // They are closed, and the pump handles the events this causes, while the storefront and the
    // data folder still exist.
    ~StorefrontScanTest() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        }
        testing::pump();
        unsetenv("CURL_CA_BUNDLE");
    }

    // A verified shop whose primary domain is the test storefront, with the demo records.
    void connect(ManagerApp& app, const std::string& shop_domain = "demo-store.myshopify.com") {
        testing::verify_tenant(app, shop_domain);
        // With the primary domain already held by the window, the scan has its address without
        // asking the backend for the shop.
        app.shop_info.set(json::object{{"name", "Demo"}, {"primaryDomain", json::object{{"url", shop.base_url() + "/"}}}});
        app.products = demo.products;
        app.collections = demo.collections;
        // The variable holds the text shown in the list and not a key, so it has to be set in the
        // current interface language.
        app.storefront_scope_var.set(ui_text("Tümü"));
        app.storefront_delay_var.set("0");  // held to 0.1 s
    }

    // The flag falls through work handed to the event loop, so waiting has to pump. A timeout
    // returns false, which is why callers wrap the call in ASSERT_TRUE.
    static bool finished(ManagerApp& app, int timeout_ms = 20000) {
        return testing::pump_until([&] { return !app._storefront_scan_running; }, timeout_ms);
    }

    // The last id belongs to the newest row. The lock is held because tasks report their activity
    // here too, and an empty list gives null, which callers check before reading.
    static const ActivityRow* last_row(ManagerApp& app) {
        std::lock_guard guard(app.activity_lock);
        if (app.activity_rows.empty()) return nullptr;
        return app.activity_rows.find(app.activity_rows.ids().back());
    }

    // Frames without a family key are left out, so the before-scan state yields an empty list. The
    // cards keep the order of the widget's children, on which the check of the first three relies.
    static std::vector<QFrame*> family_cards(ManagerApp& app) {
        std::vector<QFrame*> out;
        for (auto* frame : app.seo_technical_cards_inner->findChildren<QFrame*>("technicalFamilyCard")) {
            if (!frame->property("familyKey").toString().isEmpty()) out.push_back(frame);
        }
        return out;
    }

    // The fixed size keeps screenshots and width checks comparable. An ASSERT in here ends this
    // helper alone, not the test that called it.
    static void show_panel(ManagerApp& app) {
        app.resize(1360, 860);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        app._select_nav(4);
        // The button is a toggle: a click while the panel is already open would close it.
        if (!app.seo_technical_visible) QTest::mouseClick(app.seo_manual_technical_btn, Qt::LeftButton);
        testing::pump();
    }

    testing::TempDataDir data;
    testing::TestStorefront shop;
    testing::DemoStorefront demo;
};

TEST_F(StorefrontScanTest, AScanOfTheShopIsKeptAuditedAndDrawnAsFamilyCards) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    app.resize(1360, 860);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app._select_nav(4);
    testing::pump();
    EXPECT_TRUE(app.seo_technical_frame->isHidden());
    testing::save_screenshot(&app, "technical_seo_closed");
    show_panel(app);
    ASSERT_TRUE(app.seo_technical_cards_inner->findChild<QFrame*>("technicalBeforeScan"));
    // A dash means not scanned yet, as opposed to a 0 for a scan that found nothing.
    EXPECT_EQ(app.seo_technical_critical_var.get(), "—");
    testing::save_screenshot(&app, "technical_seo_before_scan");

    QTest::mouseClick(app.storefront_scan_btn, Qt::LeftButton);
    // Checked without a pump in between: the flag and both buttons have to change within the click
    // itself, so that a second click cannot start another scan.
    EXPECT_TRUE(app._storefront_scan_running);
    EXPECT_FALSE(app.storefront_scan_btn->isEnabled());
    EXPECT_TRUE(app.storefront_cancel_btn->isEnabled());
    ASSERT_TRUE(finished(app));
    EXPECT_TRUE(app.storefront_scan_btn->isEnabled());
    EXPECT_FALSE(app.storefront_cancel_btn->isEnabled());
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(json::get_int(app.storefront_scan, "targets"), 13);
    EXPECT_EQ(json::get_string(app.storefront_scan, "scope"), "Tümü");
    EXPECT_DOUBLE_EQ(json::get_double(app.storefront_scan, "request_delay"), 0.1);
    const std::size_t findings = app.storefront_findings.size();
    // The window keeps the findings twice, as its own list and inside the stored scan; both must
    // have the same length.
    EXPECT_EQ(findings, json::get_array(app.storefront_scan, "findings").size());
    const std::string summary = ui_text("13 sayfa • " + std::to_string(findings) + " bulgu");
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("TAMAMLANDI"));
    EXPECT_EQ(row->detail, summary);
    EXPECT_EQ(row->progress, "100%");
    EXPECT_EQ(row->task, ui_text("Canlı SEO tarama"));
    const auto audit = _read_audit(app, 5);
    ASSERT_FALSE(audit.empty());
    // The kind, title and status of the audit line are compared with fixed Turkish text, not
    // through ui_text: they are stored the same way in either interface language.
    EXPECT_EQ(audit.front().kind, "SEO");
    EXPECT_EQ(audit.front().title, "Canlı mağaza SEO taraması");
    EXPECT_EQ(audit.front().count, 13);
    EXPECT_EQ(audit.front().status, "Tamamlandı");
    EXPECT_EQ(audit.front().detail, ui_text("seo.scan.audit", {{"pages", "13"}, {"findings", std::to_string(findings)}, {"delay", "0.1"}}));
    EXPECT_EQ(app.storefront_status_var.get(),
              ui_text("seo.scan.done", {{"pages", "13"}, {"findings", std::to_string(findings)}}));
    EXPECT_EQ(app.activity_progress_var.get(), 100);
    EXPECT_EQ(app.activity_status_var.get(), app.storefront_status_var.get());
    // The SEO centre is worked out again with the scan in its technical section.
    ASSERT_TRUE(testing::pump_until([&] { return app.seo_analysis && app.seo_analysis->summary.technical.scanned; }, 10000));

    // Ten families, the three critical ones first; the counts of the checks.
    const auto cards = family_cards(app);
    // An ASSERT, since the loop below indexes the first three cards.
    ASSERT_EQ(cards.size(), 10u);
    // A set, because the three critical families have to come first but their order among
    // themselves is left open.
    std::set<std::string> first_three;
    for (int i = 0; i < 3; ++i) first_three.insert(cards[i]->property("familyKey").toString().toStdString());
    EXPECT_EQ(first_three, (std::set<std::string>{"broken", "noindex", "password"}));
    const auto card_of = [&](const char* key) -> QFrame* {
        for (auto* card : cards) {
            if (card->property("familyKey").toString() == key) return card;
        }
        return nullptr;
    };
    EXPECT_EQ(app.seo_technical_group_rows.size(), 10u);
    EXPECT_EQ(app.seo_technical_critical_var.get(), "3");
    EXPECT_NE(app.seo_technical_good_var.get(), "0");
    testing::pump();
    testing::save_screenshot(&app, "technical_seo_cards");

    // The card's button opens the family's window; its details on request.
    auto* breadcrumb = card_of("breadcrumb");
    ASSERT_NE(breadcrumb, nullptr);
    QTest::mouseClick(breadcrumb->findChild<QPushButton*>("familyOpenButton"), Qt::LeftButton);
    testing::pump();
    QDialog* window = nullptr;
    // The click returns no window, so the new one is looked up among the top-level widgets by its
    // name; a hidden one with the same name does not count.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "technicalGroupDetail" && w->isVisible()) window = qobject_cast<QDialog*>(w);
    }
    ASSERT_NE(window, nullptr);
    // Not modal, so the main window stays usable beside the details.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->size(), QSize(980, 620));
    EXPECT_EQ(window->findChild<QLabel*>("technicalDetailCount")->text().toStdString(),
              ui_text("seo.technical.affected_pages", {{"count", "4"}}));
    auto* pages = window->findChild<QTreeView*>("technicalAffectedPages");
    // Four rows match the count of 4 in the label above. In a row, column 0 is the page type and
    // column 1 the address.
    ASSERT_EQ(pages->model()->rowCount(), 4);
    EXPECT_EQ(pages->model()->index(0, 1).data().toString().toStdString(), shop.base_url() + "/products/noindex");
    EXPECT_EQ(pages->model()->index(0, 0).data().toString().toStdString(), ui_text("storefront.page_type.product"));
    auto* details = window->findChild<QFrame*>("technicalDetailsPanel");
    EXPECT_TRUE(details->isHidden());
    testing::save_screenshot_over(&app, window, "technical_seo_detail");
    QTest::mouseClick(window->findChild<QPushButton*>("technicalDetailsButton"), Qt::LeftButton);
    EXPECT_FALSE(details->isHidden());
    EXPECT_EQ(window->findChild<QPushButton*>("technicalDetailsButton")->text().toStdString(),
              ui_text("seo.technical.hide_details"));
    auto* checks = window->findChild<QTreeView*>("technicalChecks");
    // The text of a check comes from the scan and is compared as fixed Turkish, while the labels
    // around it go through ui_text.
    EXPECT_EQ(checks->model()->index(0, 1).data().toString().toStdString(), "BreadcrumbList structured data görülmedi.");
    testing::pump();
    testing::save_screenshot(window, "technical_seo_detail_checks");
}

TEST_F(StorefrontScanTest, TurkishScreenshotOfTheCards) {
    // Set before the window is built, so that its texts are Turkish from the start.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    connect(app);
    show_panel(app);
    _start_storefront_scan(app);
    ASSERT_TRUE(finished(app));
    ASSERT_EQ(family_cards(app).size(), 10u);
    EXPECT_EQ(app.seo_manual_technical_btn->text().toStdString(), "← SEO listelerine dön");
    testing::pump();
    testing::save_screenshot(&app, "technical_seo_cards_tr");
}

// The panel with its settings open, before and during a scan, in both
// languages: every text is translated and no label or button is cut.
TEST_F(StorefrontScanTest, ThePanelAndItsSettingsReadWholeInBothLanguages) {
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        // Declared before the window, so the window is destroyed first and the language changes
        // back after that.
        testing::ScopedUiLanguage shown(language);
        save_store_profile(json::object{{"language", language}});
        ManagerApp app;
        connect(app);
        show_panel(app);
        QTest::mouseClick(app.storefront_advanced_btn, Qt::LeftButton);
        testing::pump();
        ASSERT_FALSE(app.storefront_advanced_frame->isHidden());

        auto* scope = app.storefront_advanced_frame->findChild<QComboBox*>("storefrontScope");
        ASSERT_NE(scope, nullptr);
        std::vector<std::string> items;
        for (int i = 0; i < scope->count(); ++i) items.push_back(scope->itemText(i).toStdString());
        // Compares the order as well as the texts: quick, all, selected, products, collections.
        EXPECT_EQ(items, (std::vector<std::string>{ui_text("Hızlı"), ui_text("Tümü"), ui_text("Seçililer"),
                                                   ui_text("Ürünler"), ui_text("Koleksiyonlar")}));
        if (std::string_view(language) == "en") {
            // The list above is built with ui_text on both sides and would match even if nothing
            // were translated; a fixed English word rules that out.
            EXPECT_EQ(items.front(), "Quick");
        }
        EXPECT_GE(scope->width(), scope->sizeHint().width());

        // A text is cut when its widget is narrower than the size hint. Hidden widgets have no
        // settled size, wrapped labels grow in height instead, and the status line holds text of
        // changing length, so these are skipped.
        const auto whole = [&](const char* state) {
            for (auto* label : app.seo_technical_frame->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->wordWrap() || label->objectName() == "storefrontStatus") continue;
                EXPECT_GE(label->width(), label->sizeHint().width()) << state << ": " << label->text().toStdString();
            }
            for (auto* button : app.seo_technical_frame->findChildren<QPushButton*>()) {
                if (!button->isVisible()) continue;
                EXPECT_GE(button->width(), button->sizeHint().width()) << state << ": " << button->text().toStdString();
            }
        };
        whole("before the scan");
        testing::save_screenshot(&app, std::string("technical_seo_settings_") + language);

        app.storefront_delay_var.set("1");  // slow enough to look at the running scan
        _start_storefront_scan(app);
        // Progress above zero means that at least one page has been reported, so the panel is
        // measured with its running texts in place.
        ASSERT_TRUE(testing::pump_until([&] { return app.activity_progress_var.get() > 0; }, 10000));
        testing::pump();
        whole("during the scan");
        testing::save_screenshot(&app, std::string("technical_seo_scanning_") + language);
        // Stopping sets a request and the scan ends later; the wait below lets it finish before
        // the window of this round is destroyed.
        _cancel_storefront_scan(app);
        ASSERT_TRUE(finished(app));
        save_store_profile(json::object{{"language", "tr"}});
    }
}

TEST_F(StorefrontScanTest, AStoppedScanKeepsItsPartAndIsAuditedAsStopped) {
    for (const char* path : {"/products/iyi", "/products/noindex", "/products/eksik"}) {
        testing::StorefrontReply slow{200, testing::StorefrontPage{}.html()};
        // Three pages that take 400 ms each keep the scan busy while the test looks at the
        // progress and presses stop.
        slow.delay_ms = 400;
        shop.set(path, slow);
    }
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    // Another task's busy window stays its own while the scan reports.
    const BusyControlPtr other = _busy_progress_start_for_app(app, "Başka iş", "Başka iş sürüyor", 30.0);
    testing::pump();
    // Remembered before the scan starts, so the later comparison shows whether the scan wrote into
    // the other task's window.
    const std::string other_text = app._busy_progress_text_var.get();
    _start_storefront_scan(app);
    ASSERT_TRUE(testing::pump_until(
        [&] { return app.storefront_status_var.get() == ui_text("seo.scan.progress", {{"done", "2"}, {"total", "40"}}); },
        10000));
    testing::pump();
    // The share is taken from the total in the status text: 2 / 40 = 5 %, although a full scan of
    // this shop ends after 13 pages.
    EXPECT_EQ(app.activity_progress_var.get(), 5);  // page 2 of 40
    EXPECT_EQ(app.activity_status_var.get(), ui_text("Canlı SEO • 2/40 • " + shop.base_url() + "/products/iyi"));
    EXPECT_EQ(app._busy_progress_text_var.get(), other_text);
    _busy_progress_close_for_app(app, other);
    QTest::mouseClick(app.storefront_cancel_btn, Qt::LeftButton);
    // The status answers the click at once; the scan itself may still be waiting for a reply.
    EXPECT_EQ(app.storefront_status_var.get(), ui_text("Durdurma isteği alındı…"));
    ASSERT_TRUE(finished(app));
    EXPECT_TRUE(json::get_bool(app.storefront_scan, "cancelled"));
    // How many pages get through before the stop depends on timing, so there is an upper bound
    // instead of an exact number. A full scan would give 13.
    EXPECT_LT(json::get_int(app.storefront_scan, "targets"), 5);
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("DURDURULDU"));
    EXPECT_EQ(row->progress, "—");
    const auto audit = _read_audit(app, 5);
    ASSERT_FALSE(audit.empty());
    EXPECT_EQ(audit.front().status, "Durduruldu");
    // Taken from the stored scan, because the number of pages differs from run to run.
    const std::string pages = std::to_string(json::get_int(app.storefront_scan, "targets"));
    EXPECT_EQ(app.storefront_status_var.get(),
              ui_text("seo.scan.cancelled", {{"pages", pages}, {"findings", std::to_string(app.storefront_findings.size())}}));
}

TEST_F(StorefrontScanTest, AResultThatArrivesAfterAStoreSwitchIsDroppedWithoutAnAuditLine) {
    testing::StorefrontReply slow{200, testing::StorefrontPage{}.html()};
    slow.delay_ms = 600;
    shop.set("/products/iyi", slow);
    ManagerApp app;
    testing::BoxRecorder boxes;
    connect(app);
    _start_storefront_scan(app);
    // Waits until the storefront has seen the request, so the scan is surely under way; the 600 ms
    // reply leaves time to change the shop.
    ASSERT_TRUE(testing::pump_until([&] { return !shop.requests_to("/products/iyi").empty(); }, 10000));
    // Another shop becomes the window's while the scan runs (no reset, so the scan runs to its end).
    testing::verify_tenant(app, "other-store.myshopify.com", "user-1", "shop-2");
    // A longer limit than usual, because nothing stops this scan and it reads all its pages before
    // its result is dropped.
    ASSERT_TRUE(finished(app, 30000));
    EXPECT_TRUE(app.storefront_scan.empty());
    EXPECT_TRUE(app.storefront_findings.empty());
    // Neither shop gets an audit line: the scan began for one and ended while the window belonged
    // to another.
    EXPECT_TRUE(_read_audit(app, 5).empty());
    const ActivityRow* row = last_row(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, ui_text("İPTAL"));
    EXPECT_EQ(app.storefront_status_var.get(), ui_text("seo.scan.dropped"));
    // Dropping the result is told in the status line and the activity row, without a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(StorefrontScanTest, TheStoreSessionResetStopsTheScanAndForgetsTheLastResult) {
    ManagerApp app;
    connect(app);
    show_panel(app);
    _start_storefront_scan(app);
    // The first scan runs to its end so that there is a result, with its cards, for the reset to
    // forget.
    ASSERT_TRUE(finished(app));
    ASSERT_FALSE(family_cards(app).empty());
    testing::StorefrontReply slow{200, testing::StorefrontPage{}.html()};
    slow.delay_ms = 300;
    shop.set("/products/iyi", slow);
    _start_storefront_scan(app);
    ASSERT_TRUE(testing::pump_until([&] { return !shop.requests_to("/products/iyi").empty(); }, 10000));
    _reset_store_session_state_for_app(app);
    // The reset raises the stop signal itself; the test never calls the cancel function.
    EXPECT_TRUE(app.storefront_cancel_event.load());
    // Empty straight after the reset, while the second scan may still be running; the checks after
    // the wait cover what that scan delivers.
    EXPECT_TRUE(app.storefront_scan.empty());
    // The stopped scan's part that arrives after the reset is not kept either.
    ASSERT_TRUE(finished(app));
    testing::pump();
    EXPECT_TRUE(app.storefront_scan.empty());
    EXPECT_TRUE(app.storefront_findings.empty());
    EXPECT_TRUE(family_cards(app).empty());
    EXPECT_TRUE(app.seo_technical_cards_inner->findChild<QFrame*>("technicalBeforeScan"));
    EXPECT_EQ(app.seo_technical_critical_var.get(), "—");
    EXPECT_EQ(app.storefront_status_var.get(), ui_text("seo.scan.dropped"));
}

TEST_F(StorefrontScanTest, TheSettingsAreReadAndAnEmptySelectionAsksForAQuickScan) {
    ManagerApp app;
    connect(app);
    app.storefront_scope_var.set(ui_text("Seçililer"));
    // A limit of 0 is raised to one page, which the check of one target below confirms.
    app.storefront_limit_var.set("0");  // one page
    {
        // This recorder lives in its own block, so it is gone before the one that answers yes is
        // put in place.
        testing::BoxRecorder boxes(MessageBoxAnswer::no);
        _start_storefront_scan(app);
        EXPECT_FALSE(app._storefront_scan_running);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::yes_no);
        EXPECT_EQ(boxes.boxes()[0].title, ui_text("Seçililer"));
        EXPECT_EQ(boxes.boxes()[0].message, ui_text("Ürün/Koleksiyon seçimi yok. Hızlı taramaya geçilsin mi?"));
        // Refusing leaves the chosen scope as it was and starts nothing.
        EXPECT_EQ(app.storefront_scope_var.get(), ui_text("Seçililer"));
    }
    testing::BoxRecorder boxes(MessageBoxAnswer::yes);
    _start_storefront_scan(app);
    // Agreeing changes the scope in the window as well, within the same call that starts the scan.
    EXPECT_EQ(app.storefront_scope_var.get(), ui_text("Hızlı"));
    ASSERT_TRUE(finished(app));
    EXPECT_EQ(json::get_string(app.storefront_scan, "scope"), "Hızlı");
    EXPECT_EQ(json::get_int(app.storefront_scan, "targets"), 1);

    // Products ticked in the product centre make "Seçililer" scan them without asking.
    ASSERT_NE(app.product_page, nullptr);
    // The selection is read from the tick marks of the product centre's model, so one ticked
    // product is enough to make the question go away.
    app.product_page->model->set_ticked("gid://shopify/Product/1", true);
    app.storefront_scope_var.set(ui_text("Seçililer"));
    app.storefront_limit_var.set("10");
    _start_storefront_scan(app);
    ASSERT_TRUE(finished(app));
    // Still the one box from the first question: the scan of the ticked product did not ask.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(json::get_int(app.storefront_scan, "targets"), 2);  // the home page and the ticked product
}

TEST_F(StorefrontScanTest, WithoutAStoreThereIsNoScan) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    _start_storefront_scan(app);
    EXPECT_FALSE(app._storefront_scan_running);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::warning);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Önce Shopify mağazasına bağlanın."));
    // The scan gives up before it sends anything; the storefront saw no request at all.
    EXPECT_TRUE(shop.requests().empty());
}

TEST_F(StorefrontScanTest, TheShopIsReadOnTheWorkerWhenTheWindowDoesNotHoldIt) {
    testing::FakeBackendFixture backend;
    // This test talks to two servers with separate authorities, so the bundle has to hold both. It
    // replaces the value the fixture set, and the fixture's destructor removes it.
    setenv("CURL_CA_BUNDLE", shop.ca_bundle_with(backend.fake.ca_file()).c_str(), 1);
    {
        // The fake backend answers requests while the test runs, so its catalog is changed under
        // its lock. The block ends the lock before the window sends its first read.
        auto guard = backend.fake.lock();
        backend.fake.catalog(testing::FAKE_SHOP).shop =
            json::object{{"id", "gid://shopify/Shop/1"}, {"name", "Demo"}, {"myshopifyDomain", testing::FAKE_SHOP},
                         {"primaryDomain", json::object{{"url", shop.base_url()}, {"host", "127.0.0.1"}}}};
    }
    testing::FaultRule slow_read;
    slow_read.path = "/functions/v1/shopify-graphql-read";
    // Makes reading the shop slow enough to notice on the calling thread.
    slow_read.delay_ms = 1500;
    backend.fake.add_fault(slow_read);
    ManagerApp app;
    testing::BoxRecorder boxes;
    // The window gets its user, shop and client by hand and no shop details, so the scan has to
    // fetch the primary domain first.
    app._account_user_id.set(testing::FAKE_USER_ID);
    app._active_shop_id.set(testing::FAKE_SHOP_ID);
    app.client.set(std::make_shared<SecureBackendShopifyClient>(testing::FAKE_SHOP, backend.client(), backend.sign_in()));
    app.storefront_limit_var.set("1");
    const auto started = std::chrono::steady_clock::now();
    _start_storefront_scan(app);
    // The read takes at least 1500 ms, so a start that returns within 700 ms cannot have waited
    // for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(700));  // no read on this thread
    ASSERT_TRUE(finished(app));
    EXPECT_EQ(json::get_string(app.storefront_scan, "base_url"), shop.base_url());
    // The details fetched for the scan are kept in the window too.
    EXPECT_EQ(json::get_string(json::get_object(app.shop_info.get(), "primaryDomain"), "url"), shop.base_url());
    // With a limit of one page, the home page is the whole scan and is requested once.
    EXPECT_EQ(shop.requests_to("/").size(), 1u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(StorefrontScanTest, TheTogglesSwapTheListsForThePanelAndShowTheSettings) {
    ManagerApp app;
    // A bare page with the two sections, the panel and the button is enough to try the toggles. It
    // is declared after the window and therefore destroyed before it.
    QWidget page;
    page.setLayout(new QVBoxLayout);
    app._build_card_sections(&page, {{"product", "ÜRÜN SEO", ""}, {"image", "GÖRSEL SEO", ""}}, "seo");
    QWidget* panel = _build_technical_seo_panel_for_app(app, &page);
    page.layout()->addWidget(panel);
    QPushButton* button = _build_technical_seo_button_for_app(app, &page);
    page.show();
    // The card row and the lists are found under "seo", the key given when the sections were
    // built.
    QWidget* cards = app._section_navs["seo"];
    QWidget* lists = app._section_bodies["seo"];
    // isHidden() tells whether the widget itself was hidden, whatever its parents do, so it fits
    // both states here.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(button->text().toStdString(), ui_text("seo.advanced.open"));
    // The second round shows that closing the panel restores a state from which it opens again in
    // the same way.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(app.seo_technical_visible);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_TRUE(cards->isHidden() && lists->isHidden());
        EXPECT_EQ(button->text().toStdString(), ui_text("seo.advanced.back"));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(app.seo_technical_visible);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(cards->isHidden() || lists->isHidden());
        EXPECT_LT(cards->y(), lists->y());  // the card row stays above the lists
    }
    // The settings start closed, and two rounds of the main toggle have not opened them.
    EXPECT_TRUE(app.storefront_advanced_frame->isHidden());
    QTest::mouseClick(app.storefront_advanced_btn, Qt::LeftButton);
    EXPECT_FALSE(app.storefront_advanced_frame->isHidden());
    EXPECT_EQ(app.storefront_advanced_btn->text().toStdString(), ui_text("seo.technical.scan_settings_hide"));
    QTest::mouseClick(app.storefront_advanced_btn, Qt::LeftButton);
    EXPECT_TRUE(app.storefront_advanced_frame->isHidden());
    EXPECT_EQ(app.storefront_advanced_btn->text().toStdString(), ui_text("seo.technical.scan_settings_show"));

    // Without its panel the technical toggle does nothing.
    ManagerApp bare;
    // A null frame is how the window looks when the panel was never built; the toggle has to leave
    // the visible flag false then.
    bare.seo_technical_frame = nullptr;
    _toggle_manual_technical_seo_for_app(bare);
    EXPECT_FALSE(bare.seo_technical_visible);
}

TEST_F(StorefrontScanTest, OnlyPassedChecksDrawTheGreenCardAndAFamilyWithoutRowsOpensNothing) {
    ManagerApp app;
    connect(app);
    // A stored scan written by hand, so no page is requested: two good checks, one informational
    // and no problem.
    app.storefront_scan = json::parse(R"({"scanned_at": "2026-12-21T10:00:00", "targets": 1, "checks": [
        {"severity": "İyi", "rule_id": "TECH.STATUS", "check": "HTTP durum"},
        {"severity": "İyi", "rule_id": "TECH.CANONICAL", "check": "Canonical"},
        {"severity": "Bilgi", "rule_id": "I18N.HREFLANG", "check": "hreflang"}]})")->as_object();
    show_panel(app);
    // The cards are drawn from the stored scan, which was set directly, so the redraw is asked for
    // here.
    _refresh_storefront_tree(app);
    testing::pump();
    auto* green = app.seo_technical_cards_inner->findChild<QFrame*>("technicalNoProblems");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->findChild<QLabel*>("cardText")->text().toStdString(),
              ui_text("seo.technical.no_problems_text", {{"good", "2"}}));
    // Two checks are good; the informational one counts neither as good nor as a warning, hence
    // "2" here and "0" below.
    EXPECT_EQ(app.seo_technical_good_var.get(), "2");
    EXPECT_EQ(app.seo_technical_warning_var.get(), "0");
    QTest::mouseClick(app.storefront_advanced_btn, Qt::LeftButton);
    testing::pump();
    testing::save_screenshot(&app, "technical_seo_no_problems");
    // A family with an empty row list has nothing to show, so the call returns null instead of a
    // window.
    EXPECT_EQ(_open_technical_group_detail_for_app(app, json::object{{"key", "h1"}, {"rows", json::array{}}}), nullptr);
}

TEST_F(StorefrontScanTest, TheWorkbookIsExportedOnAWorkerToTheChosenFile) {
    ManagerApp app;
    testing::BoxRecorder boxes;
    // Before any scan the export stops with a message and asks for no file; that message is the
    // first box counted below.
    _export_storefront_scan_excel(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Önce canlı site taraması yapın."));

    connect(app);
    _start_storefront_scan(app);
    ASSERT_TRUE(finished(app));
    testing::TempDir dir;
    std::string proposed_title;
    int asked = 0;
    // The file dialog is answered by this function: the first call cancels, the second gives a
    // name. It refers to local variables, so the previous handler has to be back before they go.
    const auto previous = set_dialog_handler([&](const DialogRequest& request) -> std::optional<std::string> {
        ++asked;
        proposed_title = request.title;
        if (asked == 1) return std::nullopt;  // cancelled: nothing happens
        // Given without an extension: "rapor" has to end up as "rapor.xlsx".
        return (dir.path() / "rapor").string();
    });
    _export_storefront_scan_excel(app);
    // The count stays at one, so a cancelled dialog brings neither a success nor an error message.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    _export_storefront_scan_excel(app);
    set_dialog_handler(previous);
    const auto written = dir.path() / "rapor.xlsx";
    // The workbook is written on a worker, and the second box announces that it is done. The file
    // is looked for after that box, not straight after the call.
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() == 2u; }, 10000));
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(boxes.boxes()[1].title, ui_text("Teknik SEO Excel"));
    EXPECT_EQ(boxes.boxes()[1].message, ui_text("Canlı tarama bulguları Excel'e aktarıldı.\n\n" + written.string()));
    EXPECT_EQ(proposed_title, ui_text("Teknik SEO Excel"));
}

}  // namespace
}  // namespace tessellor
