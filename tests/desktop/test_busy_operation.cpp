/*
 * Checks the progress window of a long task and the control object that the task shares with it.
 * Starting a task returns the control and shows the window, updates change its figure and message,
 * and closing marks the control closed and removes the window. The buttons and the close box act
 * on the control's cancel and pause flags, which a worker meets when it calls checkpoint. Calls
 * from other threads are posted to the window thread, so they take effect only once events are
 * pumped. When two tasks overlap, the control passed along decides which one a call belongs to.
 */
#include "catalog_core/base/operation_cancelled.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tessellor {
namespace {

using testing::pump;
using testing::pump_until;

class BusyWindowTest : public ::testing::Test {
protected:
    // Declared before the app so that the temporary data folder is there when the app starts and
    // outlives it.
    tessellor::testing::TempDataDir data;
    ManagerApp app;

    // Null while no window is open. The helpers below use it unchecked, so a test has to be sure
    // of the window first.
    QDialog* win() { return app._busy_progress_win.data(); }
    std::string shown_percent() { return win()->findChild<QLabel*>("busyPercent")->text().toStdString(); }
    std::string shown_message() { return win()->findChild<QLabel*>("busyMessage")->text().toStdString(); }
    int bar_value() { return win()->findChild<QProgressBar*>("busyBar")->value(); }
};

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. A missing or negative value
// counts as 0, and anything above 100 as 100.
TEST(BusyPercent, ClampedAndRoundedHalfToEven) {
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "0%"}, {-4.0, "0%"}, {0.0, "0%"},     {12.5, "12%"}, {13.5, "14%"},
        {99.6, "100%"},      {100.0, "100%"}, {250.0, "100%"}, {5.0, "5%"},
    };
    for (const auto& [percent, expected] : cases) {
        EXPECT_EQ(busy_percent_text(clamp_percent(percent)), expected) << percent.value_or(-999);
    }
}

TEST_F(BusyWindowTest, OpensWithTitleMessageAndPercentThenUpdatesAndCloses) {
    auto control = _busy_progress_start_for_app(app, "Excel Hazırlanıyor", "Satırlar yazılıyor", 250.0);
    ASSERT_NE(win(), nullptr);
    EXPECT_EQ(win()->windowTitle().toStdString(), "Excel Hazırlanıyor");
    EXPECT_EQ(shown_percent(), "100%");
    EXPECT_EQ(bar_value(), 100);
    EXPECT_EQ(win()->height(), 150);  // neither cancel nor pause
    EXPECT_EQ(app._busy_progress_cancel_btn.data(), nullptr);
    EXPECT_TRUE(_busy_operation_running_for_app(app));

    _busy_progress_update_for_app(app, 12.5, std::string("Blok 2"));
    EXPECT_EQ(shown_percent(), "12%");
    EXPECT_EQ(shown_message(), "Blok 2");
    // Both values are optional, and leaving one out keeps what is shown.
    _busy_progress_update_for_app(app);  // neither: nothing changes
    EXPECT_EQ(shown_percent(), "12%");

    _busy_progress_close_for_app(app);
    EXPECT_EQ(win(), nullptr);
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    EXPECT_TRUE(control->closed);
    _busy_progress_update_for_app(app, 50.0, std::string("late"));  // no window: dropped
    _busy_progress_close_for_app(app);                              // nothing registered: no change
    EXPECT_EQ(app._busy_operation_control, nullptr);
}

TEST_F(BusyWindowTest, OpeningFigureIsTheWholePartOfTheStartPercent) {
    // The start figure is cut off, not rounded as in an update: 13.7 opens as 13%, though an
    // update with it would show 14%. The limits of 0 and 100 hold here too.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {13.7, "13%"}, {12.5, "12%"}, {99.9, "99%"}, {std::nullopt, "0%"}, {-2.0, "0%"}, {140.0, "100%"},
    };
    for (const auto& [percent, expected] : cases) {
        auto control = _busy_progress_start_for_app(app, "A", "m", percent);
        EXPECT_EQ(shown_percent(), expected) << percent.value_or(-999);
        _busy_progress_close_for_app(app, control);
    }
}

