// The Media Center against the fake service: synchronisation, search,
// filters, heading order, ticks, the editor with its rules, staging,
// withdrawing and discarding, the score of the selected image, opening an
// image here and from another page, and a screenshot.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/scores/score_memo.h"
#include "desktop/changes/pending_model.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_plan_preview.h"
#include "desktop/seo/score_panel.h"
#include "desktop/shell/external_links.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/list_test_support.h"
#include "tests/desktop/media_center_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Drives the media page through its own buttons, fields and headings and compares the list, the
// editor, the pending changes and the activity row with what the fake service holds. Data reach
// the page through sync(), so a test alters the fake images first and synchronises afterwards.
// Typed values become a plan in app.media_pending when staged, and the list and editor are then
// redrawn from it. Much of this runs later in the event loop, which is why tests settle or pump
// before they check.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// Image m (0 or 1) of generated product i.
std::string image_id(int product, int m = 0) {
    // Ten numbers are set aside for each product, so the images of two products do not collide:
    // image_id(4, 1) ends in 31000000041 and image_id(5) in 31000000050.
    return "gid://shopify/MediaImage/" + std::to_string(31000000000LL + product * 10 + m);
}

// Takes the source phrase and looks up its translated text, so the tests do not depend on the
// language of the interface.
void choose(QComboBox* combo, const std::string& source_phrase) {
    const int index = combo->findText(QString::fromStdString(ui_text(source_phrase)));
    ASSERT_GE(index, 0) << source_phrase;
    combo->setCurrentIndex(index);
    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so it is
    // sent by hand.
    emit combo->activated(index);
}

class MediaCenterTest : public testing::MediaCenterFixture {
protected:
    MediaCenterTest() {
        connect(app);
        app._select_nav(sidebar_id_for_page(3));  // the shown page: new data redraw it at once
        // Both the source model and the proxy are watched for the whole test, as either can break
        // the rules of Qt's item models.
        findings.watch(page().model);
        findings.watch(page().proxy);
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    // The body runs before the members are destroyed, so findings is still there.
    ~MediaCenterTest() override { EXPECT_TRUE(findings.findings().empty()) << findings.findings().front(); }

    std::string counter() const { return app.media_visible_var.get(); }
    std::string editor_name() { return page().filename_entry->text().toStdString(); }
    std::string editor_alt() { return page().alt_text->toPlainText().toStdString(); }
    // Replaces both fields whole. Nothing is staged until a button is clicked.
    void type_in_editor(const std::string& name, const std::string& alt) {
        page().filename_entry->setText(QString::fromStdString(name));
        page().alt_text->setPlainText(QString::fromStdString(alt));
    }
    // Stages through the button and waits for the list.
    void stage() {
        page().save_current_media_btn->click();
        ASSERT_TRUE(settle());
        // Lets events still queued after the redraw run, such as those that refill the editor.
        testing::pump();
    }
    // Changes the service's copy of an image under the fake's lock; the page sees it after the
    // next sync. The change can run more than once for one id, so it should be a plain assignment
    // that may be repeated.
    void change_fake_image(const std::string& id, const std::function<void(json::object&)>& change) {
        auto guard = backend.fake.lock();
        auto& catalog = backend.fake.catalog(testing::FAKE_SHOP);
        for (auto& product : catalog.products) {
            for (auto& node : product.as_object()["media"].as_array()) {
                if (json::get_string(node.as_object(), "id") == id) change(node.as_object());
            }
        }
        // The image is held under its product and can also be found by its id; both are changed so
        // that the two agree.
        if (json::object* image = catalog.find_image(id)) change(*image);
    }

    testing::ModelTesterFindings findings;
};

TEST_F(MediaCenterTest, SyncFillsTheListAndTheFirstImageFillsTheEditor) {
    refresh_media_list(app);
    ASSERT_TRUE(settle());
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 0 / 0 • 0 " + ui_text("değişiklik bekliyor"));
    EXPECT_FALSE(page().save_current_media_btn->isEnabled());

    ASSERT_TRUE(sync());
    // Six products with two images each.
    EXPECT_EQ(app.media_items.size(), 12u);
    EXPECT_EQ(page().proxy->rowCount(), 12);
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 12 / 12 • 0 " + ui_text("değişiklik bekliyor"));
    EXPECT_EQ(app.media_stats_vars[0].get(), "12");
    const ActivityRow* activity = last_row();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->task, ui_text("Görselleri senkronize et"));
    EXPECT_EQ(activity->status, ui_text("TAMAMLANDI"));
    EXPECT_EQ(activity->detail, ui_text("runtime.media_sync_summary", {{"images", "12"}, {"products", "6"}}));
    // The text for "never synchronised" must have gone; the exact time is left open because it
    // varies.
    EXPECT_NE(app.media_sync_var->get(), ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    const auto audit = read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP);
    ASSERT_FALSE(audit.empty());
    // Compared without ui_text, unlike the labels above: the audit record holds the source phrase.
    EXPECT_EQ(audit.front().title, "Görsel verisi");
    EXPECT_EQ(audit.front().count, 12);

