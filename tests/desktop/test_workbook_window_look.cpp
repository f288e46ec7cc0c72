// The workbook-window look on stand-in windows: which windows the title hook
// dresses, the accent strip, the styles the polish gives, colours a window
// chose itself, and the icon.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/ui/workbook_window_look.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/theme.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tessellor {
namespace {

using excel_ui::EXCEL_ACCENT_NAME;
using excel_ui::is_excel_window;

// Reads the style name that the polish leaves on a widget as a dynamic property. A widget without
// one gives an empty string.
QString style_of(const QWidget* widget) { return widget->property(excel_ui::EXCEL_STYLE_PROPERTY).toString(); }

// Looks among the window's direct children only, so the strip of a dialog opened from it is not
// taken for its own. The height is 0 when there is no strip.
int accent_height(const QWidget* window) {
    const auto* strip = window->findChild<QFrame*>(EXCEL_ACCENT_NAME, Qt::FindDirectChildrenOnly);
    return strip ? strip->height() : 0;
}

// Pumps events for 120 ms without a condition to end it sooner. The polish runs from the event
// loop after the title is set, so widgets added in the meantime are dressed too.
void wait_for_polish() { testing::pump_until([] { return false; }, 120); }

// The hook is process-wide: it stays installed for every test here.
class WorkbookLookTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first test, because the hook has to be in place before a window gets
    // its title.
    static void SetUpTestSuite() { excel_ui::install_excel_dialog_autostyle(); }
    void SetUp() override {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
    }
    // A top-level stand-in window with the given title, set before any content.
    std::unique_ptr<QDialog> window(const char* title, QWidget* parent = nullptr) {
        // The title is set after construction, since the change of title is what the hook reacts
        // to. A window with a parent has to be declared after it, so that it is destroyed first.
        auto w = std::make_unique<QDialog>(parent);
        w->setWindowTitle(QString::fromUtf8(title));
        return w;
    }
    testing::TempDataDir data;
};

// The word Excel in any case makes a window a workbook window. A bullet in the title, on either
// side of that word, gives the strip 4 pixels; without one it has 3.
TEST_F(WorkbookLookTest, TheTitleDecidesAndTheStripHeightFollowsIt) {
    const struct {
        const char* title;
        bool styled;
        int strip;
    } cases[] = {
        {"Koleksiyon Excel • Önizleme", true, 4},
        {"Ürün Excel İçeriği", true, 3},
        {"Tişört • Excel Satırı", true, 4},
        {"Product Excel • Preview", true, 4},
        {"EXCEL Yükleniyor", true, 3},
        {"Koleksiyon Düzenle", false, 0},
        {"Loading workbook", false, 0},
    };
    for (const auto& c : cases) {
        auto w = window(c.title);
        // Checked with no wait in between: mark and strip are there as soon as the title is set,
        // and only the styling of the content comes later.
        EXPECT_EQ(is_excel_window(w.get()), c.styled) << c.title;
        EXPECT_EQ(accent_height(w.get()), c.strip) << c.title;
    }
}

TEST_F(WorkbookLookTest, DialogsOfAWorkbookWindowFollowItAndOthersDoNot) {
    auto preview = window("Koleksiyon Excel • Önizleme");
    // This title has no Excel in it; the dialog takes the look from its parent.
    auto editor = window("Önizlemede Düzenle", preview.get());
    EXPECT_TRUE(is_excel_window(editor.get()));
    // The look passes down through a dialog that was itself dressed because of its parent.
    auto grandchild = window("Değer girin", editor.get());
    EXPECT_TRUE(is_excel_window(grandchild.get()));

    auto plain_parent = window("Koleksiyon Düzenle");
    // The same title under a plain parent, which shows that the parent made the difference above.
    auto same_dialog = window("Önizlemede Düzenle", plain_parent.get());
    EXPECT_FALSE(is_excel_window(same_dialog.get()));
    auto alone = window("Önizlemede Düzenle");
    EXPECT_FALSE(is_excel_window(alone.get()));
}

