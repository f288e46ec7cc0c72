/*
 * Checks the main window's page-building helpers through the widgets and state they leave behind:
 * banners, card sections, row focus and height, heading sort, the help window and the sidebar
 * logo. The banner and section tests let ManagerApp build onto a blank page, then find the result
 * by object name or in the maps the app keeps per section group. Where the app would call into a
 * page, a test sets a hook and counts or records the calls. The help and logo tests create
 * ManagerApp themselves, because the text pack or program directory has to be in place before the
 * window is built.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_io.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/shell/widget_behaviours.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// The member order matters: the data directory is set up before the window is constructed and is
// removed only after the window has been destroyed.
class ScaffoldingTest : public ::testing::Test {
protected:
    tessellor::testing::TempDataDir data;
    ManagerApp app;

    // The window is the parent and owns the page, so a test never deletes it. Each call gives a
    // fresh page, which keeps lookups by object name from finding widgets of an earlier banner.
    QWidget* new_page() {
        auto* page = new QWidget(&app);
        page->setLayout(new QVBoxLayout);
        return page;
    }
};

TEST_F(ScaffoldingTest, BannerChipsFollowTheirVariablesAndHelpRunsItsCommand) {
    QWidget* page = new_page();
    TextVar total{"0"};
    int helped = 0;
    app._build_page_banner(page, "Ürünler", "alt başlık", {{"Toplam", &total, TL_BRAND_BLUE}}, [&] { ++helped; });
    auto* value = page->findChild<QLabel*>("bannerChipValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text().toStdString(), "0");
    // The label has to follow the variable by itself; the banner is not built again between the
    // two checks.
    total.set("1.250");
    EXPECT_EQ(value->text().toStdString(), "1.250");
    page->findChild<QPushButton*>("bannerHelp")->click();
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(page->findChild<QLabel*>("bannerTitle")->text().toStdString(), "Ürünler");

    QWidget* plain = new_page();
    app._build_page_banner(plain, "Etiketler", "alt");
    EXPECT_EQ(plain->findChild<QPushButton*>("bannerHelp"), nullptr);
    EXPECT_EQ(plain->findChild<QLabel*>("bannerChipValue"), nullptr);
    // A property that was never set also reads as an empty string, so this holds whether the
    // banner leaves the mode out or stores it empty.
    EXPECT_EQ(plain->findChild<QFrame*>("tlCard")->property("bannerMode").toString(), "");

    // The mode word stands between the metrics and the help command.
    QWidget* moded = new_page();
    app._build_page_banner(moded, "SEO Merkezi", "alt", {{"Toplam", &total, TL_BRAND_BLUE}}, "seo", [&] { ++helped; });
    EXPECT_EQ(moded->findChild<QFrame*>("tlCard")->property("bannerMode").toString(), "seo");
    moded->findChild<QPushButton*>("bannerHelp")->click();
    // The counter is shared with the first banner, whose click already brought it to 1.
    EXPECT_EQ(helped, 2);
}

TEST_F(ScaffoldingTest, CardSectionsSwitchAndReportTheShownSection) {
    std::vector<std::string> shown;
    // Set before the sections are built, because building already reports the first section. The
    // list therefore ends with two entries, "seo:product" from the build and "seo:image" from the
    // click.
    app.hooks.card_section_shown = [&](const std::string& key, const std::string& id) { shown.push_back(key + ":" + id); };
    QWidget* page = new_page();
    const auto frames = app._build_card_sections(
        page, {{"product", "Ürünler", "a"}, {"collection", "Koleksiyonlar", "b"}, {"image", "Görseller", "c"}}, "seo");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(app._active_section["seo"], "product");
    auto& buttons = app._section_buttons["seo"];
    EXPECT_TRUE(buttons.at("product")->property("tlActive").toBool());
    buttons.at("image")->click();
    EXPECT_EQ(app._active_section["seo"], "image");
    EXPECT_TRUE(buttons.at("image")->property("tlActive").toBool());
    EXPECT_FALSE(buttons.at("product")->property("tlActive").toBool());
    EXPECT_EQ(app._section_bodies["seo"]->currentWidget(), frames.at("image"));
    EXPECT_EQ(shown, (std::vector<std::string>{"seo:product", "seo:image"}));

    // The card row and the body are kept for pages that hide and show them;
    // the stored switch shows a section as a click does.
    QWidget* nav = app._section_navs["seo"];
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->findChildren<QPushButton*>().size(), 3);
    EXPECT_EQ(nav->parentWidget(), page);
    // Calling an empty std::function throws, so the test stops here if no switch was stored.
    ASSERT_TRUE(app._section_switches["seo"]);
    app._section_switches["seo"]("collection");
    EXPECT_EQ(app._active_section["seo"], "collection");
    EXPECT_EQ(app._section_bodies["seo"]->currentWidget(), frames.at("collection"));
    // An id outside the group leaves the current section in place instead of showing an empty
    // body.
    app._section_switches["seo"]("unknown");
    EXPECT_EQ(app._active_section["seo"], "collection");
}

TEST_F(ScaffoldingTest, FocusingARowSelectsOnlyItAndAnUnknownIdChangesNothing) {
    QTreeWidget tree;
    for (const char* id : {"gid://1", "gid://2", "gid://3"}) {
        auto* item = new QTreeWidgetItem(&tree);
        item->setText(0, id);
        // The focus call is given an id, not a row number, and the id is stored on column 0 under
        // this role.
        item->setData(0, ROW_ID_ROLE, id);
    }
    // Starting with another row selected shows that focusing clears the old selection: one
    // selected row is left, not two.
    tree.topLevelItem(0)->setSelected(true);
    app._focus_tree_item(&tree, "gid://3");
    ASSERT_EQ(tree.selectedItems().size(), 1);
    EXPECT_EQ(tree.selectedItems()[0], tree.topLevelItem(2));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(2));
    app._focus_tree_item(&tree, "gid://9");
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(2));
    // A missing tree is accepted as a call without effect; the test only needs to get past this
    // line.
    app._focus_tree_item(nullptr, "gid://1");
}

TEST_F(ScaffoldingTest, ListRowsAre35PixelsHigh) {
    app.show();
    // The tree is a child of a page in the window, so it takes on any style sheet set above it. A
    // tree standing alone could measure a different row height.
    auto* tree = new QTreeWidget(app.tabs->widget(2));
    new QTreeWidgetItem(tree, QStringList{"Satır"});
    tree->resize(400, 300);
    tree->show();
    EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(0)).height(), 35);
}

TEST_F(ScaffoldingTest, HeadingCommandsToggleTheDirectionAndRebuildAnEmptyList) {
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.headerItem()->setData(0, COLUMN_ID_ROLE, "title");
    tree.headerItem()->setData(1, COLUMN_ID_ROLE, "score");
    // Both columns get the same text, so the sort can be read from column 1 whichever heading was
    // used. Compared as text, "40/100" would come before "7/100"; by number the order is 7, 40,
    // 90.
    for (const char* score : {"40/100", "90/100", "7/100"}) {
        auto* item = new QTreeWidgetItem(&tree);
        item->setText(0, score);
        item->setText(1, score);
    }
    int rebuilt = 0;
    app.hooks.product_tree = [&]() -> QAbstractItemView* { return &tree; };
    app.hooks.refresh_product_list = [&] { ++rebuilt; };
    auto first = [&] { return tree.topLevelItem(0)->text(1).toStdString(); };

    _sort_products_from_heading_for_app(app, "score");
    EXPECT_EQ(app.product_heading_sort, (ShellState::HeadingSort{"score", false}));
    EXPECT_EQ(first(), "7/100");  // numeric, not "40" < "7"
    _sort_products_from_heading_for_app(app, "score");
    EXPECT_EQ(app.product_heading_sort, (ShellState::HeadingSort{"score", true}));
    EXPECT_EQ(first(), "90/100");
    // A different column starts again with false, the ascending order, although the score column
    // was last left at true.
    _sort_products_from_heading_for_app(app, "title");
    EXPECT_EQ(app.product_heading_sort, (ShellState::HeadingSort{"title", false}));
    EXPECT_EQ(rebuilt, 0);

    // With no rows to rearrange, the command asks for the list to be rebuilt. The direction still
    // toggles, from false to true for "title", so the rebuilt list can use it.
    tree.clear();
    _sort_products_from_heading_for_app(app, "title");
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(app.product_heading_sort, (ShellState::HeadingSort{"title", true}));
}

QDialog* open_help_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Visibility is checked because a closed window can stay among the top-level widgets until
        // it is deleted. The cast relies on the object name alone.
        if (w->objectName() == "tlHelpWindow" && w->isVisible()) return static_cast<QDialog*>(w);
    }
    return nullptr;
}

TEST(HelpWindow, ItemsWithoutTextAreSkippedAndLeaveAGap) {
    tessellor::testing::TempDataDir data;
    tessellor::testing::TempDir packs;
    json::object messages{{"help.media.title", "Görseller yardımı"}, {"help.media.intro", "Giriş"}};
    // Item 4 is left out on purpose. The numbers shown come from the message keys, not from a
    // running count, so "5." follows "3.".
    for (int n : {1, 2, 3, 5, 6, 7}) messages["help.media.item" + std::to_string(n)] = "Madde " + std::to_string(n);
    json::write_json_atomic(packs.path() / "tr.json",
                            json::object{{"meta", json::object{{"code", "tr"}, {"name", "Türkçe"}}}, {"messages", messages}});
    // The pack is written first, then configured, and only then is the window created, so the
    // window and its help read these messages.
    i18n::configure(packs.path(), "tr");
    ManagerApp app;
    _show_page_help_for_app(app, "media");
    QDialog* win = open_help_window();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle().toStdString(), "Görseller yardımı");
    std::vector<std::string> numbers;
    for (auto* label : win->findChildren<QLabel*>("helpNumber")) numbers.push_back(label->text().toStdString());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1.", "2.", "3.", "5.", "6.", "7."}));
    win->close();
}

TEST(Branding, MissingFilesGiveTheDefaultIconAndTheTextLogo) {
    tessellor::testing::TempDataDir data;
    {
        ManagerApp branded;
        auto* logo = branded.findChild<QLabel*>("sidebarLogo");
        ASSERT_NE(logo, nullptr);
        EXPECT_FALSE(logo->pixmap().isNull());
        EXPECT_EQ(logo->pixmap().width(), 200);  // shown at half its size
        EXPECT_FALSE(branded.windowIcon().isNull());
    }
    tessellor::testing::TempDir empty;
    // A copy is kept, since the directory is replaced below and has to be put back for the tests
    // that run later in the same process.
    const auto program = app_paths().PROGRAM_DIR;
    set_program_dir_for_tests(empty.path());
    // A window without an icon of its own reports the application's icon. Without clearing it, one
    // left from the first window would make the last check fail.
    QApplication::setWindowIcon(QIcon());
    {
        ManagerApp bare;
        auto* logo = bare.findChild<QLabel*>("sidebarLogo");
        EXPECT_TRUE(logo->pixmap().isNull());
        EXPECT_EQ(logo->text().toStdString(), "Kestrova");
        EXPECT_TRUE(bare.windowIcon().isNull());
    }
    set_program_dir_for_tests(program);
}

}  // namespace
}  // namespace tessellor
