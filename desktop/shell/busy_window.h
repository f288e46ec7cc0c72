#pragma once
// The modal busy window itself (window thread only); busy_operation.h holds
// the operations that features call.

#include "desktop/shell/busy_operation.h"

#include <string>

namespace tessellor {

class ManagerApp;

// Destroys an older busy window, builds the window of control and stores it
// with its buttons on the app. title and message are already translated.
void open_busy_window(ManagerApp& app, const BusyControlPtr& control, const std::string& title,
                      const std::string& message, double percent);
// Releases the grab and destroys the stored window, when it still exists.
void close_busy_window(ManagerApp& app);

}  // namespace tessellor
