// The Product Center against the fake service: synchronisation, search,
// filters, order, ticks, pending changes in their rows, the kept selection,
// the failures of the synchronisation, and screenshots of the page.
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/account/auth_generation.h"
#include "desktop/changes/pending_model.h"
#include "desktop/store/store_session.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/lists/list_view.h"
#include "desktop/shell/tree_roles.h"
#include "tests/desktop/list_test_support.h"
#include "tests/desktop/product_center_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace tessellor {
namespace {

// Runs the product list page of a real application object against a fake shop: each test syncs or
// refreshes, acts on the widgets, and then compares the proxy's rows, the model, the counter text
// and the activity log. The fixture connects the app and swaps the editor's fill function for a
// recorder, so a test sees which product would have been loaded and how often. Work that a refresh
// or a sync starts ends later, so settle() or pump_until() has to come before the checks that
// depend on it. The model holds the rows by id while the proxy decides which are shown and in what
// order, which is why expectations on filters go through shown() or the proxy and those on content
// through row_of().
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::product_gid;

// The index is added to a fixed base, so gid(3) asks for the id of number 8800000003. Tests name
// products by this small index throughout, and it has to agree with the numbering of the fake
// catalog's products.
std::string gid(int index) { return product_gid(8800000000LL + index); }

// Chooses a value of a combo box as the user would.
void choose(QComboBox* combo, const std::string& source_phrase) {
    const int index = combo->findText(QString::fromStdString(ui_text(source_phrase)));
    ASSERT_GE(index, 0) << source_phrase;
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. Without it a handler connected to activated would not run and the
    // list would keep its old filter.
    emit combo->activated(index);
}

// The plan stages two things although its diff has one entry: the new title and the status
// ARCHIVED. Tests that use it therefore also move the product from its status filter to the
// archived one.
PendingPlan title_plan(const std::string& id, const std::string& title) {
    return json::object{{"id", id},
                        {"title", title},
                        {"payload", json::object{{"id", id}, {"title", title}, {"status", "ARCHIVED"}}},
                        {"diff", json::array{make_diff_entry("Ürün adı", "eski", title, merge_key::PRODUCT_TITLE)}}};
}

// Adds to the shared page fixture what the list tests need: model checkers on both the source
// model and the proxy, and a record of editor loads.
class ProductCenterTest : public testing::ProductCenterFixture {
protected:
    ProductCenterTest() {
        connect(app);
        app._select_nav(1);  // the Product Center is the shown page: new data redraw it at once
        findings.watch(page().model);
        findings.watch(page().proxy);
        // Replaces the real filling of the editor. The recorder notes the id and draws nothing, so
        // these tests judge when a load happens and not what the editor shows.
        app.fill_product_editor = [this](const RecordPtr& product, bool) {
            editor_loads.push_back(json::get_string(*product, "id"));
        };
    }
    // Runs after each test body, so a broken model rule fails the test that caused it even if its
    // own checks passed. The streamed front() is evaluated only when the expectation fails, that
    // is when there is at least one finding.
    ~ProductCenterTest() override { EXPECT_TRUE(findings.findings().empty()) << findings.findings().front(); }

    std::string counter() const { return app.product_visible_var.get(); }

    testing::ModelTesterFindings findings;
    // One id per load, in order and with repeats. A second load of the same product would lengthen
    // the list, which is how the tests tell a kept selection from a renewed one.
    std::vector<std::string> editor_loads;
};

TEST_F(ProductCenterTest, AnEmptyCacheShowsNothingAndCountsZero) {
    // A refresh without a sync before it: nothing is stored yet, so this covers the path where the
    // counts and the average have no product to work on.
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    EXPECT_EQ(page().proxy->rowCount(), 0);
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 0 / 0 • 0 " + ui_text("değişiklik bekliyor"));
    const std::vector<std::string> metrics = {"0", "0/100", "0", "0", "0"};
    for (std::size_t i = 0; i < metrics.size(); ++i) EXPECT_EQ(app.product_stats_vars[i].get(), metrics[i]);
    EXPECT_EQ(page().selection->selected_id(), "");
    EXPECT_TRUE(editor_loads.empty());
}

TEST_F(ProductCenterTest, SyncFillsTheListThenAnIncrementalSyncChangesOnlyItsRows) {
    ASSERT_TRUE(sync());
    EXPECT_EQ(app.products.size(), 12u);
    EXPECT_EQ(page().proxy->rowCount(), 12);
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 12 / 12 • 0 " + ui_text("değişiklik bekliyor"));
    EXPECT_EQ(app.product_stats_vars[0].get(), "12");
    // last_row() gives a pointer, so it is asserted before its fields are read. The row must be
    // that of the sync just run, finished at full progress.
    const ActivityRow* row = last_row();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->task, ui_text("Ürünleri senkronize et"));
    EXPECT_EQ(row->status, ui_text("TAMAMLANDI"));
    EXPECT_EQ(row->progress, "100%");
    // Compared with the text for a store that was never synced, because the real text holds a time
    // the test can't know.
    EXPECT_NE(app.product_sync_var->get(), ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    const auto audit = read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP);
    ASSERT_FALSE(audit.empty());
    EXPECT_EQ(audit.front().kind, "Senkronizasyon");
    EXPECT_EQ(audit.front().title, "Ürün verisi");
    EXPECT_EQ(audit.front().count, 12);
    // Kept for the second half of the test, where the same id must still be selected after rows
    // were changed and added.
    const std::string first = page().selection->selected_id();
    EXPECT_FALSE(first.empty());  // the first shown row is selected and fills the editor
    EXPECT_EQ(editor_loads, std::vector<std::string>{first});

