// What the window shows at its three sizes (the smallest allowed, the first
// size and a full screen) in both languages: wrapped texts keep the height
// their lines need, lists fit their columns, the status line elides.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessellor {
namespace {

// Opens the main window in each language and size, goes through its pages and measures the
// laid-out widgets against what their contents need. SizedWindow sets the language, builds and
// shows the window, and lets pending layout work finish; after a page change or a new text the
// tests settle again before measuring. Helper functions collect wrapped labels that are too low
// and find where a list's last column ends. Failure messages carry the language and size, since
// one test runs through many windows.
struct WindowCase {
    const char* language;
    int width;
    int height;
};

// The order matters: the status line test takes entry 3 for English at the smallest size, so new
// rows belong at the end.
const WindowCase WINDOW_CASES[] = {
    {"tr", 1180, 760}, {"tr", 1440, 900}, {"tr", 1920, 1080},
    {"en", 1180, 760}, {"en", 1440, 900}, {"en", 1920, 1080},
};

std::string case_name(const WindowCase& c) {
    return std::string(c.language) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
}

// A main window in the language at the size, shown and laid out.
class SizedWindow {
public:
    // The language and the stored profile are set before the window is built, so it starts in the
    // wanted language. The data folder is a member and therefore exists before this body runs.
    explicit SizedWindow(const WindowCase& c) {
        i18n::configure(app_paths().LOCALES_DIR, c.language);
        save_store_profile(json::object{{"language", c.language}});
        app = std::make_unique<ManagerApp>();
        app->resize(c.width, c.height);
        app->show();
        settle();
    }
    // The window goes first and the events it leaves behind are handled while the data folder
    // still exists.
    ~SizedWindow() {
        app.reset();
        testing::pump();
    }
    void settle() {
        testing::pump();
        QApplication::processEvents();
    }
    // Takes a sidebar id, which is not the page's index: the settings have id 10 but are page 9.
    void show_page(int sidebar_id) {
        app->_select_nav(sidebar_id);
        settle();
    }

    testing::TempDataDir data;
    std::unique_ptr<ManagerApp> app;
};

// Every visible word-wrapped label of the shown page whose height is less
// than its text needs at the width it was given.
std::vector<std::string> clipped_wrapped_labels(QWidget* root) {
    std::vector<std::string> clipped;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // isVisibleTo() leaves out labels on tabs and pages that are not the current one; they may
        // not be laid out yet, so their heights would mean nothing.
        if (!label->wordWrap() || !label->isVisibleTo(root) || label->text().isEmpty()) continue;
        // Naming QLabel explicitly bypasses an override in a subclass, so the height comes from
        // Qt's own text measure.
        const int needed = label->QLabel::heightForWidth(label->width());
        if (label->height() < needed) {
            // Keeps the first 40 characters and both heights, for example "Some text (32 < 48)"
            // for a label that lacks 16 pixels.
            clipped.push_back(label->text().left(40).toStdString() + " (" + std::to_string(label->height()) + " < " +
                              std::to_string(needed) + ")");
        }
    }
    return clipped;
}

TEST(ShellLayout, WrappedLabelsKeepTheHeightOfTheirLinesOnEveryPage) {
    for (const auto& c : WINDOW_CASES) {
        SizedWindow w(c);
        for (const int sidebar_id : {0, 6, 10, 11, 12}) {
            w.show_page(sidebar_id);
            QWidget* page = w.app->tabs->currentWidget();
            if (auto* notebook = page->findChild<QTabWidget*>()) {
                for (int tab = 0; tab < notebook->count(); ++tab) {
                    // Only the current tab's labels count as visible, so each tab is brought to
                    // the front and settled before it is measured.
                    notebook->setCurrentIndex(tab);
                    w.settle();
                    const auto clipped = clipped_wrapped_labels(notebook->currentWidget());
                    // GoogleTest evaluates the streamed message only when the check fails, so
                    // front() is not called on an empty list.
                    EXPECT_TRUE(clipped.empty()) << case_name(c) << " FAQ tab " << tab << ": " << clipped.front();
                }
            }
            const auto clipped = clipped_wrapped_labels(page);
            EXPECT_TRUE(clipped.empty()) << case_name(c) << " page of sidebar id " << sidebar_id << ": "
                                         << clipped.front();
        }
    }
}