TEST_F(WorkbookLookTest, OnlySettingTheTitleStylesAndOnlyOnce) {
    auto w = std::make_unique<QDialog>();
    EXPECT_FALSE(is_excel_window(w.get()));
    EXPECT_EQ(w->windowTitle(), QString());  // reading never styles
    w->setWindowTitle("Ürün Excel İçeriği");
    ASSERT_TRUE(is_excel_window(w.get()));
    // This title has a bullet and would give a strip of 4 pixels on a new window. The height of 3
    // checked below shows that the first title still counts.
    w->setWindowTitle("Ürün Excel • Önizleme");  // a later title prepares nothing again
    EXPECT_EQ(w->findChildren<QFrame*>(EXCEL_ACCENT_NAME).size(), 1);
    EXPECT_EQ(accent_height(w.get()), 3);
    // The main window is never dressed.
    ManagerApp app;
    // The title would qualify, but the main window is left out by what it is.
    app.setWindowTitle("Tessellor Excel");
    EXPECT_FALSE(is_excel_window(&app));
}

TEST_F(WorkbookLookTest, ThePolishRestylesTheContent) {
    // The title comes first and the content after it, in the order a real window is built. The
    // widgets below are therefore unknown to the hook when the title is set.
    auto w = window("Ürün Excel • Önizleme");
    auto* column = new QVBoxLayout(w.get());
    auto* on_window = new QLabel("Değişen satırlar", w.get());
    // This label stands directly on the window and the one below inside a card. Both are plain
    // labels, so the style has to follow from the parent.
    column->addWidget(on_window);
    auto* card = new QFrame(w.get());
    auto* card_column = new QVBoxLayout(card);
    auto* on_card = new QLabel("Kart içinde", card);
    card_column->addWidget(on_card);
    auto* tree = new QTreeWidget(card);
    card_column->addWidget(tree);
    auto* separator = new QFrame(card);
    // A frame drawn as a line is a separator and must not get the look of a card.
    separator->setFrameShape(QFrame::HLine);
    card_column->addWidget(separator);
    column->addWidget(card);
    auto* group = new QGroupBox("Alanlar", w.get());
    auto* group_column = new QVBoxLayout(group);
    auto* tick = new QCheckBox("Boşları atla", group);
    auto* entry = new QLineEdit(group);
    auto* combo = new QComboBox(group);
    // An editable combo box contains a line edit, which a search for entry fields would find as
    // well.
    combo->setEditable(true);
    auto* text = new QPlainTextEdit(group);
    auto* list = new QListWidget(group);
    for (QWidget* x : std::initializer_list<QWidget*>{tick, entry, combo, text, list}) group_column->addWidget(x);
    column->addWidget(group);
    // The label decides which buttons stand out. A word for saving wins over a word for closing in
    // the same label, and the whole word counts: "Hazırla" is a main action, "HAZIR" is not.
    const std::pair<const char*, const char*> buttons[] = {
        {"Devam", "Excel.Primary.TButton"},          {"Önizlemeyi Uygula", "Excel.Primary.TButton"},
        {"Kaydet ve Kapat", "Excel.Primary.TButton"}, {"İptal", "Excel.Secondary.TButton"},
        {"HAZIR", "Excel.Secondary.TButton"},         {"Hazırla", "Excel.Primary.TButton"},
        {"Save", "Excel.Primary.TButton"},            {"Kapat", "Excel.Secondary.TButton"},
    };
    std::vector<QPushButton*> made;
    for (const auto& [label, style] : buttons) {
        made.push_back(new QPushButton(QString::fromUtf8(label), w.get()));
        column->addWidget(made.back());
    }
    // The label alone would make this a secondary button, as the last row of the table shows. The
    // style given to make_button goes before the label.
    auto* styled_primary = make_button(w.get(), "Kapat", {}, "Primary.TButton");
    column->addWidget(styled_primary);
    wait_for_polish();

    EXPECT_EQ(style_of(tree), "Excel.Treeview");
    EXPECT_EQ(style_of(card), "Excel.Card.TFrame");
    EXPECT_EQ(style_of(separator), "Excel.TSeparator");
    EXPECT_EQ(style_of(on_window), "Excel.TLabel");
    EXPECT_EQ(style_of(on_card), "Excel.Card.TLabel");
    EXPECT_EQ(style_of(group), "Excel.Card.TLabelframe");
    EXPECT_EQ(style_of(tick), "Excel.TCheckbutton");
    EXPECT_EQ(style_of(entry), "Excel.TEntry");
    EXPECT_EQ(style_of(combo), "Excel.TCombobox");
    EXPECT_EQ(style_of(combo->lineEdit()), "");  // the combo box's own field stays part of it
    EXPECT_EQ(style_of(text), "Excel.Text");
    EXPECT_EQ(style_of(list), "Excel.Listbox");
    // The made buttons stand in the order of the table, so one index fits both lists.
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(style_of(made[i]), buttons[i].second) << buttons[i].first;
    EXPECT_EQ(style_of(styled_primary), "Excel.Primary.TButton");
    // The styles are the window's own sheet; the header takes the list's heading look.
    EXPECT_TRUE(w->styleSheet().contains("Excel.Treeview"));
    EXPECT_EQ(tree->header()->palette().color(QPalette::Window).isValid(), true);
}