TEST_F(BusyWindowTest, ButtonsNoteAndHeightFollowTheAllowedActions) {
    // No start percent opens at 0%. The two flags allow cancel and pause, which adds the buttons
    // and the note and makes the window taller.
    _busy_progress_start_for_app(app, "Koleksiyonlar Senkronize Ediliyor", "…", std::nullopt, true, true);
    ASSERT_NE(win(), nullptr);
    EXPECT_EQ(win()->height(), 205);
    EXPECT_EQ(shown_percent(), "0%");
    ASSERT_NE(app._busy_progress_cancel_btn.data(), nullptr);
    ASSERT_NE(app._busy_progress_pause_btn.data(), nullptr);
    EXPECT_NE(win()->findChild<QLabel*>("busyNote"), nullptr);
    _busy_progress_close_for_app(app);
}

TEST_F(BusyWindowTest, PlacedOverTheMiddleOfTheMainWindow) {
    app.show();
    // The window is 520 wide, so x is (1440 - 520) / 2 = 460. With cancel it is 205 high and y is
    // (900 - 205) / 2 = 347.5, cut to 347; without it, (900 - 150) / 2 = 375.
    const std::tuple<int, int, bool, int, int> cases[] = {
        // main width, height, cancel allowed, expected x and y offsets
        {1440, 900, true, 460, 347},
        {1440, 900, false, 460, 375},
    };
    for (const auto& [w, h, cancel, dx, dy] : cases) {
        app.resize(w, h);
        auto control = _busy_progress_start_for_app(app, "A", "m", 5.0, cancel, false);
        const QPoint origin = app.mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(win()->geometry(), QRect(origin.x() + dx, origin.y() + dy, 520, cancel ? 205 : 150)) << w << "x" << h;
        _busy_progress_close_for_app(app, control);
    }
}

TEST_F(BusyWindowTest, CloseBoxCancelsOnlyWhenCancelIsAllowed) {
    auto locked = _busy_progress_start_for_app(app, "A", "m", 5.0, false, false);
    win()->close();
    // Even a direct request is ignored when the task was started without cancel, so the rule sits
    // in the control and not just in the missing button.
    locked->request_cancel();
    EXPECT_FALSE(locked->cancel_event);
    EXPECT_NE(win(), nullptr);  // the user cannot close it
    _busy_progress_close_for_app(app, locked);

    auto cancellable = _busy_progress_start_for_app(app, "B", "m", 5.0, true, true);
    // Here the close box counts as a cancel request. The task may still be at work, so the window
    // stays and its buttons are locked against a second request.
    win()->close();
    EXPECT_TRUE(cancellable->cancel_event);
    EXPECT_NE(win(), nullptr);  // stays until the task reaches a checkpoint
    EXPECT_FALSE(app._busy_progress_cancel_btn->isEnabled());
    EXPECT_FALSE(app._busy_progress_pause_btn->isEnabled());
    EXPECT_EQ(app._busy_progress_cancel_btn->text().toStdString(), "İptal ediliyor…");
    EXPECT_EQ(shown_message(), "İptal isteği alındı • güvenli durma noktası bekleniyor…");
    cancellable->toggle_pause();  // pause after cancel does nothing
    EXPECT_FALSE(cancellable->pause_event);
    // The flag alone stops nothing: the task ends when its next checkpoint throws.
    EXPECT_THROW(cancellable->checkpoint(), OperationCancelled);
    _busy_progress_close_for_app(app, cancellable);
}

TEST_F(BusyWindowTest, PausedWorkerWaitsAndCancelWakesItQuickly) {
    auto control = _busy_progress_start_for_app(app, "A", "m", 5.0, true, true);
    control->toggle_pause();
    EXPECT_TRUE(control->pause_event);
    EXPECT_EQ(app._busy_progress_pause_btn->text().toStdString(), "Devam Et");
    EXPECT_EQ(shown_message(), "Duraklatıldı • devam etmek için Devam Et'e basın");

    std::atomic<bool> passed{false};
    // The wait has to happen on another thread, since checkpoint blocks while the task is paused.
    auto worker = std::async(std::launch::async, [&] {
        try {
            control->checkpoint();
            passed = true;
        } catch (const OperationCancelled&) {
            return std::string("cancelled");
        }
        return std::string("passed");
    });
    EXPECT_EQ(worker.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);  // held while paused
    const auto asked = std::chrono::steady_clock::now();
    control->request_cancel();
    EXPECT_EQ(worker.get(), "cancelled");
    // The limit shows that a cancel wakes the waiting worker soon, without a resume first.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    EXPECT_FALSE(passed);
    _busy_progress_close_for_app(app, control);
}