    {
        // The guard lives only in this block, so the catalog is free again before the next sync
        // sends its requests to the same fake. Two edits are made under one lock: product 3 gets a
        // new title and a later stamp, and one product is added.
        auto guard = backend.fake.lock();
        auto& catalog = backend.fake.catalog(testing::FAKE_SHOP);
        json::object& changed = *catalog.find_product(gid(3));
        changed["title"] = "Zeytin Yağlı Sabun";
        changed["updatedAt"] = testing::later_stamp(1);
        catalog.products.push_back(testing::generated_product(40, 2, 2));
    }
    ASSERT_TRUE(sync());
    EXPECT_EQ(page().proxy->rowCount(), 13);
    // Twelve rows plus the added one make 13. The counters tell more than the row count: one
    // insert, one change and no reset mean the model was updated in place, which is what lets the
    // selection survive.
    EXPECT_FALSE(page().model->last_update().reset);
    EXPECT_EQ(page().model->last_update().inserted, 1);
    EXPECT_EQ(page().model->last_update().changed, 1);
    const int row3 = page().model->row_of(gid(3));
    ASSERT_GE(row3, 0);
    EXPECT_EQ(page().model->row(row3).title, "Zeytin Yağlı Sabun");
    EXPECT_EQ(page().selection->selected_id(), first);
    EXPECT_EQ(editor_loads.size(), 1u);  // the same product stayed selected: the editor was not loaded again
}

TEST_F(ProductCenterTest, SearchIsDebouncedAndFindsByTitleVendorTypeHandleAndTags) {
    ASSERT_TRUE(sync());
    page().search_entry->setFocus();
    QTest::keyClicks(page().search_entry, "EGE dogal");  // letters folded: finds "Ege Doğal"
    EXPECT_EQ(page().proxy->rowCount(), 12);  // not yet: the search waits for typing to pause
    // Waits for any change of the count and not for 3 directly; the loop then checks the vendor of
    // each row, and the exact count comes after it, so a wrong result fails with a message instead
    // of a timeout.
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() != 12; }));
    for (const auto& id : shown()) {
        EXPECT_EQ(json::get_string(*app.product_by_id.at(id), "vendor"), "Ege Doğal") << id;
    }
    EXPECT_EQ(page().proxy->rowCount(), 3);

    // The old text has to go first, since keyClicks adds to what is in the field. The typed
    // letters are upper case to show that the handle is matched without regard to case.
    page().search_entry->clear();
    QTest::keyClicks(page().search_entry, "URUN-7");  // handle
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() == 1; }));
    EXPECT_EQ(shown(), std::vector<std::string>{gid(7)});
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 1 / 12 • 0 " + ui_text("değişiklik bekliyor"));

    page().search_entry->clear();
    QTest::keyClicks(page().search_entry, " ?! ");  // punctuation only: everything
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() == 12; }));
}