    // The list keeps the stored order; the first image is in the editor.
    EXPECT_EQ(shown().front(), image_id(0));
    testing::pump();
    EXPECT_EQ(page().selection->selected_id(), image_id(0));
    const json::object& first = *app.media_by_id.at(image_id(0));
    EXPECT_EQ(editor_name(), json::get_string(first, "filename"));
    EXPECT_EQ(editor_alt(), json::get_string(first, "alt"));
    EXPECT_EQ(app.media_editor_status_var.get(), ui_text("READY"));
    EXPECT_EQ(app.media_editor_size_var.get(), "1600×1600");
    EXPECT_TRUE(page().save_current_media_btn->isEnabled());
    EXPECT_EQ(page().model->index(0, page().model->column_of("size")).data().toString(), "1600×1600");
    // The cell must show the score of the row record, whatever its value, so this check does not
    // depend on the scoring rules.
    EXPECT_EQ(page().model->index(0, page().model->column_of("score")).data().toString(),
              QString::number(row(image_id(0)).score) + "/100");
}

TEST_F(MediaCenterTest, AResultForAStoreNoLongerShownIsDropped) {
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        // Moves the generation on while the read is under way, so the answer belongs to a
        // generation that has passed.
        if (request.path == testing::READ_PATH) _invalidate_tenant_generation_for_app(app);
    });
    // True here means that the synchronisation came to an end, not that it brought data; the
    // failing and cancelled runs in the next test return true as well.
    ASSERT_TRUE(sync());
    backend.fake.set_request_hook({});
    EXPECT_TRUE(app.media_items.empty());
    EXPECT_EQ(page().proxy->rowCount(), 0);
    // The task itself ends as done. Only its result is dropped, and with it the audit entry.
    EXPECT_EQ(last_row()->status, ui_text("TAMAMLANDI"));
    EXPECT_TRUE(read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP).empty());
}

TEST_F(MediaCenterTest, SyncFailuresAndCancelKeepTheList) {
    ASSERT_TRUE(sync());
    testing::BoxRecorder boxes;
    backend.fake.add_fault({.method = "POST", .path = testing::READ_PATH, .times = -1, .status = 400,
                            .body = R"({"error": "invalid_request", "message": "Okuma reddedildi"})"});
    ASSERT_TRUE(sync());
    backend.fake.clear_faults();
    EXPECT_EQ(page().proxy->rowCount(), 12);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Görseller senkronize edilemedi"));
    EXPECT_EQ(last_row()->status, ui_text("HATA"));
    EXPECT_EQ(app.activity_status_var.get(), ui_text("Görsel senkronizasyonu başarısız"));

    // The recorder keeps the box of the failed run, so the cancelled run is judged by the count
    // staying the same.
    const std::size_t shown_boxes = boxes.boxes().size();
    // Makes the service differ from the list, so that data installed in spite of the cancel would
    // show in the row.
    change_fake_image(image_id(2), [](json::object& image) { image["alt"] = "Değişti"; });
    backend.fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path == testing::READ_PATH) {
            // Sets the flag from inside the request, so the cancel arrives during the read and not
            // before the start. The control is tested first because there may be none.
            if (auto control = app._busy_operation_control) control->cancel_event = true;
        }
    });
    ASSERT_TRUE(sync());
    backend.fake.set_request_hook({});
    EXPECT_EQ(last_row()->status, ui_text("İPTAL"));
    EXPECT_EQ(boxes.boxes().size(), shown_boxes);  // no box after a cancel
    EXPECT_NE(row(image_id(2)).alt, "Değişti");
}

