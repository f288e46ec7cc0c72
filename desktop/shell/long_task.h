#pragma once
// The road every long task takes: the busy window (cancel and pause allowed)
// and an activity row open on the window thread, one worker runs the work,
// and each of its three ends closes the window: done ("TAMAMLANDI"),
// cancelled ("İPTAL", no error box) or failed ("HATA" and an error box).

#include "desktop/shell/busy_operation.h"

#include <functional>
#include <string>

namespace tessellor {

class ManagerApp;

struct LongTask {
    std::string title;          // busy window title, also the error box title
    std::string message;        // start message of the busy window
    double start_percent = 5;
    std::string task;           // the activity row's task text
    std::string detail;         // its first detail
};

// The work runs on the worker; it calls control->checkpoint() at safe points
// and returns the summary shown in the done row. Returns the row id.
using LongTaskWork = std::function<std::string(const BusyControlPtr& control, const std::string& row_id)>;

// Window thread only.
std::string run_long_task_for_app(ManagerApp& app, const LongTask& task, LongTaskWork work);

}  // namespace tessellor
