// The collections centre's list and synchronisation: the sync against the
// fake service, search and detail filters, heading sorts and sort modes,
// ticks that never change the selection, and redraws that keep the
// selected collection without reloading the form.
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/audit.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace tessellor {
namespace {

using namespace testing;

// Covers the list from two sides: a sync that goes through the client to a fake backend, and
// filters, sorts and ticks on records installed directly. A sync runs behind a busy operation, so
// its tests wait for the end before they look at the records, the activity status and the audit.
// The list tests click widgets or set page variables and then read the rows in the order shown. A
// variable set in code takes effect once apply_collection_filters runs, while typed text is
// applied after a delay. Ticks are held by the source model, apart from the selection, so they
// outlast filters.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

// The hook and the fault below are tied to this path, so other requests to the fake service go
// through untouched.
constexpr const char* READ_PATH = "/functions/v1/shopify-graphql-read";

// Takes the lock because background work also writes activity rows. Gives the status of the last
// row, or an empty string when there is none.
std::string last_status(ManagerApp& app) {
    std::lock_guard guard(app.activity_lock);
    if (app.activity_rows.empty()) return {};
    return app.activity_rows.find(app.activity_rows.ids().back())->status;
}

class CollectionSyncTest : public ::testing::Test {
protected:
    // The fake's catalogue is filled under its lock, which is held to the end of the constructor.
    // The counts in the sync test come from here: 6 collections, 3 of them automated.
    CollectionSyncTest() {
        auto guard = backend.fake.lock();
        fill_generated_catalog(backend.fake.catalog(FAKE_SHOP), {.products = 3, .variants = 1, .images = 1, .collections = 6});
    }

    // Puts the window in the signed-in state without going through sign-in. It must run before a
    // sync, which does not start without a store, and the ids have to be those the fake service
    // knows.
    void connect(ManagerApp& app) {
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
    }

    // Each test makes its window as a local, so the window is destroyed before the fake service
    // and the data directory it works with.
    TempDataDir data;
    FakeBackendFixture backend;
};

TEST_F(CollectionSyncTest, SyncFillsTheListAndTheRuleChoicesAndKeepsThemWithTheCache) {
    ManagerApp app;
    BoxRecorder boxes;
    connect(app);
    app._select_nav(3);
    QTest::mouseClick(page_of(app).sync_btn, Qt::LeftButton);
    ASSERT_TRUE(app._busy_operation_control);
    // A sync that ended without records would also stop being busy, so the wait asks for records
    // too, and such a run fails here.
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app) && !app.collections.empty(); }, 20000));

    EXPECT_EQ(app.collections.size(), 6u);
    EXPECT_EQ(app.collection_by_id.size(), 6u);
    EXPECT_EQ(shown_ids(app).size(), 6u);
    EXPECT_EQ(page_of(app).summary_total_var.get(), "6");
    EXPECT_EQ(page_of(app).summary_auto_var.get(), "3");
    EXPECT_TRUE(app.rule_schema.contains("TAG"));
    EXPECT_EQ(last_status(app), ui_text("TAMAMLANDI"));
    EXPECT_TRUE(boxes.boxes().empty());
    const auto audit = _read_audit(app, 5);
    ASSERT_FALSE(audit.empty());
    EXPECT_EQ(audit.front().kind, "Senkronizasyon");
    EXPECT_EQ(audit.front().title, "Koleksiyon verisi");
    EXPECT_EQ(audit.front().count, 6);
    // The rule choices are stored in the sync state's "extra" beside the item count, so they can
    // come back together with the cached list.
    const json::object state = _local_store_for_app(app)->sync_state("collections");
    EXPECT_TRUE(json::get_object(json::get_object(state, "extra"), "rule_schema").contains("TAG"));
    EXPECT_EQ(json::get_int(state, "item_count"), 6);
    // The time of the sync varies, so the test only checks that the label no longer says "never".
    EXPECT_NE(app.collection_sync_var->get(), ui_text("sync.last", {{"time", ui_text("sync.never")}}));
}