TEST_F(MediaCenterTest, SearchFiltersHeadingOrderAndTheirReset) {
    // Two different images get one defect each, so each status filter below has exactly one match.
    change_fake_image(image_id(1), [](json::object& image) { image["fileStatus"] = "PROCESSING"; });
    change_fake_image(image_id(3), [](json::object& image) { image["alt"] = ""; });
    // Typing, header clicks and the isVisible check need a window that is shown.
    app.show();
    ASSERT_TRUE(sync());

    page().search_entry->setFocus();
    const std::string name = row(image_id(4, 1)).filename;
    // Leaves off the last four characters, the dot and the extension, so a part of the name must
    // be enough to find the image.
    QTest::keyClicks(page().search_entry, QString::fromStdString(name.substr(0, name.size() - 4)));
    EXPECT_EQ(page().proxy->rowCount(), 12);  // not yet: the search waits for typing to pause
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() == 1; }));
    EXPECT_EQ(shown(), std::vector<std::string>{image_id(4, 1)});
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 1 / 12 • 0 " + ui_text("değişiklik bekliyor"));
    page().search_entry->clear();
    // clear() does not send textEdited, which Qt keeps for edits by the user, so it is sent by
    // hand to start the search.
    emit page().search_entry->textEdited("");
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() == 12; }));

    _toggle_detail_filters(app, "media");
    EXPECT_TRUE(page().filter_details->isVisible());
    EXPECT_EQ(page().filter_toggle->text().toStdString(), ui_text("Filtreleri Gizle"));
    choose(page().status_combo, "Hazır olmayan");
    EXPECT_EQ(shown(), std::vector<std::string>{image_id(1)});
    choose(page().status_combo, "ALT eksik");
    EXPECT_EQ(shown(), std::vector<std::string>{image_id(3)});
    // The status filter is still "ALT eksik": the two filters are joined, and the one image
    // without ALT text falls outside the score range.
    choose(page().score_combo, "70-100");
    EXPECT_TRUE(shown().empty());  // without ALT text an image scores at most 50
    choose(page().status_combo, "ALT var");
    // Twelve images less the one without ALT text. The image still in processing counts, as this
    // status looks at the ALT text alone.
    EXPECT_EQ(shown().size(), 11u);

    // A heading click orders by that column; a second click reverses it.
    choose(page().score_combo, "Tümü");
    choose(page().status_combo, "Tümü");
    const int section = page().model->column_of("filename");
    // A point 5 pixels inside the column. The position is relative to the header's viewport, which
    // is also where the click is sent.
    const QPoint heading(page().media_tree->header()->sectionViewportPosition(section) + 5, 5);
    QTest::mouseClick(page().media_tree->header()->viewport(), Qt::LeftButton, {}, heading);
    ASSERT_TRUE(app.media_heading_sort.has_value());
    std::vector<std::string> keys;
    // Compares the keys and not the shown names, as the two may order differently.
    for (const auto& id : shown()) keys.emplace_back(row(id).filename_key());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    QTest::mouseClick(page().media_tree->header()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_TRUE(app.media_heading_sort->descending);
    keys.clear();
    for (const auto& id : shown()) keys.emplace_back(row(id).filename_key());
    // Read backwards the keys must rise, which means they fall in the list; equal neighbours are
    // allowed.
    EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));

    // A filter is set while the heading order is still on, so one reset has to clear both.
    choose(page().status_combo, "ALT eksik");
    page().reset_filters_button->click();
    EXPECT_EQ(app.media_filter_var.get(), ui_text("Tümü"));
    EXPECT_FALSE(app.media_heading_sort.has_value());
    EXPECT_EQ(shown().front(), image_id(0));  // the stored order again
    EXPECT_EQ(shown().size(), 12u);
}

