#pragma once
// The main window's state of the read-back after apply runs and of the list
// timing. ManagerApp inherits it.

#include <map>
#include <string>

namespace tessellor {

struct RefreshState {
    // List rebuild name -> monotonic time (seconds) of its last slow-rebuild note.
    std::map<std::string, double> _tl_perf_last_log;
};

}  // namespace tessellor
