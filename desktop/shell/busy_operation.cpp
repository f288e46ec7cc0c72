/*
 * Links a long task with its progress window through a shared control. Starting stores the control
 * as the window's current one; updates and the close carry it, so those of an overtaken task leave
 * the newer task's window alone. The cancel and pause requests set flags, and the worker obeys
 * them only where it calls checkpoint(), which waits or throws. Widget changes go through
 * on_window(), which posts them when the caller is on another thread.
 */
#include "desktop/shell/busy_operation.h"

#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_window.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"

#include <QDialog>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace tessellor {

namespace {

// While paused, a worker notices a resume or a cancel after about this long.
constexpr auto PAUSE_POLL = std::chrono::milliseconds(80);

// Runs fn on the window thread: at once there, else posted.
void on_window(ManagerApp& app, std::function<void()> fn) {
    if (on_window_thread(app)) fn();
    else post_to_window(app, std::move(fn));
}

bool is_current(const ManagerApp& app, const BusyControlPtr& control) {
    // No control means that the caller names no task, and the call applies to whichever is
    // current.
    return !control || app._busy_operation_control == control;
}

}  // namespace

double clamp_percent(std::optional<double> percent) {
    // NaN is caught here because std::clamp would hand it through. Otherwise -5 gives 0 and 130
    // gives 100.
    if (!percent || std::isnan(*percent)) return 0.0;
    return std::clamp(*percent, 0.0, 100.0);
}

// For example 12.5 gives "12%", 13.5 gives "14%" and 130 gives "100%".
std::string busy_percent_text(double percent) {
    // nearbyint rounds half to even in the default rounding mode.
    return std::to_string(static_cast<long>(std::nearbyint(clamp_percent(percent)))) + "%";
}

void BusyOperationControl::request_cancel() {
    if (!allow_cancel || !app) return;
    // Cancel is set before the pause is lifted, so a worker leaving its wait finds the cancel and
    // does not go on with its work.
    cancel_event = true;
    pause_event = false;
    ManagerApp& window = *app;
    // Only this control's window is told; a newer task's window stays as it is.
    const BusyControlPtr self = window._busy_operation_control.get() == this ? window._busy_operation_control : nullptr;
    // The flags stay set even here, so an overtaken task still stops at its next checkpoint.
    if (!self) return;
    _busy_progress_update_for_app(window, std::nullopt,
                                  std::string("İptal isteği alındı • güvenli durma noktası bekleniyor…"), self);
    on_window(window, [&window, self] {
        // Tested again because another task may have started between the posting and this run. The
        // captured self also keeps the control alive until then.
        if (window._busy_operation_control != self) return;
        if (auto* cancel = window._busy_progress_cancel_btn.data()) {
            cancel->setEnabled(false);
            cancel->setText(button_text(ui_text("İptal ediliyor…")));
        }
        if (auto* pause = window._busy_progress_pause_btn.data()) pause->setEnabled(false);
    });
}

void BusyOperationControl::toggle_pause() {
    // After a cancel no new pause is accepted, as it would only delay the stop.
    if (!allow_pause || cancel_event || !app) return;
    const bool paused = !pause_event;
    pause_event = paused;
    ManagerApp& window = *app;
    const BusyControlPtr self = window._busy_operation_control.get() == this ? window._busy_operation_control : nullptr;
    if (!self) return;
    on_window(window, [&window, self, paused] {
        if (window._busy_operation_control != self) return;
        if (auto* pause = window._busy_progress_pause_btn.data()) {
            // The button names what the next press does, not the present state.
            pause->setText(button_text(ui_text(paused ? "Devam Et" : "Duraklat")));
        }
        // Resuming sets no text; the pause note stays until the task's next update replaces it.
        if (paused) {
            _busy_progress_update_for_app(window, std::nullopt,
                                          std::string("Duraklatıldı • devam etmek için Devam Et'e basın"), self);
        }
    });
}

void BusyOperationControl::checkpoint() const {
    if (cancel_event) throw OperationCancelled();
    while (pause_event) {
        if (cancel_event) throw OperationCancelled();
        std::this_thread::sleep_for(PAUSE_POLL);
    }
    // Catches a cancel that ended the wait above by clearing pause_event.
    if (cancel_event) throw OperationCancelled();
}

BusyControlPtr _busy_progress_start_for_app(ManagerApp& app, const std::string& title, const std::string& message,
                                            std::optional<double> percent, bool allow_cancel, bool allow_pause) {
    auto control = std::make_shared<BusyOperationControl>();
    control->app = &app;
    control->allow_cancel = allow_cancel;
    control->allow_pause = allow_pause;
    // From here on an older task's control is no longer current, even before the new window opens.
    app._busy_operation_control = control;
    const double start = clamp_percent(percent);
    on_window(app, [&app, control, title, message, start] {
        // A task that already ended (or was overtaken) before this ran opens nothing.
        if (control->closed || app._busy_operation_control != control) return;
        open_busy_window(app, control, ui_text(title), ui_text(message), start);
    });
    return control;
}

void _busy_progress_update_for_app(ManagerApp& app, std::optional<double> percent, std::optional<std::string> message,
                                   const BusyControlPtr& control) {
    if (message) message = ui_text(*message);
    on_window(app, [&app, percent, message, control] {
        // Tested when the call runs, not when it was posted, so an update that arrives after the
        // close or after a newer start is dropped.
        if (!app._busy_progress_win || !is_current(app, control)) return;
        if (percent) {
            const double value = clamp_percent(percent);
            app._busy_progress_pct_var.set(value);
            app._busy_progress_pct_text_var.set(busy_percent_text(value));
        }
        if (message) app._busy_progress_text_var.set(*message);
        // Paints at once instead of at the next turn of the event loop, so the step shows even if
        // the window thread stays busy.
        app._busy_progress_win->repaint();
    });
}

void _busy_progress_close_for_app(ManagerApp& app, const BusyControlPtr& control) {
    on_window(app, [&app, control] {
        // A null control counts as current, so control is never null inside this branch.
        if (!is_current(app, control)) {
            // An older task ending: its own control is closed, nothing else.
            control->closed = true;
            return;
        }
        // Marked before the pointer is dropped, because others still hold the control: a start
        // call that is still waiting sees the flag and opens no window.
        if (app._busy_operation_control) app._busy_operation_control->closed = true;
        close_busy_window(app);
        app._busy_progress_pause_btn = nullptr;
        app._busy_progress_cancel_btn = nullptr;
        app._busy_operation_control = nullptr;
    });
}

bool _busy_operation_running_for_app(const ManagerApp& app) {
    return app._busy_operation_control && !app._busy_operation_control->closed;
}

}  // namespace tessellor