TEST_F(MediaCenterTest, TicksSurviveFiltersAndATickClickKeepsTheSelection) {
    app.show();
    ASSERT_TRUE(sync());
    testing::pump();
    const std::string selected = page().selection->selected_id();
    // With two images for each product, the first image of product 1 is the third row. The index
    // is read again after the click, which works because ticking neither moves nor resets rows.
    const QModelIndex third = page().proxy->index_of_id(image_id(1), page().model->tick_column());
    // visualRect gives an empty rectangle for a cell that is not laid out, so the window has to be
    // shown first.
    const QRect cell = page().media_tree->visualRect(third);
    QTest::mouseClick(page().media_tree->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(page().model->is_ticked(image_id(1)));
    EXPECT_EQ(third.data().toString().toStdString(), TICK_ON);
    EXPECT_EQ(page().selection->selected_id(), selected);
    EXPECT_EQ(app.media_selection_var.get(), ui_text("Seçili:") + " 1");

    page().search_entry->setText(QString::fromStdString(row(image_id(5)).filename));
    emit page().search_entry->textEdited(page().search_entry->text());
    ASSERT_TRUE(testing::pump_until([&] { return page().proxy->rowCount() == 1; }));
    page().select_visible_button->click();
    // One tick hidden by the search plus the one shown row: ticking the shown rows adds to the
    // ticks and does not replace them.
    EXPECT_EQ(app.media_selection_var.get(), ui_text("Seçili:") + " 2");
    page().reset_filters_button->click();
    EXPECT_EQ(page().proxy->rowCount(), 12);
    const RecordList ticked = _selected_media(app);
    ASSERT_EQ(ticked.size(), 2u);  // in stored order
    EXPECT_EQ(json::get_string(*ticked[0], "id"), image_id(1));
    EXPECT_EQ(json::get_string(*ticked[1], "id"), image_id(5));
    // Redraws the list from the same images; the ticks are kept by id and must outlast it.
    refresh_media_list(app);
    ASSERT_TRUE(settle());
    EXPECT_EQ(selected_media_ids(app).size(), 2u);
    page().clear_selection_button->click();
    EXPECT_TRUE(selected_media_ids(app).empty());
    EXPECT_EQ(app.media_selection_var.get(), ui_text("Seçili:") + " 0");
}

TEST_F(MediaCenterTest, TheEditorStagesWithdrawsAndDiscards) {
    ASSERT_TRUE(sync());
    ASSERT_TRUE(page().selection->select(image_id(2, 1)));
    // A copy, so the stored values stay at hand for comparison while staging redraws the list.
    const json::object stored = *app.media_by_id.at(image_id(2, 1));
    const std::string stored_name = json::get_string(stored, "filename");
    testing::BoxRecorder boxes;

    // Nothing typed: nothing to preview or stage.
    page().preview_button->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Seçili görselde değişiklik yok."));

    // A change of case in the extension is accepted, while another extension is refused. The ALT
    // text is trimmed and its inner runs of spaces become one, giving "Yeni ALT metni".
    type_in_editor("yeni-ad.JPG", "  Yeni   ALT metni ");
    page().preview_button->click();
    MediaPlanPreview* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The preview is a window of its own, so it is looked for among the top-level windows;
        // hidden ones are passed over.
        if (auto* p = dynamic_cast<MediaPlanPreview*>(w); p && p->isVisible()) window = p;
    }
    ASSERT_NE(window, nullptr);
    // One line for the name and one for the ALT text, with the stored value in column 1 and the
    // new one in column 2.
    ASSERT_EQ(window->change_list->topLevelItemCount(), 2);
    EXPECT_EQ(window->change_list->topLevelItem(0)->text(1).toStdString(), stored_name);
    EXPECT_EQ(window->change_list->topLevelItem(0)->text(2).toStdString(), "yeni-ad.JPG");
    EXPECT_EQ(window->change_list->topLevelItem(1)->text(2).toStdString(), "Yeni ALT metni");
    window->close();

    stage();
    const PendingPlan* plan = find_pending_plan(app.media_pending, image_id(2, 1));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(json::get_string(json::get_object(*plan, "payload"), "filename"), "yeni-ad.JPG");
    EXPECT_TRUE(row(image_id(2, 1)).pending);
    EXPECT_EQ(row(image_id(2, 1)).filename, "yeni-ad.JPG");
    const int r = page().model->row_of(image_id(2, 1));
    EXPECT_EQ(page().model->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), QColor("#FFF2CC"));
    EXPECT_EQ(counter(), ui_text("Gösterilen:") + " 12 / 12 • 1 " + ui_text("değişiklik bekliyor"));
    EXPECT_TRUE(app.apply_media_pending_btn->isEnabled());
    EXPECT_EQ(app.apply_media_pending_btn->text().toStdString(), ui_text("DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA") + " (1)");
    EXPECT_EQ(page().selection->selected_id(), image_id(2, 1));
    EXPECT_EQ(editor_name(), "yeni-ad.JPG");  // the editor shows the staged change
    EXPECT_EQ(boxes.boxes().size(), 1u);      // staging says nothing

    // A second staging replaces the change whole: the ALT text is back.
    type_in_editor("yeni-ad.jpg", json::get_string(stored, "alt"));
    stage();
    // Looked up again, as the earlier pointer may not outlast a staging that replaces the plan.
    plan = find_pending_plan(app.media_pending, image_id(2, 1));
    ASSERT_NE(plan, nullptr);
    // Only the name still differs. The ALT text equals the stored one, so it is left out of both
    // the diff and the payload.
    EXPECT_EQ(json::get_array(*plan, "diff").size(), 1u);
    EXPECT_FALSE(json::get_object(*plan, "payload").contains("alt"));

    // The stored values staged again withdraw the change.
    type_in_editor(stored_name, json::get_string(stored, "alt"));
    stage();
    EXPECT_TRUE(app.media_pending.empty());
    EXPECT_FALSE(row(image_id(2, 1)).pending);
    // Unlike a normal staging, which is silent, one that leaves no change tells the user so.
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Seçili görselde bekleyen değişiklik yok."));
    EXPECT_FALSE(app.apply_media_pending_btn->isEnabled());

    // Discard asks first; "no" keeps everything, "yes" drops every change.
    type_in_editor("bir-ad.jpg", "ALT");
    stage();
    ASSERT_TRUE(page().selection->select(image_id(3)));
    type_in_editor("iki-ad.jpg", "ALT");
    stage();
    EXPECT_EQ(app.media_pending.size(), 2u);
    // Placed by hand to show that discarding empties the plan from Excel together with the staged
    // changes.
    app.media_excel_plan = json::array{json::object{{"id", image_id(3)}}};
    boxes.answer(MessageBoxAnswer::no);
    page().findChild<QPushButton*>("mediaDiscard")->click();
    EXPECT_EQ(app.media_pending.size(), 2u);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("runtime.discard_images_confirm", {{"count", "2"}}));
    boxes.answer(MessageBoxAnswer::yes);
    page().findChild<QPushButton*>("mediaDiscard")->click();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(app.media_pending.empty());
    EXPECT_TRUE(app.media_excel_plan.empty());
    // Image 3 is still selected, and its editor must go back from "iki-ad.jpg" to the stored name.
    EXPECT_EQ(editor_name(), json::get_string(*app.media_by_id.at(image_id(3)), "filename"));
    EXPECT_FALSE(row(image_id(3)).pending);
}

