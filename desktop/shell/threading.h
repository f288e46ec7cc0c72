#pragma once
// The threading primitives of the window: detached workers that never let an
// exception escape, queued calls back onto the window thread, and commands
// whose failures become the feature's error box.

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QWidget;

namespace tessellor {

class ManagerApp;
struct BusyOperationControl;
using BusyControlPtr = std::shared_ptr<BusyOperationControl>;

// True on the thread that owns the main window's widgets.
bool on_window_thread(const ManagerApp& app);

// Queues fn to run on the window thread (a zero-delay call), also when called
// there. Calls posted from one thread run in the order they were posted. An
// exception thrown by fn becomes an error box titled "Hata".
void post_to_window(ManagerApp& app, std::function<void()> fn);

// The main window announces its birth and its end, so that calls posted to a
// window that is gone are dropped instead of reaching freed memory.
void register_live_window(const ManagerApp& app, bool alive);

// Starts fn on a detached worker thread. Nothing fn throws leaves the thread:
// it is written to standard error. Use the form below when the failure belongs
// to a feature the user sees.
void run_worker(std::function<void()> fn);

// Where a worker's failure goes: an error box titled feature_title, the
// activity row marked "HATA" (or "İPTAL" after a cancel) and the busy window
// of the given control closed. Empty parts are skipped.
struct WorkerErrorRoute {
    std::string feature_title;
    std::string activity_row;
    BusyControlPtr busy;
};

void run_worker(ManagerApp& app, WorkerErrorRoute route, std::function<void()> fn);

// Reports an exception caught for route on the window thread: the cancel
// marks the row "İPTAL"; any other failure marks it "HATA" and opens the
// error box. Both close the route's busy window. Callable from any thread.
void report_task_exception_for_app(ManagerApp& app, const WorkerErrorRoute& route, std::exception_ptr error);

// Wraps a widget command so that no exception reaches the event loop: a
// failure opens an error box titled feature_title with the error's text;
// a cancel is silent.
std::function<void()> guard_command(ManagerApp& app, std::string feature_title, std::function<void()> fn);
// The same for widgets that do not know the main window: the box opens over parent.
std::function<void()> guard_callback(QWidget* parent, std::string feature_title, std::function<void()> fn);

}  // namespace tessellor
