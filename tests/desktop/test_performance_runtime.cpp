/*
 * Checks that the performance runtime attaches to the main window under the right conditions,
 * once, and without letting a feature's exception out. Each test registers a feature callback,
 * installs the hook and the bindings in some combination and then builds a ManagerApp, whose
 * construction triggers the attach. The outcome is read from two places: the property set on the
 * widget and what the callback recorded. Features, hook and bindings are process-wide state, so
 * the fixture resets them before and after each test.
 */
#include "catalog_core/ui/performance_runtime.h"
#include "desktop/shell/manager_app.h"
#include "tests/support/temp_data_dir.h"

#include <QStackedWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace tessellor::perf {
namespace {

class PerformanceRuntime : public ::testing::Test {
protected:
    void SetUp() override { reset_performance_runtime_for_tests(); }
    void TearDown() override { reset_performance_runtime_for_tests(); }

    static bool attached(const QWidget& w) { return w.property("_tessellor_performance_runtime").toBool(); }
    testing::TempDataDir data;
};

TEST_F(PerformanceRuntime, NothingAttachesBeforeTheHooksAreInstalled) {
    int installs = 0;
    register_runtime_feature([&](QWidget&) { ++installs; });
    ManagerApp before_any_hook;
    install_safe_performance_runtime();  // hook without the bindings: no routine to call
    ManagerApp without_bindings;
    EXPECT_FALSE(attached(before_any_hook));
    EXPECT_FALSE(attached(without_bindings));
    EXPECT_EQ(installs, 0);
}

// The real main window is recognised by its apply commands, when its native
// window exists and before any page is built; a bare widget is not, even with
// a property of a command's name set by hand.
TEST_F(PerformanceRuntime, AttachesOnceToTheMainWindowAndToNothingElse) {
    std::vector<QWidget*> seen;
    std::vector<int> pages_when_attached;
    register_runtime_feature([&](QWidget& window) {
        seen.push_back(&window);
        auto* app = dynamic_cast<ManagerApp*>(&window);
        // The value -1 means that the cast failed or that tabs was still null; a count of 0 or
        // more would mean the tab widget already existed when the callback ran.
        pages_when_attached.push_back(app && app->tabs ? app->tabs->count() : -1);
    });
    install_performance_bindings();
    install_safe_performance_runtime();
    // The repeated install must not lead to a second callback for the same window; the size check
    // on seen covers this.
    install_safe_performance_runtime();

    QWidget plain;
    notify_root_window_created(plain);
    QWidget pretending;
    pretending.setProperty("apply_product_pending_changes", true);
    notify_root_window_created(pretending);
    EXPECT_FALSE(attached(plain));
    EXPECT_FALSE(attached(pretending));
    EXPECT_TRUE(seen.empty());

    ManagerApp app;
    EXPECT_TRUE(attached(app));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], static_cast<QWidget*>(&app));
    EXPECT_EQ(pages_when_attached[0], -1) << "attached before the pages are built";
    notify_root_window_created(app);
    EXPECT_EQ(seen.size(), 1u) << "an attached window is not attached again";
}

TEST_F(PerformanceRuntime, FailuresOfTheAttachRoutineNeverReachTheWindow) {
    register_runtime_feature([](QWidget&) { throw std::runtime_error("feature failed"); });
    install_performance_bindings();
    install_safe_performance_runtime();
    std::unique_ptr<ManagerApp> app;
    EXPECT_NO_THROW(app = std::make_unique<ManagerApp>());
    // The mark is there although the feature threw, and the constructor went on to build its tabs.
    EXPECT_TRUE(attached(*app));
    EXPECT_NE(app->tabs, nullptr);
}

}  // namespace
}  // namespace tessellor::perf