TEST_F(MediaCenterTest, TheEditorRefusesWhatItCannotStage) {
    change_fake_image(image_id(4), [](json::object& image) { image["fileStatus"] = "PROCESSING"; });
    ASSERT_TRUE(sync());
    testing::BoxRecorder boxes;
    ASSERT_TRUE(page().selection->select(image_id(1)));
    const std::string stored_name = editor_name();
    // Keeps the name and swaps the last four characters, so the extension is the only reason for
    // the refusal.
    type_in_editor(stored_name.substr(0, stored_name.size() - 4) + ".png", "ALT");
    page().save_current_media_btn->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Görsel"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("media.editor.extension_locked", {{"extension", ".jpg"}}));
    EXPECT_EQ(editor_name(), stored_name.substr(0, stored_name.size() - 4) + ".png");  // the input stays
    type_in_editor("", "ALT");
    // Preview applies the same rules as staging, so the empty name is refused here too.
    page().preview_button->click();
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Dosya adı boş olamaz."));

    // An image that is not ready is shown, but neither previewed nor staged.
    ASSERT_TRUE(page().selection->select(image_id(4)));
    EXPECT_EQ(app.media_editor_status_var.get(), ui_text("PROCESSING"));
    // The name is valid, so the refusal comes from the state of the file alone.
    type_in_editor("baska.jpg", "ALT");
    page().save_current_media_btn->click();
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Seçili dosya hazır değil; düzenleme yapılamaz."));
    EXPECT_TRUE(app.media_pending.empty());

    // Without a verified shop nothing is staged and the account page is offered.
    ASSERT_TRUE(page().selection->select(image_id(1)));
    type_in_editor("gecerli-ad.jpg", "ALT");
    // Dropped after valid values were typed, so that the missing shop is the one thing that stops
    // the staging.
    testing::drop_tenant(app);
    page().save_current_media_btn->click();
    EXPECT_EQ(boxes.boxes().back().title, ui_text("connection.secure_title"));
    EXPECT_TRUE(app.media_pending.empty());
}

