/*
 * Runs feature work on detached threads and brings its results and failures back to the window
 * thread. A worker started for a feature sends whatever it throws to the report function, which
 * tells a cancel from a failure, settles the activity row and busy window, and posts the error
 * box. Posted calls are queued only while their window is registered as live, so a window must
 * register before posts are expected and unregister before it is destroyed.
 */
#include "desktop/shell/threading.h"

#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace tessellor {

namespace {

// The main windows that exist: a post to a window that is gone is dropped.
std::mutex live_windows_lock;
std::set<const ManagerApp*> live_windows;

// Rethrowing is the way to reach the type behind an exception_ptr. The pointer must not be null.
std::string error_text(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Bilinmeyen hata";
    }
}

bool is_cancel(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool on_window_thread(const ManagerApp& app) { return QThread::currentThread() == app.thread(); }

// It takes the same lock as post_to_window, so unregistering waits for a post that is just being
// queued.
void register_live_window(const ManagerApp& app, bool alive) {
    std::lock_guard guard(live_windows_lock);
    if (alive) live_windows.insert(&app);
    else live_windows.erase(&app);
}

void post_to_window(ManagerApp& app, std::function<void()> fn) {
    // The lock is held until the call is queued, so the window cannot unregister between the check
    // and the queueing. The queued fn runs later without the lock and may itself post. Qt drops
    // calls still queued for a destroyed receiver.
    std::lock_guard guard(live_windows_lock);
    if (!live_windows.count(&app)) return;
    QMetaObject::invokeMethod(
        &app, [&app, fn = std::move(fn)] { guard_command(app, "Hata", fn)(); }, Qt::QueuedConnection);
}

// Nobody joins the thread, so fn must own or outlive-check what it uses. An exception leaving a
// thread function would end the whole program.
void run_worker(std::function<void()> fn) {
    std::thread([fn = std::move(fn)] {
        try {
            fn();
        } catch (const std::exception& e) {
            std::cerr << "tessellor: background task failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "tessellor: background task failed\n";
        }
    }).detach();
}

void report_task_exception_for_app(ManagerApp& app, const WorkerErrorRoute& route, std::exception_ptr error) {
    const bool cancelled = is_cancel(error);
    const std::string text = error_text(error);
    if (!route.activity_row.empty()) {
        app.activity_update(route.activity_row, cancelled ? "İPTAL" : "HATA", text, "—");
    }
    if (route.busy) _busy_progress_close_for_app(app, route.busy);
    if (cancelled) return;
    // The row keeps the technical text; the box says it as a sentence, the
    // detail behind its details button.
    post_to_window(app, [&app, title = route.feature_title.empty() ? std::string("Hata") : route.feature_title, text] {
        showerror_for_failure(&app, title, text);
    });
}

void run_worker(ManagerApp& app, WorkerErrorRoute route, std::function<void()> fn) {
    run_worker([&app, route = std::move(route), fn = std::move(fn)] {
        try {
            // Waits deep inside the task's reads end soon after its cancel.
            std::optional<TaskCancelScope> cancel_scope;
            // The handler's copy keeps the control alive. The scope is local to the try block, so
            // it has already ended when the catch below reports.
            if (const BusyControlPtr control = route.busy) cancel_scope.emplace([control] { control->checkpoint(); });
            fn();
        } catch (...) {
            report_task_exception_for_app(app, route, std::current_exception());
        }
    });
}

std::function<void()> guard_callback(QWidget* parent, std::string feature_title, std::function<void()> fn) {
    // The QPointer turns null if the parent is destroyed before or during fn, so no dangling
    // pointer reaches the box. The cancel is caught first to stay silent.
    return [parent = QPointer<QWidget>(parent), title = std::move(feature_title), fn = std::move(fn)] {
        try {
            fn();
        } catch (const OperationCancelled&) {
        } catch (const std::exception& e) {
            showerror_for_failure(parent.data(), title, e.what());
        } catch (...) {
            showerror(parent.data(), title, "Bilinmeyen hata");
        }
    };
}

std::function<void()> guard_command(ManagerApp& app, std::string feature_title, std::function<void()> fn) {
    return guard_callback(&app, std::move(feature_title), std::move(fn));
}

}  // namespace tessellor
