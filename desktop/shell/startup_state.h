#pragma once
// The first steps of the main window's construction, taken before the native
// window exists: the data folder put right (private, no leftovers of
// interrupted saves), the one-time cache reset, the preferences and the
// interface language. ManagerApp inherits it as its first base, so it runs
// first.

#include "catalog_core/base/json_io.h"

#include <string>
#include <vector>

namespace tessellor {

struct StartupState {
    StartupState();

    bool _cache_reset_ran = false;
    json::object _startup_profile;   // the preferences as read, language corrected
    std::string _startup_language;   // the active interface language
    // Notes for the status line from what start-up found and put right
    // (a damaged language pack, an old file that could not be deleted, ...).
    std::vector<std::string> _startup_notes;
};

}  // namespace tessellor
