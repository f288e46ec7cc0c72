// The pending model on the main window: the apply and discard controls with
// their counts, the leave-page question in the navigation, the questions
// before pending changes are lost (closing, the language restart, the update
// hand-over), and the workbook preview's help panel.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/write_keys.h"
#include "desktop/changes/excel_preview_help.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/changes/pending_questions.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/restart.h"
#include "desktop/store/store_session.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

namespace tessellor {
namespace {

// Builds a pending record in the form the centres stage. The id is put into the payload first, so
// plan("P1", {{"title", "A"}}) gives the payload {"id": "P1", "title": "A"}, while plan("P1")
// gives one that holds the id alone and so has nothing to write. The variant_updates key is left
// out entirely when there are no variants.
json::object plan(const std::string& id, const json::object& fields = {}, json::array variants = {}) {
    json::object payload{{"id", id}};
    for (const auto& field : fields) payload[field.key()] = field.value();
    json::object out{{"id", id}, {"title", id}, {"payload", std::move(payload)}, {"diff", json::array{}}};
    if (!variants.empty()) out["variant_updates"] = std::move(variants);
    return out;
}

// The payload has only the id, yet each variant update still counts as one record in the product
// count.
json::object variant(const std::string& id) { return {{"id", id}, {"payload", json::object{{"id", id}}}}; }

std::string text(QPushButton* button) { return text_of_button(button->text()); }

// Boxes answered from a script, in order (yes when the script runs out).
class ScriptedBoxes {
public:
    // The handler captures this, so it may only be installed while the object lives. The previous
    // handler is kept and put back by the destructor, which means nested recorders have to end in
    // reverse order, as block scope ensures.
    explicit ScriptedBoxes(std::deque<MessageBoxAnswer> answers) : answers_(std::move(answers)) {
        previous_ = set_message_box_handler([this](MessageBoxKind kind, const std::string& t, const std::string& m) {
            // Recorded before the answer is picked, so a question beyond the script still shows in
            // the count that the tests compare.
            boxes.push_back({kind, t, m});
            if (answers_.empty()) return MessageBoxAnswer::yes;
            const MessageBoxAnswer a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    ~ScriptedBoxes() { set_message_box_handler(previous_); }
    std::vector<testing::RecordedBox> boxes;

private:
    std::deque<MessageBoxAnswer> answers_;
    MessageBoxHandler previous_;
};

// The built packs and a Turkish interface, settled before the window exists.
struct TurkishStart {
    // The language goes both to the loaded texts and to the saved profile. The profile is written
    // to the data directory, so the fixture declares this member after the directory and before
    // the window.
    TurkishStart() {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
    }
    // Puts Turkish back after a test that switched to English, so the next test does not inherit
    // the language.
    ~TurkishStart() { set_ui_language("tr"); }
};

// Construction runs in the order data directory, language, window, and destruction in reverse. The
// window starts without the centre controls; a test that needs them calls build_controls with the
// page that is to own them.
class PendingModelTest : public ::testing::Test {
protected:
    // The buttons a centre page registers when it is built.
    void build_controls(QWidget* page) {
        // The page owns the buttons, while the window only keeps guarded pointers that become null
        // when the page is destroyed.
        app.apply_collection_pending_btn = new QPushButton(page);
        app.discard_collection_pending_btn = new QPushButton(page);
        app.apply_product_pending_btn = new QPushButton(page);
        app.discard_product_pending_btn = new QPushButton(page);
        app.apply_media_pending_btn = new QPushButton(page);
        app.discard_media_pending_btn = new QPushButton(page);
        // Unlike the buttons, this variable belongs to the window and outlives the page.
        // ControlsNotBuiltOrGoneAreSkipped depends on that difference.
        app.cleaner_pending_var = std::make_unique<TextVar>();
        app.cleaner_apply_btn = new QPushButton(page);
    }

    testing::TempDataDir data;
    TurkishStart start;
    ManagerApp app;
};

TEST_F(PendingModelTest, ControlsShowTheStateAndTheCountOfEachCentre) {
    build_controls(app.tabs->widget(0));
    // New buttons are enabled by default and have no text, so the first state and caption come
    // from this call.
    _update_all_pending_controls_for_app(app);
    for (QPushButton* b : {app.apply_collection_pending_btn.data(), app.discard_collection_pending_btn.data(),
                           app.apply_product_pending_btn.data(), app.discard_product_pending_btn.data(),
                           app.apply_media_pending_btn.data(), app.discard_media_pending_btn.data(),
                           app.cleaner_apply_btn.data()}) {
        EXPECT_FALSE(b->isEnabled());
    }
    // A count of zero is left out of the caption; there is no "(0)".
    EXPECT_EQ(text(app.apply_product_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA");
    EXPECT_EQ(app.cleaner_pending_var->get(), "Bekleyen ürün değişikliği: 0");

    // A plan whose payload holds only the id, and no variant updates: enabled, no number.
    app.product_pending["P1"] = plan("P1");
    // Updating the product centre also refreshes the cleaner page's button and variable, because
    // both pages work on the same product plans.
    _update_pending_controls(app, "product");
    EXPECT_TRUE(app.apply_product_pending_btn->isEnabled());
    EXPECT_TRUE(app.discard_product_pending_btn->isEnabled());
    EXPECT_EQ(text(app.apply_product_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA");
    EXPECT_TRUE(app.cleaner_apply_btn->isEnabled());
    EXPECT_EQ(text(app.cleaner_apply_btn), "BEKLEYENLERİ SHOPIFY'A UYGULA");
    // The variable counts plans and the button counts records to write, so one plan holding only
    // its id reads 1 here and shows no number on the button.
    EXPECT_EQ(app.cleaner_pending_var->get(), "Bekleyen ürün değişikliği: 1");

    // The product count is the number of records written: a product change and two variants.
    app.product_pending["P2"] = plan("P2", {{"title", "Yeni"}}, json::array{variant("V1"), variant("V2")});
    _update_pending_controls(app, "product");
    EXPECT_EQ(text(app.apply_product_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA (3)");
    EXPECT_EQ(text(app.cleaner_apply_btn), "BEKLEYENLERİ SHOPIFY'A UYGULA (3)");
    // Two plans but three records: P1 adds none, P2 adds its title change and two variants.
    EXPECT_EQ(app.cleaner_pending_var->get(), "Bekleyen ürün değişikliği: 2");

    // Other centres count their entries.
    for (const char* id : {"M1", "M2", "M3"}) app.media_pending[id] = plan(id, {{"alt", "x"}});
    // A collection entry has a form of its own, without id or payload, and still counts as one.
    app.collection_pending["new:0123456789abcdef"] = json::object{{"action", "create"}};
    _update_all_pending_controls_for_app(app);
    EXPECT_EQ(text(app.apply_media_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA (3)");
    EXPECT_TRUE(app.discard_media_pending_btn->isEnabled());
    EXPECT_EQ(text(app.apply_collection_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA (1)");
    EXPECT_TRUE(app.discard_collection_pending_btn->isEnabled());

    // The store-session reset empties the maps and brings every control back.
    _reset_store_session_state_for_app(app);
    // No update call is made after the reset; the reset itself has to refresh the controls.
    EXPECT_FALSE(app.apply_collection_pending_btn->isEnabled());
    EXPECT_FALSE(app.apply_product_pending_btn->isEnabled());
    EXPECT_FALSE(app.apply_media_pending_btn->isEnabled());
    EXPECT_EQ(text(app.apply_media_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA");
    EXPECT_EQ(app.cleaner_pending_var->get(), "Bekleyen ürün değişikliği: 0");
}

TEST_F(PendingModelTest, ControlsNotBuiltOrGoneAreSkipped) {
    // The plan is staged while no button or variable exists yet, so the update below has work to
    // show but nowhere to show it.
    app.product_pending["P1"] = plan("P1", {{"title", "x"}});
    _update_all_pending_controls_for_app(app);  // no page built any control
    // A centre name that is not known is ignored, just like a control that was not built.
    _update_pending_controls(app, "unknown");
    {
        // The page lives only inside this block. Its destructor deletes the seven buttons, and the
        // window is left with null pointers to them.
        QWidget page;
        build_controls(&page);
    }  // the page and its buttons are gone
    app.media_pending["M1"] = plan("M1");
    _update_all_pending_controls_for_app(app);
    EXPECT_TRUE(app.apply_product_pending_btn.isNull());
    // The missing buttons do not stop the update half way: the variable the window owns still
    // receives the count of one product plan.
    EXPECT_EQ(app.cleaner_pending_var->get(), "Bekleyen ürün değişikliği: 1");
}

TEST_F(PendingModelTest, StagingMergesOrReplacesAndUpdatesTheControls) {
    build_controls(app.tabs->widget(0));
    json::object first = plan("P1", {{"title", "A"}});
    // The diff entry carries a merge key, which identifies the changed field by something other
    // than its translated label.
    first["diff"] = json::array{make_diff_entry("Ürün Adı", "o", "A", merge_key::PRODUCT_TITLE)};
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", first));
    EXPECT_EQ(text(app.apply_product_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA (1)");

    // An apply run gives the keys before its confirmation; declining keeps them in the live plan.
    const std::string key = _pending_write_key(app.product_pending.at("P1").as_object(), WRITE_SLOT_PRODUCT);
    // Asking again for the same slot returns the key already stored in the live plan, so a
    // declined run and its repetition use the same one.
    EXPECT_EQ(_pending_write_key(app.product_pending.at("P1").as_object(), WRITE_SLOT_PRODUCT), key);

    // The second plan has a different field for the same product, so merging joins the two
    // payloads: the title stays and the vendor is added.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", plan("P1", {{"vendor", "V"}})));
    const json::object& merged = app.product_pending.at("P1").as_object();
    // New content has been staged since the keys were handed out, so the merged plan no longer
    // carries them.
    EXPECT_FALSE(merged.contains("_write_keys"));
    EXPECT_EQ(json::dump_line(merged.at("payload")), R"({"id": "P1", "title": "A", "vendor": "V"})");

    ASSERT_TRUE(_stage_replaced_plan_for_app(app, "media", plan("M1", {{"alt", "a"}})));
    // Replacing keeps nothing of the earlier plan: the alt text staged a line above is gone and
    // only the filename is left. The centre still counts one entry, as both plans share the id M1.
    ASSERT_TRUE(_stage_replaced_plan_for_app(app, "media", plan("M1", {{"filename", "b.jpg"}})));
    EXPECT_EQ(json::dump_line(app.media_pending.at("M1").as_object().at("payload")), R"({"id": "M1", "filename": "b.jpg"})");
    EXPECT_EQ(text(app.apply_media_pending_btn), "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA (1)");

    EXPECT_FALSE(_stage_merged_plan_for_app(app, "collection", plan("C1")));  // collections stage entries of their own
    // A plan without an id has nothing to be stored under and is refused.
    EXPECT_FALSE(_stage_merged_plan_for_app(app, "product", json::object{{"payload", json::object{}}}));
    // P1 and M1. The two refused plans have left nothing behind, and merged or replaced plans are
    // not counted twice.
    EXPECT_EQ(app.pending_change_count(), 2u);  // what the store switch asks about
}

TEST_F(PendingModelTest, LeavingAPageWithPendingChangesAsksFirst) {
    // The argument is the position in the navigation, not the tab index: 5 shows tab 3, 7 shows
    // tab 6, 3 shows tab 1 and 0 shows tab 0. The two must not be mixed up when reading the checks
    // below.
    app._select_nav(5);  // media
    for (const char* id : {"M1", "M2", "M3"}) app.media_pending[id] = plan(id, {{"alt", "x"}});
    {
        testing::BoxRecorder boxes(MessageBoxAnswer::no);
        app._select_nav(5);  // the page already shown: nothing is asked
        EXPECT_TRUE(boxes.boxes().empty());
        app._select_nav(1);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::yes_no);
        EXPECT_EQ(boxes.boxes()[0].title, "Bekleyen Değişiklikler");
        EXPECT_NE(boxes.boxes()[0].message.find("Görseller sayfasında"), std::string::npos);
        EXPECT_NE(boxes.boxes()[0].message.find("3 bekleyen değişiklik"), std::string::npos);
        EXPECT_EQ(app.tabs->currentIndex(), 3);  // "No" keeps the media page
        // The profile stores the tab index, 3, not the navigation position 5. The declined move
        // must not have changed it.
        EXPECT_EQ(json::get_int(app.store_profile, "last_nav_target"), 3);
        // The file follows after the preferences' quiet time.
        EXPECT_TRUE(testing::pump_until([] { return json::get_int(load_store_profile(), "last_nav_target", -1) == 3; }));
    }
    {
        testing::BoxRecorder boxes(MessageBoxAnswer::yes);
        app._select_nav(7);  // the cleaner
        // One question for one move, although the recorder would also answer a second.
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(app.tabs->currentIndex(), 6);
        EXPECT_EQ(app.media_pending.size(), 3u);  // leaving discards nothing
    }
    // Both plans hold only their id and would show no number on the buttons. The question counts
    // entries, so it speaks of 2.
    app.product_pending["P1"] = plan("P1");
    app.product_pending["P2"] = plan("P2");
    {
        testing::BoxRecorder boxes(MessageBoxAnswer::yes);
        app._select_nav(0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // The cleaner has no plans of its own; leaving it asks about the product plans under the
        // cleaner's page name. The three media changes still pending are not mentioned, as the
        // question concerns only the page being left.
        EXPECT_NE(boxes.boxes()[0].message.find("Katalog Temizleyici sayfasında"), std::string::npos);
        EXPECT_NE(boxes.boxes()[0].message.find("2 bekleyen değişiklik"), std::string::npos);
        EXPECT_EQ(app.tabs->currentIndex(), 0);
        app._select_nav(4);  // the dashboard is outside the table: never asks
        app._select_nav(3);  // the SEO centre neither
        // Still the one box from leaving the cleaner; neither of the two moves added another.
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(app.tabs->currentIndex(), 1);
    }
    {
        testing::BoxRecorder boxes(MessageBoxAnswer::no);
        app._select_nav(0);  // collections with nothing pending
        EXPECT_TRUE(boxes.boxes().empty());
        // True means the move may go on. Staying on the same tab and leaving a tab that has no
        // pending changes of its own, such as 12, both pass without a box. Only the middle call,
        // from the products tab to tab 0, asks and gets "No", which accounts for the single box
        // counted below.
        EXPECT_TRUE(_pending_nav_warning_for_app(app, 2, 2));
        EXPECT_FALSE(_pending_nav_warning_for_app(app, 2, 0));
        EXPECT_TRUE(_pending_nav_warning_for_app(app, 12, 0));
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
}

TEST_F(PendingModelTest, ClosingAsksOnlyWhileChangesArePending) {
    app.show();
    {
        testing::BoxRecorder boxes(MessageBoxAnswer::no);
        // Nothing is pending yet, so this returns true without a box, even though the recorder
        // would have answered "No".
        EXPECT_TRUE(_confirm_pending_changes_may_be_lost_for_app(app, PendingLossReason::update_handover));
        app.product_pending["P1"] = plan("P1");
        app.product_pending["P2"] = plan("P2");
        app.collection_pending["C1"] = json::object{{"action", "update"}};
        app.close();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::yes_no);
        EXPECT_EQ(boxes.boxes()[0].title, "Bekleyen Değişiklikler Kaybolacak");
        // The total adds up the centres, 1 collection and 2 products. Images has nothing pending
        // and is left out of the list.
        EXPECT_EQ(boxes.boxes()[0].message,
                  "Shopify'a henüz uygulanmamış 3 bekleyen değişiklik var: Koleksiyonlar (1), Ürünler (2).\n\n"
                  "Program kapatılırsa bu değişiklikler kaybolur. Yine de kapatılsın mı?");
        EXPECT_TRUE(app.isVisible());  // "No" keeps the window and the changes
        EXPECT_EQ(app.product_pending.size(), 2u);

        // The same check serves each reason and only the wording differs. A "No" given to the
        // close is not remembered, so it asks again.
        EXPECT_FALSE(_confirm_pending_changes_may_be_lost_for_app(app, PendingLossReason::update_handover));
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_NE(boxes.boxes()[1].message.find("Güncelleme kurulurken"), std::string::npos);
    }
    {
        testing::BoxRecorder boxes(MessageBoxAnswer::yes);
        app.close();
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_FALSE(app.isVisible());
        // The two plans are still pending when the window is shown again. It is the earlier "Yes"
        // that lets the second close through, not an empty plan list.
        app.show();
        app.close();  // answered once: closing does not ask again
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_FALSE(app.isVisible());
    }
}

TEST_F(PendingModelTest, NothingPendingClosesWithoutAQuestion) {
    // The recorder answers "No", so a question that was asked by mistake would both be counted and
    // keep the window open.
    testing::BoxRecorder boxes(MessageBoxAnswer::no);
    app.show();
    app.close();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(app.isVisible());
}

// Finds the entry by part of its label, so the test does not depend on the order of the languages.
// Returns -1 when there is none, which the caller checks before using the index.
int english_index(QComboBox* box) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).contains("English")) return i;
    }
    return -1;
}

TEST_F(PendingModelTest, TheLanguageRestartAsksBeforePendingChangesGo) {
    app.show();
    app.media_pending["M1"] = plan("M1", {{"alt", "x"}});
    QComboBox* box = app.sidebar_language_combo;
    const int current = box->currentIndex();
    const int english = english_index(box);
    ASSERT_GE(english, 0);
    {
        // The first answer accepts the language restart, the second refuses to lose the pending
        // image change.
        ScriptedBoxes boxes({MessageBoxAnswer::yes, MessageBoxAnswer::no});
        box->setCurrentIndex(english);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a choice made by
        // the user. The test moves the index and then emits the signal, as a real selection would
        // do.
        box->activated(english);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].title, "Dil Değişikliği");
        EXPECT_EQ(boxes.boxes[1].title, "Bekleyen Değişiklikler Kaybolacak");
        EXPECT_NE(boxes.boxes[1].message.find("1 bekleyen değişiklik var: Görseller (1)"), std::string::npos);
        EXPECT_NE(boxes.boxes[1].message.find("yeniden başlatılırsa"), std::string::npos);
        EXPECT_FALSE(restart_requested());
        EXPECT_TRUE(app.isVisible());
        EXPECT_EQ(box->currentIndex(), current);  // as after declining the restart itself
        // The combo box goes back to the running language, but the choice has already been saved,
        // so the profile says "en" although no restart took place.
        EXPECT_EQ(json::get_string(load_store_profile(), "language"), "en");
    }
    {
        ScriptedBoxes boxes({MessageBoxAnswer::yes, MessageBoxAnswer::yes});
        box->setCurrentIndex(english);
        box->activated(english);

        // One box for the restart and one for the pending changes. The window closes as part of
        // the restart, and the "Yes" already given covers that close too.
        EXPECT_EQ(boxes.boxes.size(), 2u);  // the close that follows does not ask again
        EXPECT_TRUE(restart_requested());
        EXPECT_FALSE(app.isVisible());
    }
}

TEST_F(PendingModelTest, QuestionsAndControlsInAnEnglishInterface) {
    // The language changes before the controls are built and updated, so their captions are made
    // in English although the window itself started in Turkish.
    set_ui_language("en");
    build_controls(app.tabs->widget(0));
    app.product_pending["P1"] = plan("P1", {{"tags", json::array{"a"}}});
    // With only its id, this plan still counts as one entry in the loss question below.
    app.media_pending["M1"] = plan("M1");
    _update_all_pending_controls_for_app(app);
    EXPECT_EQ(text(app.apply_product_pending_btn), "APPLY CHANGES TO SHOPIFY (1)");
    EXPECT_EQ(text(app.cleaner_apply_btn), "APPLY PENDING TO SHOPIFY (1)");
    EXPECT_EQ(app.cleaner_pending_var->get(), "Pending product changes: 1");

    testing::BoxRecorder boxes(MessageBoxAnswer::no);
    EXPECT_FALSE(_confirm_pending_changes_may_be_lost_for_app(app, PendingLossReason::close_window));
    app._select_nav(1);
    EXPECT_FALSE(_pending_nav_warning_for_app(app, 2, 0));
    // One box from the loss question and one from the direct navigation warning; the move to
    // position 1 between them asked nothing.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].title, "Pending Changes Will Be Lost");
    EXPECT_NE(boxes.boxes()[0].message.find("2 pending changes have not been applied to Shopify yet: Products (1), Images (1)."),
              std::string::npos);
    EXPECT_EQ(boxes.boxes()[1].title, "Pending Changes");
    EXPECT_NE(boxes.boxes()[1].message.find("Products has 1 pending changes"), std::string::npos);
}

TEST_F(PendingModelTest, ThePreviewHelpPanelStandsAtTheRight) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* table = new QTreeWidget(&window);
    row->addWidget(table, 1);
    // The function adds the panel to the parent's existing row by itself, so the test never calls
    // addWidget for it.
    QGroupBox* help = _excel_preview_help_box(&window);
    ASSERT_EQ(row->count(), 3);  // the content, 8 pixels, the panel
    EXPECT_EQ(row->itemAt(1)->spacerItem()->sizeHint().width(), 8);
    EXPECT_EQ(row->itemAt(2)->widget(), help);
    EXPECT_EQ(help->title().toStdString(), "Önizleme Yardımı");
    const auto labels = help->findChildren<QLabel*>();
    // One introduction and five steps. The checks by index rely on findChildren returning the
    // labels in the order they were added.
    ASSERT_EQ(labels.size(), 6);
    EXPECT_TRUE(labels[0]->styleSheet().contains("font-weight: bold"));
    EXPECT_TRUE(labels[1]->styleSheet().contains("color: #555555"));
    EXPECT_EQ(labels[0]->text().toStdString(), ui_text("excel.preview.help_intro"));
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(labels[i]->text().toStdString(), "• " + ui_text("excel.preview.help_step" + std::to_string(i)));
        // If a text were missing and its key came back instead, the comparison above would still
        // match, as both sides would hold the key. This check catches that case.
        EXPECT_FALSE(labels[i]->text().contains("excel.preview"));
        EXPECT_TRUE(labels[i]->wordWrap());
        EXPECT_EQ(labels[i]->width(), 245);
    }

    QWidget bare;  // a parent without a layout gets a row
    QGroupBox* placed = _excel_preview_help_box(&bare);
    auto* made = qobject_cast<QHBoxLayout*>(bare.layout());
    ASSERT_NE(made, nullptr);
    // The panel has to be the last item, whatever stands before it in the new row.
    EXPECT_EQ(made->itemAt(made->count() - 1)->widget(), placed);
}

// The close question as it is drawn, and the help panel in a preview-like window.
TEST_F(PendingModelTest, Screenshots) {
    app.show();
    // A window can only be captured once it is really on the screen, so the test waits for that
    // before going on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app.product_pending["P1"] = plan("P1");
    app.media_pending["M1"] = plan("M1");
    std::string shown;
    // No handler is installed here, so close() opens a real message box and does not return until
    // it is answered. The timer is set beforehand and fires inside the box's own event loop, where
    // it can take the pictures and press "No".
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT in the lambda leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        // The text is copied while the box exists; after the click only this copy is available for
        // the check below.
        shown = box->text().toStdString();
        testing::save_screenshot(box, "window_pending_close_question");
        testing::save_screenshot_over(&app, box, "main_with_pending_close_question");
        // This ends the box's event loop and lets close() return with the window still open.
        box->button(QMessageBox::No)->click();
    });
    app.close();
    EXPECT_NE(shown.find("2 bekleyen değişiklik var: Ürünler (1), Görseller (1)"), std::string::npos);
    EXPECT_TRUE(app.isVisible());

    for (const char* language : {"tr", "en"}) {
        // Set before the window is made, because the headings and help texts are looked up while
        // they are being built. Each pass therefore uses a new window and saves its picture under
        // the language code.
        set_ui_language(language);
        QWidget window;
        window.resize(900, 460);
        auto* row = new QHBoxLayout(&window);
        auto* table = new QTreeWidget(&window);
        table->setHeaderLabels({qs(ui_text("Alan")), qs(ui_text("Eski")), qs(ui_text("Yeni"))});
        row->addWidget(table, 1);
        _excel_preview_help_box(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testing::save_screenshot(&window, std::string("window_preview_help_") + language);
    }
}

}  // namespace
}  // namespace tessellor