TEST_F(BusyWindowTest, ResumeLetsTheWorkerGoOn) {
    auto control = _busy_progress_start_for_app(app, "A", "m", 5.0, true, true);
    control->toggle_pause();
    // The worker may reach the checkpoint before or after the resume below; it must get through in
    // both cases.
    auto worker = std::async(std::launch::async, [&] { control->checkpoint(); });
    control->toggle_pause();
    EXPECT_EQ(app._busy_progress_pause_btn->text().toStdString(), "Duraklat");
    EXPECT_NO_THROW(worker.get());
    _busy_progress_close_for_app(app, control);
}

TEST_F(BusyWindowTest, SecondWindowReplacesTheFirstAndTheOlderTaskCannotCloseIt) {
    auto older = _busy_progress_start_for_app(app, "Eski", "m", 5.0, true, true);
    // A QPointer turns null when the dialog is deleted, so the check below accepts a window that
    // is hidden as well as one already gone.
    QPointer<QDialog> first = win();
    auto newer = _busy_progress_start_for_app(app, "Yeni", "m", 5.0, true, true);
    pump();
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    ASSERT_NE(win(), nullptr);
    EXPECT_EQ(win()->windowTitle().toStdString(), "Yeni");

    // The older task ends: only its own control is marked closed.
    _busy_progress_update_for_app(app, 80.0, std::string("eski ilerleme"), older);
    _busy_progress_close_for_app(app, older);
    EXPECT_TRUE(older->closed);
    EXPECT_FALSE(newer->closed);
    ASSERT_NE(win(), nullptr);
    // The 80% came with the older control, so it was dropped and the newer window still shows its
    // start figure.
    EXPECT_EQ(shown_percent(), "5%");
    EXPECT_TRUE(_busy_operation_running_for_app(app));
    older->request_cancel();  // its buttons are gone; the newer window is untouched
    EXPECT_TRUE(app._busy_progress_cancel_btn->isEnabled());

    _busy_progress_close_for_app(app, newer);
    EXPECT_FALSE(_busy_operation_running_for_app(app));
}

TEST_F(BusyWindowTest, WorkerThreadCallsArePostedToTheWindowThread) {
    BusyControlPtr control;
    // The thread is joined before events are pumped, so the control is already there while the
    // window is still waiting to be built.
    std::thread([&] { control = _busy_progress_start_for_app(app, "A", "m", 5.0, true, true); }).join();
    EXPECT_EQ(win(), nullptr);  // built on the window thread, not yet
    ASSERT_TRUE(pump_until([&] { return win() != nullptr; }));
    // Both calls are posted in this order, and the window goes away only when the window thread
    // handles them.
    std::thread([&] {
        _busy_progress_update_for_app(app, 40.0, std::string("yarıda"), control);
        _busy_progress_close_for_app(app, control);
    }).join();
    ASSERT_TRUE(pump_until([&] { return win() == nullptr; }));
    EXPECT_TRUE(control->closed);
}

TEST_F(BusyWindowTest, ATaskClosedBeforeItsWindowWasBuiltOpensNone) {
    BusyControlPtr control;
    std::thread([&] { control = _busy_progress_start_for_app(app, "A", "m"); }).join();
    // The close overtakes the posted build, so that build has to notice the closed control.
    // Otherwise a window would open that no task is left to close.
    _busy_progress_close_for_app(app, control);  // before the posted build has run
    pump();
    EXPECT_EQ(win(), nullptr);
    EXPECT_TRUE(control->closed);
}

}  // namespace
}  // namespace tessellor
