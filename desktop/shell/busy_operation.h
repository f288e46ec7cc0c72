#pragma once
// The cancel and pause state of one long task behind the modal busy window,
// and the three operations that open, update and close that window from any
// thread.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace tessellor {

class ManagerApp;

struct BusyOperationControl {
    ManagerApp* app = nullptr;
    bool allow_cancel = false;
    bool allow_pause = false;
    std::atomic<bool> cancel_event{false};
    std::atomic<bool> pause_event{false};
    // Written and read on the window thread (atomic so that a worker may look).
    std::atomic<bool> closed{false};

    // Commands of the "İptal" and "Duraklat" buttons (window thread).
    void request_cancel();
    void toggle_pause();
    // Worker thread only: returns, waits while paused, or throws OperationCancelled.
    void checkpoint() const;
};

using BusyControlPtr = std::shared_ptr<BusyOperationControl>;

// Creates the control at once (registered as the app's current one) and
// builds the window on the window thread.
BusyControlPtr _busy_progress_start_for_app(ManagerApp& app, const std::string& title, const std::string& message,
                                            std::optional<double> percent = 5.0, bool allow_cancel = false,
                                            bool allow_pause = false);

// Changes the open busy window. With a control, only when that control's
// window is the open one; without, whichever is open.
void _busy_progress_update_for_app(ManagerApp& app, std::optional<double> percent = std::nullopt,
                                   std::optional<std::string> message = std::nullopt,
                                   const BusyControlPtr& control = nullptr);

// Closes the busy window and marks its control closed. With a control, only
// that control's window: an older task never closes a newer task's window.
void _busy_progress_close_for_app(ManagerApp& app, const BusyControlPtr& control = nullptr);

// True while a long operation runs: a control is registered and not closed.
bool _busy_operation_running_for_app(const ManagerApp& app);

// The percent figure of a value: clamped to 0..100, rounded half to even.
std::string busy_percent_text(double percent);
double clamp_percent(std::optional<double> percent);

}  // namespace tessellor