TEST_F(MediaCenterTest, TheSelectedImageIsScoredWithTheContextOfTheLastBuild) {
    ASSERT_TRUE(sync());
    testing::pump();
    // The counters run on across builds, so only the difference between two readings says
    // something.
    const ScoreMemoCounts before = score_memo_counts();
    // The first image of product 0 is selected after the sync, so each of these six selections is
    // a real change and should ask for one score.
    for (int p = 0; p < 6; ++p) ASSERT_TRUE(page().selection->select(image_id(p, 1)));
    const ScoreMemoCounts after = score_memo_counts();
    EXPECT_EQ(after.media_scored, before.media_scored);    // nothing scored afresh, no pass over the list
    EXPECT_EQ(after.media_hits, before.media_hits + 6);   // each answered from the memo with the build's context
    EXPECT_EQ(app._seo_score_panels.at("media").score_var->get(), ui_text("media.seo_score.badge", {{"score", "100"}}));

    // The other image of product 5 gets the same ALT text: the build after
    // staging has a new context, and the selected image's score follows it.
    const std::string alt = json::get_string(*app.media_by_id.at(image_id(5, 1)), "alt");
    ASSERT_TRUE(page().selection->select(image_id(5)));
    // The name stays as it is, so the repeated ALT text alone accounts for the drop from 100 to
    // 75.
    type_in_editor(editor_name(), alt);
    stage();
    EXPECT_EQ(app._seo_score_panels.at("media").score_var->get(), ui_text("media.seo_score.badge", {{"score", "75"}}));
    EXPECT_EQ(row(image_id(5, 1)).score, 75);  // the unchanged image is rescored too
    ASSERT_TRUE(page().selection->select(image_id(5, 1)));
    EXPECT_EQ(app._seo_score_panels.at("media").score_var->get(), ui_text("media.seo_score.badge", {{"score", "75"}}));
}

