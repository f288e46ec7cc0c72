#include "catalog_core/ui/performance_runtime.h"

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
};

TEST_F(PerformanceRuntime, NothingAttachesBeforeTheHooksAreInstalled) {
    int installs = 0;
    register_runtime_feature([&](QWidget&) { ++installs; });
    QWidget window;
    window.setProperty("apply_product_pending_changes", true);
    notify_root_window_created(window);
    install_safe_performance_runtime();  // hook without the bindings: no routine to call
    notify_root_window_created(window);
    EXPECT_FALSE(attached(window));
    EXPECT_EQ(installs, 0);
}

TEST_F(PerformanceRuntime, AttachesOnceToAWindowWithAnApplyCommand) {
    int installs = 0;
    register_runtime_feature([&](QWidget&) { ++installs; });
    install_performance_bindings();
    install_safe_performance_runtime();
    install_safe_performance_runtime();

    QWidget plain;
    notify_root_window_created(plain);
    EXPECT_FALSE(attached(plain));

    for (const char* command :
         {"apply_product_pending_changes", "apply_media_pending_changes", "apply_pending_collection_changes"}) {
        QWidget window;
        window.setProperty(command, true);
        notify_root_window_created(window);
        notify_root_window_created(window);
        EXPECT_TRUE(attached(window)) << command;
    }
    EXPECT_EQ(installs, 3);
}

TEST_F(PerformanceRuntime, FailuresOfTheAttachRoutineNeverReachTheWindow) {
    register_runtime_feature([](QWidget&) { throw std::runtime_error("feature failed"); });
    install_performance_bindings();
    install_safe_performance_runtime();
    QWidget window;
    window.setProperty("apply_media_pending_changes", true);
    EXPECT_NO_THROW(notify_root_window_created(window));
    EXPECT_TRUE(attached(window));
}

}  // namespace
}  // namespace tessellor::perf
