// The scrolling card pages (settings, support, FAQ): once the page is idle,
// the wheel over any of its widgets scrolls the page, and a selection box
// under the pointer keeps its value.
#include "desktop/shell/manager_app.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

void wheel(QWidget* target, int delta) {
    const QPointF at(3, 3);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// The scroll area of a card page that holds widget.
QScrollArea* scroll_area_of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    }
    return nullptr;
}

TEST(CardPageWheel, TheWheelOverAnyWidgetScrollsThePageAndLeavesSelectionBoxesAlone) {
    testing::TempDataDir data;
    testing::BoxRecorder boxes(MessageBoxAnswer::no);
    ManagerApp app;
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    testing::pump();  // the pages bind the wheel once idle

    auto* language = app.tabs->widget(9)->findChild<QComboBox*>("settingsLanguage");
    ASSERT_NE(language, nullptr);
    const std::string language_before = app.language_var.get();

    struct PageCase {
        const char* name;
        int page;
        int faq_section;  // -1: not a FAQ page
        QWidget* target;  // nothing: the first label inside the page's scroll area
    };
    const PageCase cases[] = {
        {"settings, over the language box", 9, -1, language},
        {"support, over a card's text", 10, -1, nullptr},
        {"FAQ, over a question", 11, 0, nullptr},
    };
    for (const auto& c : cases) {
        app.tabs->setCurrentIndex(c.page);
        QWidget* root = app.tabs->widget(c.page);
        if (c.faq_section >= 0) {
            app.faq_notebook->setCurrentIndex(c.faq_section);
            root = app.faq_notebook->widget(c.faq_section);
        }
        QWidget* target = c.target;
        for (auto* label : root->findChildren<QLabel*>()) {
            if (!target && scroll_area_of(label)) target = label;
        }
        ASSERT_NE(target, nullptr) << c.name;
        QScrollArea* area = scroll_area_of(target);
        ASSERT_NE(area, nullptr) << c.name;
        area->widget()->setMinimumHeight(3 * area->viewport()->height());  // taller than the window
        testing::pump();
        QScrollBar* bar = area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << c.name;
        bar->setValue(bar->maximum() / 2);
        const int middle = bar->value();
        wheel(target, -120);
        EXPECT_GT(bar->value(), middle) << c.name;
        wheel(target, 120);
        wheel(target, 120);
        EXPECT_LT(bar->value(), middle) << c.name;
    }
    // Both directions over the language box: the language stays, nothing was asked.
    EXPECT_EQ(app.language_var.get(), language_before);
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace tessellor