TEST_F(CollectionSyncTest, ACancelledSyncKeepsTheListAndTheRuleChoices) {
    ManagerApp app;
    BoxRecorder boxes;
    connect(app);
    // The old title and the OLD key do not come from the fake service, so finding them afterwards
    // proves that nothing was replaced.
    install_collections(app, {full_collection(1, "Eski")});
    app.rule_schema = json::object{{"OLD", json::object{}}};
    std::atomic<bool> cancelled{false};
    // Cancels at the first read request, so the cancel arrives while the sync is under way. The
    // exchange returns the previous value: false on the first read, which goes on to cancel, and
    // true on later ones, which return. The flag is atomic because the hook may run on another
    // thread.
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        if (request.path != READ_PATH || cancelled.exchange(true)) return;
        if (auto control = app._busy_operation_control) control->cancel_event = true;
    });
    load_collections(app);
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
    // The hook refers to locals of this test, while the fake service outlives them, so it is
    // removed before they go out of scope.
    backend.fake.set_request_hook({});
    pump();
    // Shows that the hook did fire, so that the kept list is the result of a cancel.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(shown_ids(app), (std::vector<std::string>{collection_id(1)}));
    EXPECT_TRUE(app.rule_schema.contains("OLD"));
    EXPECT_EQ(last_status(app), ui_text("İPTAL"));
    EXPECT_TRUE(boxes.boxes().empty());
    // A cancelled sync is no error and no completed run: it shows no box and leaves no audit
    // entry.
    EXPECT_TRUE(_read_audit(app, 5).empty());
}

TEST_F(CollectionSyncTest, AFailedSyncReportsAndKeepsTheRecords) {
    ManagerApp app;
    BoxRecorder boxes;
    connect(app);
    install_collections(app, {full_collection(1, "Eski")});
    FaultRule fault;
    fault.path = READ_PATH;
    fault.times = -1;
    fault.status = 400;  // a refusal that no repeat can mend: the sync fails at once
    fault.body = R"({"error":"bad_request", "message": "boom"})";
    backend.fake.add_fault(fault);
    load_collections(app);
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); }, 20000));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Koleksiyonlar senkronize edilemedi"));
    EXPECT_EQ(last_status(app), ui_text("HATA"));
    // The footer's text is handed over as a queued call of its own, which
    // may come after the box.
    const std::string failed = ui_text("Koleksiyon senkronizasyonu başarısız");
    // The result of the wait is ignored on purpose: the comparison after it fails with the actual
    // text when the time runs out.
    pump_until([&] { return app.activity_status_var.get() == failed; }, 5000);
    EXPECT_EQ(app.activity_status_var.get(), failed);
    EXPECT_EQ(app.collections.size(), 1u);
}

