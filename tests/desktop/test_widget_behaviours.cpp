/*
 * Checks four helpers behind the main window's controls: hover hints, debounced calls, sorting by
 * a list heading, and the mouse wheel over a scrolling page. The hint tests go from label to
 * message, then to the size of the hint window, then to its timing in a real window. The sorting
 * tests begin with the value taken from a single cell and end with whole lists, whose selection
 * has to follow the moved rows. Timing is tested with real timers and lower bounds, so a slow
 * machine delays these tests but should not fail them. The interface language is shared by the
 * whole process, so the tests that change it use a fixture that sets it back.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/tooltips.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/shell/widget_behaviours.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace tessellor {
namespace {

using testing::pump_until;

// Starts each test in Turkish and returns to Turkish afterwards, because a test may leave the
// process in English.
class TurkishPacks : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    void TearDown() override { set_ui_language("tr"); }
};

using HoverHints = TurkishPacks;

TEST_F(HoverHints, LabelsPickTheFirstMatchingRule) {
    // Labels with the hint each should get. Several would fit more than one rule, so the pairs
    // also fix the order in which the rules are tried.
    const std::pair<const char*, const char*> cases[] = {
        {"?", "tooltip.help"},
        {"Seçimi Uygula", "tooltip.apply"},
        {"Değişiklikleri Önizle", "tooltip.preview"},
        {"Excel Yükle / Önizle", "tooltip.preview"},  // rule 2 comes before rule 4
        {"Excel'e Aktar", "tooltip.excel_export"},
        {"⟳ Shopify ile Senkronize Et", "tooltip.sync"},
        {"Bekleyenlere Ekle", "tooltip.add"},
        {"Kural Ekle / Güncelle", "tooltip.add"},
        {"Detaylı Filtreler", "tooltip.filter"},
        {"Filtreleri Temizle", "tooltip.filter"},
        {"Yeni Bağlantıyı Temizle", "tooltip.connection_check"},
        {"FAQ", "tooltip.faq"},
    };
    // The label is added to the failure text, since all pairs share this one line.
    for (const auto& [label, key] : cases) EXPECT_EQ(tooltip_text_for_label(label), ui_text(key)) << label;
    // No rule fits, so the label itself goes into the general hint, without the spaces around it.
    EXPECT_EQ(tooltip_text_for_label("  Temizle "), ui_text("tooltip.generic", {{"action", "Temizle"}}));
    // A label of spaces gives no hint at all, not a general hint with an empty action.
    EXPECT_EQ(tooltip_text_for_label("   "), "");
    // If a missing text came back as its own key, the comparisons above would pass with no packs
    // loaded. This line rules that out.
    EXPECT_NE(ui_text("tooltip.apply"), "tooltip.apply");  // the packs hold the texts
}

TEST_F(HoverHints, AnEnglishLabelGetsTheRuleOfItsTurkishSource) {
    set_ui_language("en");
    // The label passed in is the English translation, yet the rules are written for Turkish words,
    // so the lookup has to find its way back to the source text.
    EXPECT_EQ(tooltip_text_for_label(ui_text("Detaylı Filtreler")), ui_text("tooltip.filter"));
    // With no rule for the source text, the general hint names the action in the language shown,
    // not in Turkish.
    EXPECT_EQ(tooltip_text_for_label(ui_text("Duraklat")), ui_text("tooltip.generic", {{"action", "Pause"}}));
}

TEST_F(HoverHints, ButtonsMadeFromMessageKeysGetTheRuleOfTheirTurkishTextInEveryLanguage) {
    // These buttons are made from message keys, which contain no Turkish words; the rule has to
    // come from the Turkish text behind the key, given at the end of each row.
    const std::pair<const char*, const char*> cases[] = {
        {"account.refresh", "tooltip.sync"},        // Yenile
        {"account.add_shop", "tooltip.add"},        // Mağaza Ekle
        {"dashboard.history.open", "tooltip.open"}, // Detayı Aç
        {"settings.local.open", "tooltip.open"},    // Veri Klasörünü Aç
    };
    // Declared outside the loops so that it outlives the buttons. Each button is deleted by its
    // unique_ptr first and leaves the parent's child list by itself.
    QWidget parent;
    for (const char* language : {"tr", "en"}) {
        set_ui_language(language);
        for (const auto& [source, rule] : cases) {
            std::unique_ptr<QPushButton> button(make_button(&parent, source));
            EXPECT_EQ(_tooltip_text_for_button(button.get()), ui_text(rule)) << language << " " << source;
        }
        // A label the button no longer shows falls back to its own text.
        std::unique_ptr<QPushButton> relabelled(make_button(&parent, "account.refresh"));
        // setText changes the label but not the key the button was made from. Were the old key
        // still used, the hint would be the one for refreshing.
        relabelled->setText("Temizle");
        EXPECT_EQ(_tooltip_text_for_button(relabelled.get()), ui_text("tooltip.generic", {{"action", "Temizle"}}));
    }
}

TEST_F(HoverHints, AShortHintStaysOnOneLineAndALongOneWrapsAt330Pixels) {
    const QString short_text = QString::fromStdString(ui_text("tooltip.help"));
    // The hint window comes without an owner, so the test has to delete it.
    std::unique_ptr<QLabel> short_hint(make_hint_window(short_text));
    EXPECT_FALSE(short_hint->wordWrap());
    EXPECT_GE(short_hint->width(), short_hint->fontMetrics().horizontalAdvance(short_text));
    // 2 * (6 + 1) = 14 pixels that belong to the frame and not to the text.
    const int chrome = 2 * (6 + 1);  // padding and border above and below
    // Less than two lines plus the frame means that the text takes a single line.
    EXPECT_LT(short_hint->height(), 2 * short_hint->fontMetrics().lineSpacing() + chrome);

    const QString long_text = QString("Bu düğme seçili kayıtların bekleyen değişikliklerini önce önizler, sonra onayınızla "
                                      "Shopify mağazanıza tek tek yazar ve sonucu işlem akışında gösterir.");
    std::unique_ptr<QLabel> long_hint(make_hint_window(long_text));
    // Makes sure the sample really is too long in the font of this machine; otherwise the wrap
    // checks would test nothing.
    ASSERT_GT(long_hint->fontMetrics().horizontalAdvance(long_text), 330);
    EXPECT_TRUE(long_hint->wordWrap());
    // The width is fixed at 350 as soon as a text wraps, however little it runs over.
    EXPECT_EQ(long_hint->width(), 330 + 20);  // the wrap width, the padding and the border
    // Names QLabel's own version of the method, so the height is compared with what the label
    // needs for its wrapped text at this width. A smaller height would cut off the last line.
    EXPECT_GE(long_hint->height(), long_hint->QLabel::heightForWidth(long_hint->width()));
    EXPECT_GE(long_hint->height(), 2 * long_hint->fontMetrics().lineSpacing() + chrome);
}

// Finds the hint on screen by its object name, or gives null. A hint that exists but is hidden
// does not count.
QWidget* hint_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "tlHint" && w->isVisible()) return w;
    }
    return nullptr;
}

TEST_F(HoverHints, OnlyTheLastEnteredEnabledButtonShowsItsHintUntilAClick) {
    // Declared before the window, so the data folder is still there while the window is destroyed.
    tessellor::testing::TempDataDir data;
    ManagerApp app;
    app.show();
    // The buttons are children of the first tab's page, which deletes them together with the
    // window.
    auto* first = new QPushButton("Değişiklikleri Önizle", app.tabs->widget(0));
    auto* second = new QPushButton("Filtreleri Temizle", app.tabs->widget(0));
    auto* disabled = new QPushButton("Seçimi Uygula", app.tabs->widget(0));
    disabled->setEnabled(false);
    // Children added to a page that is already visible stay hidden until they are shown.
    for (auto* b : {first, second, disabled}) b->show();

    // sendEvent delivers at once and does not take the event over, so one object on the stack
    // serves all three buttons.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(disabled, &enter);
    // Longer than the 500 ms that a hint is shown below to wait for, so its absence is due to the
    // disabled button and not to a short wait.
    QTest::qWait(650);
    EXPECT_EQ(hint_window(), nullptr);

    QCoreApplication::sendEvent(first, &enter);
    // Shorter than the hint's delay: the first button's hint is still waiting when the pointer
    // enters the second.
    QTest::qWait(100);
    QCoreApplication::sendEvent(second, &enter);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(pump_until([] { return hint_window() != nullptr; }, 2000));
    // Counted from the second button, so entering it started a full new delay instead of using up
    // the rest of the first.
    EXPECT_GE(clock.elapsed(), 500);
    auto* label = qobject_cast<QLabel*>(hint_window());
    ASSERT_NE(label, nullptr);
    // The text belongs to the second button; the first one's hint was dropped.
    EXPECT_EQ(label->text().toStdString(), ui_text("tooltip.filter"));

    // Pressing is enough to remove the hint, no release is needed.
    QTest::mousePress(second, Qt::LeftButton);
    EXPECT_TRUE(pump_until([] { return hint_window() == nullptr; }));
}

TEST(Debounce, ABurstRunsOnceAfterTheLastCallAndKeysAreIndependent) {
    tessellor::testing::TempDataDir data;
    ManagerApp app;
    int products = 0, media = 0;
    QElapsedTimer since_last;
    qint64 ran_after = -1;
    // A delay well above the gaps, so a loaded machine that stretches a
    // 100 ms wait still calls within the burst.
    const int delay = 700;
    // Three calls about 100 ms apart, each well inside the 700 ms delay, so each one pushes the
    // run back. With calls at 0, 100 and 200 ms the run is due at about 900 ms.
    for (int i = 0; i < 3; ++i) {
        // The key decides which waiting call is replaced; a new call under the same key takes the
        // place of the earlier one.
        _debounced_ui_call_for_app(app, "product-search", [&] {
            ++products;
            ran_after = since_last.elapsed();
        }, delay);
        // Restarted after every call, so in the end it measures from the last one of the burst.
        since_last.start();
        // Called in between under another key. If the keys shared a timer, one of the two counters
        // would stay at 0.
        _debounced_ui_call_for_app(app, "media-search", [&] { ++media; }, delay);
        QTest::qWait(100);
    }
    ASSERT_TRUE(pump_until([&] { return products == 1 && media == 1; }));
    // The bound is 700 * 9 / 10 = 630 ms. A timer 5% early fires at 665 ms and still passes.
    EXPECT_GE(ran_after, delay * 9 / 10);  // the window's timers may fire up to 5% early
    // Waits one more full delay, so that a leftover call from the burst would have run and raised
    // a counter.
    QTest::qWait(delay + 100);
    EXPECT_EQ(products, 1);
    EXPECT_EQ(media, 1);
    // Finished calls are taken out of the table and leave no entries behind.
    EXPECT_TRUE(app._debounce_jobs.empty());
}

// A list with the column ids "name" and "size", filled with the given cells.
QTreeWidget* make_list(const std::vector<std::pair<std::string, std::string>>& rows) {
    // Made without a parent, so the caller owns it; the tests put it in a unique_ptr.
    auto* tree = new QTreeWidget;
    tree->setColumnCount(2);
    // The sort finds its column by the id stored under this role, not by the heading's text, which
    // depends on the language.
    tree->headerItem()->setData(0, COLUMN_ID_ROLE, "name");
    tree->headerItem()->setData(1, COLUMN_ID_ROLE, "size");
    for (const auto& [name, size] : rows) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, QString::fromStdString(name));
        item->setText(1, QString::fromStdString(size));
    }
    return tree;
}

// Reads one column from top to bottom, which is how the tests see the order of the rows.
std::vector<std::string> column(QTreeWidget* tree, int c) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out.push_back(tree->topLevelItem(i)->text(c).toStdString());
    return out;
}

TEST(HeadingSort, SortValuesOfCells) {
    // Turkish notation: the dot groups thousands and the comma marks decimals, so the value is
    // 1234.5 and not 1.2345.
    EXPECT_EQ(_tree_sort_value("1.234,5", true).number, 1234.5);
    // Of a score written as a fraction, the part before the slash counts.
    EXPECT_EQ(_tree_sort_value("85/100", true).number, 85);
    // A dash for no value becomes -1, so it sorts below a real 0.
    EXPECT_EQ(_tree_sort_value("—", true).number, -1);
    EXPECT_EQ(_tree_sort_value("-12", true).number, -12);
    // Sizes compare by area, 1200 * 800 = 960000, whether they are written with the multiplication
    // sign or, as in the next line, with the letter x.
    EXPECT_EQ(_tree_sort_value("1200 × 800", false, true).number, 960000);
    EXPECT_EQ(_tree_sort_value("1024x768", false, true).number, 786432);
    // A text that holds no size has area 0 and sorts before every real picture.
    EXPECT_EQ(_tree_sort_value("boyut yok", false, true).number, 0);
    // Tick marks become "2" and empty boxes "1", so ascending order puts the unticked rows first.
    // An empty cell counts as unticked.
    EXPECT_EQ(_tree_sort_value("☑").text, "2");
    EXPECT_EQ(_tree_sort_value("✓").text, "2");
    EXPECT_EQ(_tree_sort_value("☐").text, "1");
    EXPECT_EQ(_tree_sort_value("").text, "1");
    // Text is trimmed, lowercased and stripped of its accent, so this word sorts under c and not
    // after z.
    EXPECT_EQ(_tree_sort_value(" Çanta ").text, "canta");
}

TEST(HeadingSort, MovesTheRowsNumericallyByAreaAndStably) {
    std::unique_ptr<QTreeWidget> tree(make_list({{"a", "1.250"}, {"b", "980"}, {"c", "—"}}));
    // As text "1.250" would come before "980". Read as numbers the cells are 1250, 980 and -1.
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "size", false, true));
    EXPECT_EQ(column(tree.get(), 1), (std::vector<std::string>{"—", "980", "1.250"}));

    tree.reset(make_list({{"a", "1024x768"}, {"b", "800 × 600"}, {"c", "yok"}}));
    // The areas are 786432, 480000 and 0, which gives c, b, a.
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "size", false, false, true));
    EXPECT_EQ(column(tree.get(), 0), (std::vector<std::string>{"c", "b", "a"}));

    tree.reset(make_list({{"x", "5"}, {"y", "5"}, {"z", "1"}}));
    // x and y are equal and keep the order they had.
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "size", false, true));
    EXPECT_EQ(column(tree.get(), 0), (std::vector<std::string>{"z", "x", "y"}));
    // Starts from z, x, y and gives its exact reverse. A descending sort that kept equal rows in
    // place would give x, y, z instead.
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "size", true, true));
    EXPECT_EQ(column(tree.get(), 0), (std::vector<std::string>{"y", "x", "z"}));  // equal values swap

    tree.reset(make_list({{"☑", ""}, {"☐", ""}, {"Şapka", ""}}));
    // The sort values are "2", "1" and "sapka"; digits come before letters, so the boxes stand
    // above the names.
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "name"));
    EXPECT_EQ(column(tree.get(), 0), (std::vector<std::string>{"☐", "☑", "Şapka"}));

    // With no rows there is nothing to move, and the sort reports false instead of success. A null
    // list gives the same answer.
    tree.reset(make_list({}));
    EXPECT_FALSE(_sort_treeview_in_place(tree.get(), "size"));  // the caller rebuilds
    EXPECT_FALSE(_sort_treeview_in_place(nullptr, "size"));
}

TEST(HeadingSort, ItemModelsAreReorderedToo) {
    QStandardItemModel model;
    for (const char* v : {"30", "10", "20"}) model.appendRow(new QStandardItem(v));
    // For a plain item model the column id lives in the model's header data, under the same role
    // as in the tree widget.
    model.setHeaderData(0, Qt::Horizontal, "score", COLUMN_ID_ROLE);
    // The view does not own the model; being declared later, it is destroyed first.
    QTreeView view;
    view.setModel(&model);
    // The third argument asks for descending order, the fourth for comparison by number.
    ASSERT_TRUE(_sort_treeview_in_place(&view, "score", true, true));
    EXPECT_EQ(model.item(0)->text().toStdString(), "30");
    EXPECT_EQ(model.item(2)->text().toStdString(), "10");
}

// The texts of the first column of the selected rows and of the current row.
std::pair<std::vector<std::string>, std::string> selection_of(QAbstractItemView* view) {
    std::vector<std::string> selected;
    // selectedRows() gives the index in the first column of each fully selected row, so the texts
    // are the names of the rows.
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        selected.push_back(index.data().toString().toStdString());
    }
    // The order of the selected rows may change when they move; sorted names make the states
    // before and after comparable.
    std::sort(selected.begin(), selected.end());
    return {selected, view->currentIndex().data().toString().toStdString()};
}

TEST(HeadingSort, TheSelectedAndTheCurrentRowsStaySelectedAndCurrent) {
    std::unique_ptr<QTreeWidget> tree(make_list({{"a", "3"}, {"b", "1"}, {"c", "2"}, {"d", "4"}}));
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->topLevelItem(0)->setSelected(true);
    tree->topLevelItem(2)->setSelected(true);
    // NoUpdate moves the current row without touching the selection. A plain setCurrentItem would
    // replace the two selected rows by one.
    tree->setCurrentItem(tree->topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
    const auto before = selection_of(tree.get());
    ASSERT_EQ(before.second, "c");
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "size", false, true));
    // The sizes 3, 1, 2, 4 put the rows in the order b, c, a, d, so the selected a and c both move
    // and a selection kept by position would now be wrong.
    EXPECT_EQ(column(tree.get(), 0), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(selection_of(tree.get()), before);
    ASSERT_TRUE(_sort_treeview_in_place(tree.get(), "size", true, true));
    EXPECT_EQ(selection_of(tree.get()), before);

    QStandardItemModel model;
    for (const char* v : {"30", "10", "20"}) model.appendRow(new QStandardItem(v));
    model.setHeaderData(0, Qt::Horizontal, "score", COLUMN_ID_ROLE);
    QTreeView view;
    view.setModel(&model);
    // Row 1 holds "10", which descending order moves to row 2. Selection and current row have to
    // go with the text.
    view.selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(_sort_treeview_in_place(&view, "score", true, true));
    EXPECT_EQ(selection_of(&view), (std::pair<std::vector<std::string>, std::string>{{"10"}, "10"}));
}

// Sends one wheel event straight to the widget. A negative delta turns the wheel towards the user
// and scrolls down; 120 is one notch in Qt.
void wheel(QWidget* target, int delta) {
    const QPointF at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

TEST(MouseWheel, ThePageScrollsOverItsChildrenButNotOverATextArea) {
    QScrollArea canvas;
    canvas.resize(300, 200);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* label = new QLabel("Dil");
    auto* combo = new QComboBox;
    combo->addItems({"Türkçe", "English", "Deutsch"});
    // The middle entry is chosen so that a step in either direction would show as a changed index.
    combo->setCurrentIndex(1);
    auto* text = new QTextEdit;
    // Far more lines than fit, so the text area has a scroll range of its own.
    text->setPlainText(QString("satır\n").repeated(200));
    column->addWidget(label);
    column->addWidget(combo);
    column->addWidget(text);
    // Makes the page much taller than the 200 pixels of the canvas, so that it can scroll.
    for (int i = 0; i < 30; ++i) column->addWidget(new QLabel("boşluk"));
    // The scroll area takes over the content, and with it all the widgets inside.
    canvas.setWidget(content);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // Bound after the page has been filled, so the children already exist when the tree is walked.
    _bind_canvas_mousewheel_tree(&canvas, content);
    QScrollBar* bar = canvas.verticalScrollBar();
    // Without a scroll range the page could not move and the checks below would fail for the wrong
    // reason.
    ASSERT_GT(bar->maximum(), 0);

    wheel(label, -120);
    const int after_label = bar->value();
    EXPECT_GT(after_label, 0);
    wheel(combo, -120);
    EXPECT_GT(bar->value(), after_label);
    // Left alone, a combo box takes a wheel step as a change of its entry, so scrolling past it
    // would alter a setting unnoticed.
    EXPECT_EQ(combo->currentIndex(), 1);  // the combo box keeps its value
    wheel(label, 120);
    // One notch up undoes exactly the notch sent to the combo box, so the steps have the same size
    // over every child.
    EXPECT_EQ(bar->value(), after_label);
    // A delta of 0 has no direction and must not be taken for a step up or down.
    wheel(label, 0);
    EXPECT_EQ(bar->value(), after_label);

    const int text_before = text->verticalScrollBar()->value();
    // Wheel events for a text area arrive at its viewport, so that is where the test sends them.
    wheel(text->viewport(), -120);
    EXPECT_EQ(bar->value(), after_label);
    EXPECT_GT(text->verticalScrollBar()->value(), text_before);
    // Ten notches each, far more than the one notch scrolled down. At its limit a scroll area
    // normally lets the event pass to its parent, which would move the page.
    wheel(text->viewport(), 1200);  // at its top: still not the page
    wheel(text->viewport(), 1200);
    EXPECT_EQ(bar->value(), after_label);
}

}  // namespace
}  // namespace tessellor
