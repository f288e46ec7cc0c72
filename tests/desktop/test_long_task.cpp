// A long task from start to each of its three ends, through the busy window
// and the activity feed, with real worker threads.
#include "desktop/shell/long_task.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace tessellor {
namespace {

using testing::pump_until;

// Gives each test its own data directory, box recorder and window. Members are destroyed in
// reverse order, so the window goes first, while the recorder and the directory still exist.
class LongTaskTest : public ::testing::Test {
protected:
    tessellor::testing::TempDataDir data;
    tessellor::testing::BoxRecorder boxes;
    ManagerApp app;

    // Returns a copy made under the lock, so the caller can read it after the lock is released.
    ActivityRow row(const std::string& id) {
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.at(id);
    }
    // Checks for the id before at(), so a poll for an unknown row gives false instead of an
    // exception.
    bool row_status_is(const std::string& id, const std::string& status) {
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.contains(id) && app.activity_rows.at(id).status == status;
    }
};

// Counts steps until told to stop; every step passes a checkpoint.
struct CountingWork {
    // Both members are atomic because the worker uses them while the test thread reads or sets
    // them.
    std::atomic<int> steps{0};
    std::atomic<bool> finish{false};
    std::string operator()(const BusyControlPtr& control, const std::string&, ManagerApp& app) {
        while (!finish) {
            // Stands before the increment, so a worker held here leaves steps unchanged. When
            // finish stays false, an exception from this call is the way out of the loop.
            control->checkpoint();
            ++steps;
            // Capped at 99: step 150 still reports 99, which leaves 100 to the finished row.
            app.set_activity_progress(std::min(99, steps.load()), "Ürünler okunuyor", control);
            QThread::msleep(2);
        }
        return "12 ürün okundu";
    }
};

TEST_F(LongTaskTest, PauseHoldsTheWorkerAndCancelEndsItWithoutAnErrorBox) {
    CountingWork work;
    const auto id = run_long_task_for_app(app, {"Ürünler Senkronize Ediliyor", "Başlıyor", 5, "Ürün senkronu", ""},
                                          [&](const BusyControlPtr& c, const std::string& r) { return work(c, r, app); });
    // Checked without pumping events: the busy window exists as soon as the start call returns.
    ASSERT_NE(app._busy_progress_win.data(), nullptr);
    EXPECT_EQ(row(id).status, "İŞLENİYOR");
    // More than three steps show that the loop is running before it is paused.
    ASSERT_TRUE(pump_until([&] { return work.steps > 3; }));

    QTest::mouseClick(app._busy_progress_pause_btn.data(), Qt::LeftButton);
    QThread::msleep(150);  // let the worker reach its checkpoint
    // The first wait lets a step already under way finish. At about 2 ms a step, a worker still
    // running would add many steps in the next 200 ms.
    const int held = work.steps;
    QThread::msleep(200);
    EXPECT_EQ(work.steps, held);  // paused at the checkpoint

    // The worker is still paused here, so cancelling must also release it from its checkpoint.
    QTest::mouseClick(app._busy_progress_cancel_btn.data(), Qt::LeftButton);
    ASSERT_TRUE(pump_until([&] { return row_status_is(id, "İPTAL"); }));
    ASSERT_TRUE(pump_until([&] { return app._busy_progress_win.isNull(); }));
    EXPECT_EQ(row(id).detail, "İşlem kullanıcı tarafından iptal edildi.");
    EXPECT_EQ(row(id).progress, "—");
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    // One more round of events, so that an error box posted late would be recorded before the
    // check.
    testing::pump();
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LongTaskTest, DoneRowCarriesTheSummaryAndTheWindowCloses) {
    CountingWork work;
    // Set before the start, so the loop body does not run and the 100% below comes from the
    // ending, not from a reported step.
    work.finish = true;
    const auto id = run_long_task_for_app(app, {"Excel Hazırlanıyor", "…", 5, "Excel", ""},
                                          [&](const BusyControlPtr& c, const std::string& r) { return work(c, r, app); });
    ASSERT_TRUE(pump_until([&] { return row_status_is(id, "TAMAMLANDI"); }));
    ASSERT_TRUE(pump_until([&] { return app._busy_progress_win.isNull(); }));
    EXPECT_EQ(row(id).detail, "12 ürün okundu");
    EXPECT_EQ(row(id).progress, "100%");
}

TEST_F(LongTaskTest, AFailureBecomesTheFeaturesErrorBoxAndAnErrorRow) {
    const auto id = run_long_task_for_app(app, {"Shopify'a Uygulanıyor", "…", 3, "Uygulama", ""},
                                          [](const BusyControlPtr&, const std::string&) -> std::string {
                                              throw std::runtime_error("Shopify bağlantısı koptu");
                                          });
    ASSERT_TRUE(pump_until([&] { return !boxes.boxes().empty(); }));
    // Not polled: by the time the box is recorded, the row and the window must already be in their
    // final state.
    EXPECT_TRUE(row_status_is(id, "HATA"));
    EXPECT_EQ(row(id).detail, "Shopify bağlantısı koptu");
    EXPECT_TRUE(app._busy_progress_win.isNull());
    const auto box = boxes.boxes().front();
    EXPECT_EQ(box.kind, MessageBoxKind::error);
    EXPECT_EQ(box.title, "Shopify'a Uygulanıyor");
    EXPECT_EQ(box.message, "Shopify bağlantısı koptu");
}

TEST_F(LongTaskTest, NothingAWorkerOrACommandThrowsEscapes) {
    // An int is not a std::exception, so a handler for that type alone would miss it, and an
    // exception leaving a thread function ends the process.
    run_worker([] { throw 42; });  // no route: the thread ends quietly
    std::atomic<bool> after{false};
    run_worker(app, {"Görsel Senkronu", "", nullptr}, [] { throw std::logic_error("bozuk yanıt"); });
    run_worker([&] { after = true; });
    // Waiting for after as well shows that a worker started behind two throwing ones still runs.
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() == 1 && after; }));
    EXPECT_EQ(boxes.boxes()[0].title, "Görsel Senkronu");

    // guard_command returns a callable; the trailing parentheses run it at once.
    guard_command(app, "Ayarlar", [] { throw std::runtime_error("disk dolu"); })();
    post_to_window(app, [] { throw std::runtime_error("geç gelen sonuç"); });
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() == 3; }));
    EXPECT_EQ(boxes.boxes()[1].title, "Ayarlar");
    EXPECT_EQ(boxes.boxes()[1].message, "disk dolu");
    // A posted call names no feature, so its box has the general title.
    EXPECT_EQ(boxes.boxes()[2].title, "Hata");
}

TEST_F(LongTaskTest, PostsFromOneThreadRunInOrder) {
    std::vector<int> seen;
    std::thread([&] {
        // Captures i by value, as the loop is over by the time the closures are checked.
        for (int i = 0; i < 100; ++i) post_to_window(app, [&seen, i] { seen.push_back(i); });
    }).join();
    ASSERT_TRUE(pump_until([&] { return seen.size() == 100; }));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(seen[i], i);
}

}  // namespace
}  // namespace tessellor