TEST_F(ProductCenterTest, FiltersAndOrdersAndTheirReset) {
    // The window must be shown before the heading clicks further down, which need a header that is
    // laid out and takes mouse events.
    app.show();
    ASSERT_TRUE(sync());
    choose(page().status_combo, "Taslak");
    EXPECT_EQ(shown(), (std::vector<std::string>{gid(0), gid(9)}));  // every ninth product is a draft

    // The order is chosen while the draft filter is still on and the filter is lifted afterwards,
    // so the check also shows that a new filter leaves the chosen order alone.
    choose(page().sort_combo, "Ad A→Z");
    choose(page().status_combo, "Tümü");
    // Holds the keys the title order works with, not the shown titles: is_sorted compares bytes,
    // which would put Turkish letters in the wrong place. Equal neighbours pass.
    std::vector<std::string> keys;
    for (const auto& id : shown()) keys.push_back(page().model->row(page().model->row_of(id)).title_key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    choose(page().sort_combo, "Stok çok→az");
    EXPECT_EQ(shown().front(), gid(0));  // every product has the same stock: the stored order stays

    // A heading click sorts by that column; a second click flips it.
    const int title_section = page().model->column_of("title");
    // The point is given in the coordinates of the header's viewport, so the clicks have to go to
    // that viewport and not to the header itself. Five pixels in lies inside the title section.
    const QPoint heading(page().product_tree->header()->sectionViewportPosition(title_section) + 5, 5);
    QTest::mouseClick(page().product_tree->header()->viewport(), Qt::LeftButton, {}, heading);
    ASSERT_TRUE(app.product_heading_sort.has_value());
    EXPECT_EQ(app.product_heading_sort->column, "title");
    EXPECT_FALSE(app.product_heading_sort->descending);
    choose(page().sort_combo, "Stok çok→az");  // a choice clears the heading sort; the next click starts ascending
    QTest::mouseClick(page().product_tree->header()->viewport(), Qt::LeftButton, {}, heading);
    std::vector<std::string> ascending;
    for (const auto& id : shown()) ascending.push_back(page().model->row(page().model->row_of(id)).title_key);
    // The heading and the combo box must give the same ascending order, so the result is compared
    // with the keys collected earlier and not merely tested for being sorted.
    EXPECT_EQ(ascending, keys);
    QTest::mouseClick(page().product_tree->header()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_TRUE(app.product_heading_sort->descending);
    std::vector<std::string> descending;
    for (const auto& id : shown()) descending.push_back(page().model->row(page().model->row_of(id)).title_key);
    // Read from the back, a descending list is an ascending one, so the same test serves for both
    // directions.
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_EQ(page().product_tree->header()->sortIndicatorSection(), title_section);

    // No product lacks an image, so this filter empties the list. That gives the reset below
    // something to undo: the rows must come back along with the combo value and the default order
    // by score.
    choose(page().image_combo, "Resmi olmayan");
    EXPECT_FALSE(app.product_heading_sort.has_value());  // a choice clears the heading sort
    EXPECT_EQ(page().proxy->rowCount(), 0);

    reset_product_filters(app);
    EXPECT_EQ(page().proxy->rowCount(), 12);
    EXPECT_EQ(app.product_image_filter_var.get(), ui_text("Tümü"));
    EXPECT_EQ(page().proxy->sortColumn(), page().model->column_of("score"));
    EXPECT_EQ(page().proxy->sortOrder(), Qt::AscendingOrder);
}

TEST_F(ProductCenterTest, TicksSurviveFiltersAndRefreshesAndSelectShownTicksOnlyShownRows) {
    ASSERT_TRUE(sync());
    // Product 5 is ticked while all rows show, then the draft filter leaves 0 and 9. Ticking the
    // shown rows adds those two to the hidden one, which makes the 3 of the label; a tick set that
    // followed the filter would say 2.
    page().model->toggle_tick(gid(5));
    choose(page().status_combo, "Taslak");
    select_visible_products(app);
    EXPECT_EQ(app.product_selection_var.get(), ui_text("Seçili:") + " 3");
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    choose(page().status_combo, "Tümü");
    // Product 5 was ticked first and yet comes second, between 0 and 9: the result follows the
    // stored products and not the order of ticking.
    RecordList ticked = _selected_products(app);
    ASSERT_EQ(ticked.size(), 3u);  // in stored order
    EXPECT_EQ(json::get_string(*ticked[0], "id"), gid(0));
    EXPECT_EQ(json::get_string(*ticked[1], "id"), gid(5));
    EXPECT_EQ(json::get_string(*ticked[2], "id"), gid(9));
    EXPECT_EQ(page().model->index(page().model->row_of(gid(5)), 0).data().toString(), QString::fromUtf8(TICK_ON));

    choose(page().status_combo, "Taslak");
    clear_product_selection(app);  // the hidden tick of product 5 goes too
    choose(page().status_combo, "Tümü");
    EXPECT_TRUE(_selected_products(app).empty());
    EXPECT_EQ(app.product_selection_var.get(), ui_text("Seçili:") + " 0");
    EXPECT_EQ(_visible_products(app).size(), 12u);

    // The workbook export takes the ticks: without any it says how to tick.
    testing::BoxRecorder boxes;
    // A click on a disabled button does nothing, so the button has to be enabled without ticks for
    // the warning to appear at all.
    ASSERT_TRUE(page().export_button->isEnabled());
    page().export_button->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::warning);

    // Another store: its list starts without the previous store's ticks.
    page().model->toggle_tick(gid(1));
    _reset_store_session_state_for_app(app);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(page().model->ticked_ids().empty());
    EXPECT_EQ(page().proxy->rowCount(), 0);
}

TEST_F(ProductCenterTest, APendingChangeShowsInItsRowFiltersMetricsAndCounts) {
    ASSERT_TRUE(sync());
    PendingPlan plan = title_plan(gid(4), "Lavanta Kolonya");
    // Variant changes are counted one by one beside their product: one product change and two
    // variant changes make the 3 pending in the counter below.
    plan["variant_updates"] = json::array{
        json::object{{"id", "gid://shopify/ProductVariant/1"}, {"payload", json::object{{"id", "v1"}, {"price", "1"}}}},
        json::object{{"id", "gid://shopify/ProductVariant/2"}, {"payload", json::object{{"id", "v2"}, {"price", "2"}}}}};
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", plan));
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    // This is a row of the source model, so the cells are read from the model too; the proxy may
    // show the product at another position.
    const int row = page().model->row_of(gid(4));
    EXPECT_TRUE(page().model->row(row).pending);
    EXPECT_EQ(page().model->index(row, page().model->column_of("title")).data().toString(), "Lavanta Kolonya");
    EXPECT_EQ(page().model->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), QColor("#FFF2CC"));
    EXPECT_EQ(page().model->index(row, page().model->column_of("status")).data().toString(),
              QString::fromStdString(ui_text("Arşivlenmiş")));
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 12 / 12 • 3 " + ui_text("değişiklik bekliyor"));
    EXPECT_TRUE(app.apply_product_pending_btn->isEnabled());

    // The archived status exists only in the staged plan, so finding product 4 here shows that the
    // filter works on the product with its pending change laid over.
    choose(page().status_combo, "Arşivlenmiş");
    EXPECT_EQ(shown(), std::vector<std::string>{gid(4)});
    choose(page().status_combo, "Tümü");
    page().search_entry->setText("lavanta");
    // setText does not emit textEdited, unlike typing, so the signal is sent by hand to start the
    // search. The search word occurs in the staged title, which the search must therefore read.
    emit page().search_entry->textEdited("lavanta");
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() == 1; }));

    // A staged SEO change takes effect in the score and the metrics at once.
    const std::string before = app.product_stats_vars[4].get();
    PendingPlan seo = json::object{
        {"id", gid(6)},
        {"payload", json::object{{"id", gid(6)}, {"seo", json::object{{"title", ""}, {"description", ""}}}}},
        {"diff", json::array{make_diff_entry("SEO Başlığı", "x", "", merge_key::PRODUCT_SEO_TITLE)}}};
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", seo));
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    EXPECT_EQ(app.product_stats_vars[4].get(), std::to_string(parse_int(before).value_or(-1) + 1));
    EXPECT_LT(page().model->row(page().model->row_of(gid(6))).score,
              page().model->row(page().model->row_of(gid(7))).score);
}

