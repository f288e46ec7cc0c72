/*
 * Measures list rebuilds on a steady clock and logs the slow ones; the time of the last note per
 * list is kept in the app to space them out. Tests can swap the clock under a lock.
 */
#include "desktop/refresh/refresh_timing.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace tessellor {

namespace {

std::mutex& clock_lock() {
    static std::mutex m;
    return m;
}

std::function<double()>& test_clock() {
    static std::function<double()> clock;
    return clock;
}

}  // namespace

double refresh_clock_seconds() {
    {
        std::lock_guard guard(clock_lock());
        if (test_clock()) return test_clock()();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void set_refresh_clock_for_tests(std::function<double()> clock) {
    std::lock_guard guard(clock_lock());
    test_clock() = std::move(clock);
}

// A rebuild from 100.0 to 100.3 s took 300 ms and is noted; another slow one ending at 103 s stays
// silent, and one ending at 106 s is noted again.
bool _note_refresh_time_for_app(ManagerApp& app, const std::string& name, double started_at) {
    // Nothing may escape: _timed_refresh_for_app calls this from a destructor, where a throw would
    // end the program.
    try {
        const double now = refresh_clock_seconds();
        const double elapsed_ms = (now - started_at) * 1000.0;
        if (elapsed_ms < SLOW_REFRESH_MS) return false;
        const auto last = app._tl_perf_last_log.find(name);
        const double last_note = last == app._tl_perf_last_log.end() ? 0.0 : last->second;
        if (now - last_note < SLOW_REFRESH_NOTE_INTERVAL_S) return false;
        // Stored before the log call, so a failing log still starts the 5 second pause.
        app._tl_perf_last_log[name] = now;
        const auto whole = static_cast<long long>(std::llround(elapsed_ms));
        app.log(ui_text("Performans • {name}: {elapsed} ms", {{"name", name}, {"elapsed", std::to_string(whole)}}));
        return true;
    } catch (...) {
        return false;  // a note that cannot be written changes nothing
    }
}

}  // namespace tessellor