TEST_F(MediaCenterTest, OpeningAnImageHereAndFromAnotherPage) {
    ASSERT_TRUE(sync());
    std::vector<std::string> opened;
    // Records the address instead of opening a browser, and returns true as an opener that
    // succeeded would.
    const UrlOpener previous = set_url_opener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ASSERT_TRUE(page().selection->select(image_id(2)));
    type_in_editor("staged.jpg", "ALT");
    stage();
    page().open_focused_button->click();
    page().open_image_button->click();
    ASSERT_EQ(opened.size(), 2u);
    // The address comes from the stored record; the staged name "staged.jpg" does not alter it.
    EXPECT_EQ(opened[0], json::get_string(json::get_object(*app.media_by_id.at(image_id(2)), "image"), "url"));
    // The recorder refers to the local list opened, so the former opener is put back once the
    // addresses are checked.
    set_url_opener(previous);

    // From another page: the search is emptied and the image selected.
    testing::BoxRecorder boxes;  // leaving the page with a staged change asks first
    app._select_nav(sidebar_id_for_page(1));
    ASSERT_EQ(app._active_nav_target, 1);
    // A search that matches nothing hides every row, so opening an image has to clear it before
    // the row can be selected.
    app.media_search_var.set("bulunmayan");
    _apply_media_filters_for_app(app);
    EXPECT_EQ(page().proxy->rowCount(), 0);
    // An unknown id is answered with false, and the page and search are left for the next call to
    // change.
    EXPECT_FALSE(open_media_in_centre(app, "gid://shopify/MediaImage/404"));
    ASSERT_TRUE(open_media_in_centre(app, image_id(4, 1)));
    EXPECT_EQ(app._active_nav_target, 3);
    EXPECT_EQ(app.media_search_var.get(), "");
    // The selection keeper, the tree and the editor each hold the current image, and all three
    // must agree.
    EXPECT_EQ(page().selection->selected_id(), image_id(4, 1));
    EXPECT_EQ(selected_row_id(page().media_tree), image_id(4, 1));
    EXPECT_EQ(page().editor_image_id, image_id(4, 1));
}

TEST_F(MediaCenterTest, OpeningFromAnotherPageWaitsForTheListToHoldTheImage) {
    // Images installed while another page is shown: the page redraws when shown.
    app._select_nav(sidebar_id_for_page(1));
    ASSERT_TRUE(sync());
    // The images are installed but not drawn, so there is no row to select yet.
    EXPECT_EQ(page().proxy->rowCount(), 0);
    // Returns true on the strength of the installed images. The selection itself follows once the
    // page has drawn its rows, hence the wait before the checks.
    ASSERT_TRUE(open_media_in_centre(app, image_id(3, 1)));
    ASSERT_TRUE(settle());
    testing::pump();
    EXPECT_EQ(page().selection->selected_id(), image_id(3, 1));
    EXPECT_EQ(page().editor_image_id, image_id(3, 1));
}

TEST_F(MediaCenterTest, Screenshot) {
    ASSERT_TRUE(sync());
    // A fixed size keeps the picture and the column widths checked below comparable between runs.
    app.resize(1440, 900);
    app.show();
    ASSERT_TRUE(page().selection->select(image_id(1, 1)));
    type_in_editor("keten-gomlek-arka.jpg", "Keten gömlek arkadan görünüm");
    stage();
    // One plain row and one with a staged change are ticked, so the picture shows both kinds.
    page().model->tick_ids({image_id(0), image_id(1, 1)});
    _toggle_detail_filters(app, "media");
    testing::pump();
    testing::save_screenshot(&app, "media_center");
    EXPECT_EQ(page().media_tree->header()->sectionSize(page().model->column_of("score")), 82);
    // A lower bound, not an exact width, so the ALT column may take more room but must stay
    // readable.
    EXPECT_GE(page().media_tree->header()->sectionSize(page().model->column_of("alt")), 250);
}

}  // namespace
}  // namespace tessellor