TEST_F(WorkbookLookTest, ColoursAWindowChoseItselfSurvive) {
    auto w = window("Ürün Excel • Önizleme");
    auto* column = new QVBoxLayout(w.get());
    auto* warning = new QLabel("Dikkat", w.get());
    // Colours with a meaning, here a warning, are not neutral and have to stay as they are.
    warning->setStyleSheet("color: #B98900; background: #FFF4CE;");
    auto* system = new QLabel("Sistem rengi", w.get());
    // System colour names stand for the default look and not for a choice, so they are exchanged
    // for the theme's text and background colours.
    system->setStyleSheet("color: Black; background: SystemButtonFace;");
    auto* painted = new QLabel("Boyalı", w.get());
    // A label paints its palette's background only with this flag on.
    painted->setAutoFillBackground(true);
    QPalette palette = painted->palette();
    // The same case without a style sheet: a neutral grey set through the palette also gives way
    // to the theme's background.
    palette.setColor(painted->backgroundRole(), QColor("#F0F0F0"));
    painted->setPalette(palette);
    for (QWidget* x : std::initializer_list<QWidget*>{warning, system, painted}) column->addWidget(x);
    wait_for_polish();
    // The sheet is compared as a whole, so even a harmless rewrite of it would fail.
    EXPECT_EQ(warning->styleSheet(), "color: #B98900; background: #FFF4CE;");
    EXPECT_EQ(system->styleSheet(), QString("color: %1; background: %2;").arg(TL_TEXT, TL_BG));
    EXPECT_EQ(painted->palette().color(painted->backgroundRole()), QColor(TL_BG));
    // Spaces around the colour name are ignored.
    EXPECT_TRUE(excel_ui::_is_neutral_background("  SystemButtonFace "));
    EXPECT_FALSE(excel_ui::_is_neutral_background("#FFF4CE"));
}