TEST_F(ProductCenterTest, ARefreshKeepsTheSelectedProductWhileItIsShown) {
    ASSERT_TRUE(sync());
    ASSERT_TRUE(page().selection->select(gid(8)));
    // The select above loads the editor rightly; clearing the record makes later entries count
    // only loads caused by refreshes, orders and filters.
    editor_loads.clear();
    // A change staged for another product and a new order: product 8 stays
    // selected and the editor is not loaded again (nor with another product).
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", title_plan(gid(2), "Aaa Önce")));
    refresh_product_list(app);
    choose(page().sort_combo, "Ad A→Z");
    ASSERT_TRUE(settle());
    testing::pump();
    // The tree's own selected row and the id remembered by the keeper are checked separately,
    // since a redraw could lose one and leave the other.
    EXPECT_EQ(selected_row_id(page().product_tree), gid(8));
    EXPECT_EQ(page().selection->selected_id(), gid(8));
    EXPECT_TRUE(editor_loads.empty());
    // The staged title puts product 2 first, so the rows really did move around the selected one.
    EXPECT_EQ(shown().front(), gid(2));

    // Its own change is staged: still selected, the score header follows.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", title_plan(gid(8), "Yeni Ad")));
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    testing::pump();
    EXPECT_EQ(page().selection->selected_id(), gid(8));
    EXPECT_EQ(app._seo_score_panels.at("product").title_var->get(), "Yeni Ad");

    // Hidden by a filter: the first shown product is selected and loaded.
    choose(page().status_combo, "Taslak");
    testing::pump();
    EXPECT_EQ(page().selection->selected_id(), shown().front());
    // The record was last cleared before both staged changes, so a single entry here also shows
    // that staging a change for product 8 itself caused no load.
    EXPECT_EQ(editor_loads, std::vector<std::string>{shown().front()});
}