// The right edge of a list's last column, in viewport pixels.
int last_column_end(QTreeWidget* tree) {
    const int last = tree->columnCount() - 1;
    // A last column that starts at 300 and is 120 wide ends at 420. The start already takes
    // sideways scrolling into account.
    return tree->header()->sectionViewportPosition(last) + tree->header()->sectionSize(last);
}

TEST(ShellLayout, ListsShowEveryColumnAndNoSideScrollBarWhenEmpty) {
    for (const auto& c : WINDOW_CASES) {
        SizedWindow w(c);
        w.show_page(6);
        QTreeWidget* shops = w.app->account_shops_tree;
        EXPECT_LE(last_column_end(shops), shops->viewport()->width()) << case_name(c) << ": the Status column is cut";
        // A column squeezed to nothing would also fit the viewport, so a minimum width is checked
        // as well.
        EXPECT_GT(shops->header()->sectionSize(3), 40) << case_name(c);

        w.show_page(0);
        QTreeWidget* history = w.app->dashboard_history_tree;
        EXPECT_EQ(history->topLevelItemCount(), 0);
        EXPECT_FALSE(history->horizontalScrollBar()->isVisible()) << case_name(c);
        // Equality is stricter than for the shops list: the columns must fill the viewport, with
        // neither an overhang nor a gap.
        EXPECT_EQ(last_column_end(history), history->viewport()->width()) << case_name(c);
    }
}

TEST(ShellLayout, DashboardCardIconsKeepTheirSizeAtEverySize) {
    // Holds the icon size of the first card of the first window; the icon heights in all sizes and
    // languages are compared with it.
    std::optional<QSize> first;
    for (const auto& c : WINDOW_CASES) {
        SizedWindow w(c);
        w.show_page(0);
        for (QWidget* card : w.app->tabs->currentWidget()->findChildren<QWidget*>("dashboardCard")) {
            const auto labels = card->findChildren<QLabel*>();
            // Relies on the order in which the card's labels were added: the icon comes first and
            // the title second.
            QLabel* icon = labels[0];
            QLabel* title = labels[1];
            EXPECT_EQ(icon->size(), icon->sizeHint()) << case_name(c);
            // The icon stays at the card's left, beside its title.
            EXPECT_LE(icon->x(), 14) << case_name(c);
            // The title's position is mapped to the card in case it sits in a nested widget. An
            // icon at 14 that is 24 wide and a title at 46 leave a gap of 8, within the limit of
            // 12.
            EXPECT_LE(title->mapTo(card, QPoint(0, 0)).x() - (icon->x() + icon->width()), 12) << case_name(c);
            if (!first) first = icon->size();
            EXPECT_EQ(icon->height(), first->height()) << case_name(c);
        }
    }
}

TEST(ShellLayout, TheStatusLineElidesALongNoteWithAnEllipsis) {
    SizedWindow w(WINDOW_CASES[3]);  // English at the smallest size
    auto* status = w.app->footer->findChild<QLabel*>("footerStatus");
    ASSERT_NE(status, nullptr);
    const std::string notice = ui_text("security.cache_reset_notice");
    w.app->activity_status_var.set(notice);
    w.settle();
    const QString shown = status->text();
    // A fatal check, because the steps below remove the last character on the assumption that it
    // is the ellipsis.
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QString whole = QString::fromStdString(notice);
    const QString kept = shown.chopped(1);
    EXPECT_TRUE(whole.startsWith(kept));
    // Looks at the first character that was dropped. For "one two three", keeping "one two" is
    // fine because a space follows, while keeping "one tw" fails because "o" follows.
    EXPECT_TRUE(whole.at(kept.size()).isSpace() || whole.at(kept.size()).isPunct())
        << "cut inside a word: " << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    EXPECT_EQ(status->toolTip().toStdString(), notice);

    // A text that fits must be shown whole and must also clear the tooltip left by the long note.
    w.app->activity_status_var.set(ui_text("Hazır"));
    w.settle();
    EXPECT_EQ(status->text().toStdString(), ui_text("Hazır"));
    EXPECT_TRUE(status->toolTip().isEmpty());
}

}  // namespace
}  // namespace tessellor