TEST_F(WorkbookLookTest, TheIconComesFromTheBrandingFolderWhenItIsThere) {
    auto with_icon = window("Ürün Excel • Önizleme");
    EXPECT_FALSE(with_icon->windowIcon().isNull());
    // A widget without an icon of its own reports the application's, so a different cache key
    // proves that the window was given one.
    EXPECT_NE(with_icon->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    testing::TempDir program;
    // The program folder is set for the whole process, so the last line of this test has to put it
    // back for the tests that follow.
    set_program_dir_for_tests(program.path());  // no kestrova.ico there
    auto without_icon = window("Görsel Excel • Önizleme");
    EXPECT_TRUE(is_excel_window(without_icon.get()));
    // Equal keys mean that no icon was set and the application's is used; the window is still
    // dressed.
    EXPECT_EQ(without_icon->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    set_program_dir_for_tests(executable_dir());
}

TEST_F(WorkbookLookTest, BusyWindowsOfWorkbookStepsTakeTheLook) {
    ManagerApp app;
    // The progress window gets the look through its title alone; the caller asks for nothing.
    auto busy = _busy_progress_start_for_app(app, "Excel Yükleniyor", "Satırlar okunuyor…", 5.0);
    // Stops here if there is no window, because the checks below look inside it.
    ASSERT_NE(app._busy_progress_win.data(), nullptr);
    EXPECT_TRUE(is_excel_window(app._busy_progress_win.data()));
    EXPECT_EQ(accent_height(app._busy_progress_win.data()), 3);
    // Closed before the next one starts, so the window examined below belongs to the second
    // operation.
    _busy_progress_close_for_app(app, busy);
    auto other = _busy_progress_start_for_app(app, "Ürünler Senkronize Ediliyor", "Sayfa 1", 5.0);
    // The title of an ordinary operation has no Excel in it, so the progress window stays plain.
    EXPECT_FALSE(is_excel_window(app._busy_progress_win.data()));
    _busy_progress_close_for_app(app, other);
}

TEST_F(WorkbookLookTest, Screenshot) {
    ManagerApp app;
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // A child of the main window, as a real preview would be. It is deleted by hand at the end,
    // ahead of its parent.
    auto* preview = new QDialog(&app);
    preview->setWindowTitle("Ürün Excel • Önizleme");
    preview->resize(900, 520);
    auto* column = new QVBoxLayout(preview);
    column->setContentsMargins(16, 14, 16, 14);
    auto* heading = new QLabel("3 ürün • 5 değişiklik", preview);
    // A sheet that sets only the font; the heading names no colours of its own.
    heading->setStyleSheet(tl_font_css(12, true));
    column->addWidget(heading);
    column->addWidget(new QLabel("Değişen alanları gözden geçirin; satırı atlamak için işaretini kaldırın.", preview));
    auto* card = new QFrame(preview);
    auto* card_column = new QVBoxLayout(card);
    auto* tree = new QTreeWidget(card);
    tree->setHeaderLabels({"Uygula", "Ürün", "Alan", "Eski", "Yeni"});
    tree->setRootIsDecorated(false);
    // Five cells a row, in the order of the headings. An empty old value and an unticked row are
    // included so that the picture shows both.
    const char* rows[][5] = {{"☑", "Pamuklu Tişört", "Başlık", "Tişört", "Pamuklu Tişört"},
                             {"☑", "Pamuklu Tişört", "SEO başlığı", "", "Pamuklu Tişört | Kestrova"},
                             {"☐", "Seramik Kupa", "Etiketler", "kupa", "kupa, mutfak"},
                             {"☑", "Yün Kazak", "Fiyat", "899,90", "949,90"}};
    for (const auto& r : rows) {
        QStringList cells;
        for (const char* cell : r) cells << QString::fromUtf8(cell);
        // The tree owns the item from its construction on, so the pointer need not be kept.
        new QTreeWidgetItem(tree, cells);
    }
    // Selects a row so that the picture shows the selection colours as well.
    tree->setCurrentItem(tree->topLevelItem(1));
    card_column->addWidget(tree);
    // The stretch gives the card all the spare height; the rows of controls keep their own.
    column->addWidget(card, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(new QCheckBox("Boş hücreleri atla", preview));
    options->addWidget(new QLineEdit("Ara", preview));
    auto* combo = new QComboBox(preview);
    combo->addItems({"Tüm satırlar", "Yalnız değişenler"});
    options->addWidget(combo);
    column->addLayout(options);
    auto* actions = new QHBoxLayout;
    // Takes up the free space on the left and so pushes the three buttons to the right edge.
    actions->addStretch(1);
    actions->addWidget(new QPushButton("Satırı Düzenle", preview));
    actions->addWidget(new QPushButton("İptal", preview));
    actions->addWidget(new QPushButton("Değişiklikleri Hazırla", preview));
    column->addLayout(actions);
    preview->show();
    // The picture has to wait for the polish, or it would show the content without its styles.
    wait_for_polish();
    ASSERT_TRUE(is_excel_window(preview));
    testing::save_screenshot(preview, "window_workbook_preview");
    delete preview;
}

}  // namespace
}  // namespace tessellor