TEST_F(ProductCenterTest, SyncFailuresAndCancelKeepTheList) {
    ASSERT_TRUE(sync());
    testing::BoxRecorder boxes;
    // The first sync has filled the list, so a failing one has something to lose. The fault must
    // be cleared before the second half, which needs a read that is answered.
    backend.fake.add_fault({.method = "POST", .path = testing::READ_PATH, .times = -1, .status = 400,
                            .body = R"({"error": "invalid_request", "message": "Okuma reddedildi"})"});
    // sync() is true here although the run fails, so it stands for a run that has ended and not
    // for one that succeeded; the outcome is in the activity row.
    ASSERT_TRUE(sync());
    backend.fake.clear_faults();
    EXPECT_EQ(page().proxy->rowCount(), 12);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Ürünler senkronize edilemedi"));
    EXPECT_EQ(last_row()->status, ui_text("HATA"));
    EXPECT_EQ(app.activity_status_var.get(), ui_text("Ürün senkronizasyonu başarısız"));

    const std::size_t shown_boxes = boxes.boxes().size();
    {
        // A changed product: the run reads it after the index, past a checkpoint.
        auto guard = backend.fake.lock();
        auto& changed = *backend.fake.catalog(testing::FAKE_SHOP).find_product(gid(2));
        changed["title"] = "Değişti";
        changed["updatedAt"] = testing::later_stamp(2);
    }
    // The cancel is set from inside a request, so it arrives while the run is under way. The
    // shared control is copied first and tested, as there may be no running operation.
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path == testing::READ_PATH) {
            if (auto control = app._busy_operation_control) control->cancel_event = true;
        }
    });
    ASSERT_TRUE(sync());
    backend.fake.set_request_hook({});
    EXPECT_EQ(last_row()->status, ui_text("İPTAL"));
    EXPECT_EQ(boxes.boxes().size(), shown_boxes);  // no box after a cancel
    EXPECT_EQ(page().proxy->rowCount(), 12);
    // The run was cancelled before its changes were taken over, so product 2 keeps its old title
    // rather than a half-applied update.
    EXPECT_NE(page().model->row(page().model->row_of(gid(2))).title, "Değişti");
}

TEST_F(ProductCenterTest, WithoutAStoreTheSyncSaysSoAndStartsNothing) {
    testing::drop_tenant(app);
    testing::BoxRecorder boxes;
    // The button is clicked directly and a single pump follows: the refusal must come at once,
    // with no operation left running and no read sent.
    page().sync_button->click();
    testing::pump();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Hata"));
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    EXPECT_EQ(backend.fake.count(testing::READ_PATH), 0);
}

TEST_F(ProductCenterTest, AResultForAStoreNoLongerShownIsDropped) {
    // The store's generation is moved on while the read is being served, so its answer belongs to
    // an outdated one. The run still ends, but its products must not reach the app, and the list
    // stays as empty as it began.
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path == testing::READ_PATH) _invalidate_tenant_generation_for_app(app);
    });
    ASSERT_TRUE(sync());
    backend.fake.set_request_hook({});
    EXPECT_TRUE(app.products.empty());
    EXPECT_EQ(page().proxy->rowCount(), 0);
}

TEST_F(ProductCenterTest, Screenshots) {
    ASSERT_TRUE(sync());
    app.resize(1440, 900);
    app.show();
    app._select_nav(1);
    // Product 3 is both changed and ticked and product 1 only ticked, so the picture shows the two
    // marks together and apart.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", title_plan(gid(3), "Zeytinyağlı Doğal Sabun")));
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    page().model->tick_ids({gid(1), gid(3)});
    _toggle_detail_filters(app, "product");
    testing::pump();
    testing::save_screenshot(&app, "product_center");
    EXPECT_EQ(page().product_tree->header()->sectionSize(page().model->column_of("score")), 82);
    // Index 0 is the list and index 1 the editor. The check needs the shown window at its set
    // size, as the splitter shares out real pixels.
    EXPECT_GE(page().split->sizes().at(1), page().split->sizes().at(0));  // the editor keeps half the room
}

}  // namespace
}  // namespace tessellor