// The window is never connected. The refusal comes within the call itself, so the box can be
// checked without waiting, and no busy operation is created.
TEST(CollectionSyncGuards, WithoutAStoreNothingStarts) {
    TempDataDir data;
    ManagerApp app;
    BoxRecorder boxes;
    load_collections(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Hata"));
    EXPECT_FALSE(app._busy_operation_control);
}

class CollectionListTest : public ::testing::Test {
protected:
    // Collections 2 and 3 are automated, 3 with an empty rule list, and 5 has neither a product
    // count nor an image. Collections 3 and 5 score 90 and the other three 100, which the filter
    // and sort tests count on. The window is shown at a fixed size because the click helpers take
    // their positions from the laid-out header and rows.
    CollectionListTest() {
        verify_tenant(app, "demo-store.myshopify.com");
        app.resize(1440, 900);
        app.show();
        app._select_nav(3);
        auto empty = full_collection(5, "Boş Raf");
        empty["productsCount"] = nullptr;
        empty["image"] = nullptr;
        install_collections(app, {
                                     full_collection(1, "Yeni-Ürünler"),
                                     with_rules(full_collection(2, "Kış"), {tag_rule("kampanya")}),
                                     with_rules(full_collection(3, "ağaç"), {}),
                                     full_collection(40, "Zeytin"),
                                     empty,
                                 });
    }

    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand. The entry is looked up by its text in the current language.
    void choose(QComboBox* combo, const std::string& source) {
        combo->setCurrentIndex(combo->findText(QString::fromStdString(ui_text(source))));
        emit combo->activated(combo->currentIndex());
    }

    // Clicks the middle of the heading, away from its edges, where a press would start a resize.
    // The viewport position takes horizontal scrolling into account.
    void click_heading(const std::string& column) {
        QHeaderView* header = page_of(app).col_tree->header();
        const int section = CollectionListModel::column_of(column);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
    }

    // The model's row is mapped through the proxy, because filters and sorting move it in the
    // view. The row must pass the current filters, or there is no rectangle to click.
    void click_tick(const std::string& id) {
        auto& page = page_of(app);
        const QModelIndex index = page.proxy->mapFromSource(page.model->index(page.model->row_of(id), 0));
        QTest::mouseClick(page.col_tree->viewport(), Qt::LeftButton, {}, page.col_tree->visualRect(index).center());
    }

    TempDataDir data;
    ManagerApp app;
};

TEST_F(CollectionListTest, ModelsPassTheModelTester) {
    // Both testers stay attached for the whole test and check every change the steps below cause.
    // In Fatal mode a broken model rule stops the program at once.
    QAbstractItemModelTester model_test(page_of(app).model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxy_test(page_of(app).proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A pending entry whose id matches no collection, which the redraws have to cope with.
    app.collection_pending["x"] = json::object{};
    install_collections(app, {full_collection(7, "A"), full_collection(8, "B")});
    page_of(app).model->tick_ids({collection_id(7)});
    sort_collections_from_heading(app, "score");
    page_of(app).search_var.set("b");
    apply_collection_filters(app);
    install_collections(app, {full_collection(7, "A2"), full_collection(8, "B")});  // same ids: changed rows only
    EXPECT_EQ(shown_ids(app), (std::vector<std::string>{collection_id(8)}));
}

TEST_F(CollectionListTest, SearchAndDetailFilters) {
    // The search ignores case, accents and the hyphen: "YENI urun" finds "Yeni-Ürünler".
    QTest::keyClicks(page_of(app).search_entry, "YENI urun");  // typed keys are ASCII here; Turkish letters: core tests
    EXPECT_EQ(shown_ids(app).size(), 5u);  // debounced: nothing yet
    ASSERT_TRUE(pump_until([&] { return shown_ids(app).size() == 1; }, 2000));
    EXPECT_EQ(shown_ids(app), (std::vector<std::string>{collection_id(1)}));
    EXPECT_EQ(page_of(app).collection_visible_var.get(),
              ui_text("collection.pending_summary", {{"shown", "1"}, {"total", "5"}, {"pending", "0"}}));

    page_of(app).search_entry->clear();
    // The variable is emptied directly as well, so the next choice filters without the old text
    // and need not wait for the delay.
    page_of(app).search_var.set("");
    choose(page_of(app).type_filter_combo, "Otomatik");
    EXPECT_EQ(shown_ids(app), (std::vector<std::string>{collection_id(3), collection_id(2)}));
    // Filters add up, so the type goes back to all before the next one is tried. The health filter
    // stays on below: the same three collections pass 70-100, and none is left for 0-39.
    choose(page_of(app).type_filter_combo, "Tümü");
    choose(page_of(app).health_filter_combo, "Boş koleksiyon");
    EXPECT_EQ(shown_ids(app), (std::vector<std::string>{collection_id(5)}));
    choose(page_of(app).health_filter_combo, "Eksiksiz 100");
    EXPECT_EQ(shown_ids(app).size(), 3u);
    choose(page_of(app).score_filter_combo, "70-100");
    EXPECT_EQ(shown_ids(app).size(), 3u);
    choose(page_of(app).score_filter_combo, "0-39");
    EXPECT_TRUE(shown_ids(app).empty());
    QTest::mouseClick(page_of(app).filter_toggle_btn, Qt::LeftButton);
    EXPECT_TRUE(page_of(app).filter_details->isVisible());
    EXPECT_EQ(page_of(app).filter_toggle_btn->text().toStdString(), ui_text("Detaylı Filtreler ▴"));
    reset_collection_filters(app);
    EXPECT_EQ(shown_ids(app).size(), 5u);
}

TEST_F(CollectionListTest, HeadingSortFlipsAndASortModeDropsIt) {
    const auto scores = [&] {
        std::vector<std::string> cells;
        for (const auto& id : shown_ids(app)) cells.push_back(cell(app, id, CollectionListModel::SCORE));
        return cells;
    };
    click_heading("score");
    EXPECT_EQ(scores(), (std::vector<std::string>{"90/100", "90/100", "100/100", "100/100", "100/100"}));
    EXPECT_EQ(shown_ids(app)[0], collection_id(3));  // ağaç before boş raf: equal scores go by folded title
    // The second click reverses the whole order, ties included: ağaç, first among the rows with
    // 90, is now last of all.
    click_heading("score");
    EXPECT_EQ(scores().front(), "100/100");
    EXPECT_EQ(shown_ids(app).back(), collection_id(3));
    click_heading("count");
    EXPECT_EQ(shown_ids(app).back(), collection_id(40));
    choose(page_of(app).sort_combo, "Ad Z→A");
    // Choosing a sort mode clears the heading sort, which would otherwise compete with it for the
    // order.
    EXPECT_FALSE(page_of(app).collection_heading_sort);
    EXPECT_EQ(shown_ids(app).front(), collection_id(40));  // zeytin
    EXPECT_EQ(shown_ids(app).back(), collection_id(3));    // ağaç
}

TEST_F(CollectionListTest, TicksNeverChangeTheSelectionAndCountHiddenRows) {
    select_row(app, collection_id(2));
    ASSERT_EQ(app.current_collection_id.value_or(""), collection_id(2));
    click_tick(collection_id(1));
    EXPECT_TRUE(page_of(app).model->is_ticked(collection_id(1)));
    EXPECT_EQ(selected_row(app), collection_id(2));
    EXPECT_EQ(app.current_collection_id.value_or(""), collection_id(2));
    EXPECT_EQ(cell(app, collection_id(1), CollectionListModel::PICK), "☑");
    EXPECT_EQ(page_of(app).selection_var.get(), ui_text("Seçili:") + " 1");

    // Only collection 2 is visible now. Selecting the visible rows adds its tick to the one on
    // hidden collection 1, which makes 2.
    page_of(app).search_var.set("kış");
    apply_collection_filters(app);
    select_visible_collections(app);
    EXPECT_EQ(page_of(app).selection_var.get(), ui_text("Seçili:") + " 2");  // the hidden tick counts
    // A click on a ticked row takes the tick off again, so only the hidden collection 1 remains.
    click_tick(collection_id(2));
    EXPECT_EQ(selected_collection_ids(app), (std::vector<std::string>{collection_id(1)}));
    clear_collection_selection(app);
    EXPECT_TRUE(selected_collection_ids(app).empty());
    EXPECT_EQ(page_of(app).selection_var.get(), ui_text("Seçili:") + " 0");
}

TEST_F(CollectionListTest, ARedrawKeepsTheSelectedRowWithoutReloadingTheForm) {
    select_row(app, collection_id(40));
    // Text typed but not staged. Reloading the form would put back "Zeytin", so finding this text
    // later proves that the form was left alone.
    editor_of(app).title_entry->setText("Henüz hazırlanmadı");
    page_of(app).model->set_ticked(collection_id(1), true);
    refresh_collection_list(app);
    EXPECT_EQ(selected_row(app), collection_id(40));
    EXPECT_EQ(editor_of(app).title_entry->text().toStdString(), "Henüz hazırlanmadı");
    EXPECT_TRUE(page_of(app).model->is_ticked(collection_id(1)));

    page_of(app).search_var.set("kış");  // the filter hides the open row, then shows it again
    apply_collection_filters(app);
    // A hidden row cannot stay selected, but the form keeps its text and the selection returns
    // once the filter lets the row through.
    EXPECT_EQ(selected_row(app), "");
    page_of(app).search_var.set("");
    apply_collection_filters(app);
    EXPECT_EQ(selected_row(app), collection_id(40));
    EXPECT_EQ(editor_of(app).title_entry->text().toStdString(), "Henüz hazırlanmadı");
}

TEST_F(CollectionListTest, APendingRowShowsItsDraftAndIsFoundByItsStoredTitle) {
    select_row(app, collection_id(40));
    editor_of(app).title_entry->setText("Zeytinyağı");
    ASSERT_TRUE(_stage_current_collection_changes(app, false));
    EXPECT_EQ(cell(app, collection_id(40), CollectionListModel::TITLE), "Zeytinyağı");
    EXPECT_EQ(cell(app, collection_id(40), CollectionListModel::STATUS), ui_text("● Değiştirildi"));
    page_of(app).search_var.set("zeytin");
    apply_collection_filters(app);
    EXPECT_EQ(shown_ids(app), (std::vector<std::string>{collection_id(40)}));
    // The row shows "Zeytinyağı", yet the search looks at the stored "Zeytin", so the longer text
    // finds nothing.
    page_of(app).search_var.set("zeytinyag");
    apply_collection_filters(app);
    EXPECT_TRUE(shown_ids(app).empty());
    // Pending changes are counted whether or not their rows pass the filter: 0 shown, 5 in total,
    // 1 pending.
    EXPECT_EQ(page_of(app).collection_visible_var.get(),
              ui_text("collection.pending_summary", {{"shown", "0"}, {"total", "5"}, {"pending", "1"}}));
    EXPECT_TRUE(app.apply_collection_pending_btn->isEnabled());
    EXPECT_EQ(app.apply_collection_pending_btn->text().toStdString(),
              ui_text("DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA") + " (1)");
}

}  // namespace
}  // namespace tessellor
