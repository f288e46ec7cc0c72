#pragma once
// How a workbook export or load on its worker reports: each report sets the
// busy window's percent and message and the activity row's detail and
// progress (the whole percent followed by "%"). Callable from any thread.

#include "desktop/shell/busy_operation.h"

#include <string>

namespace tessellor {

class ManagerApp;

struct WorkbookTaskReport {
    ManagerApp* app = nullptr;
    BusyControlPtr control;
    std::string row;

    void operator()(double percent, const std::string& message) const;
};

}  // namespace tessellor
