#pragma once
// The timing of the list rebuilds: a rebuild that took 250 ms or more puts
// "Performans • {name}: {elapsed} ms" in the status line, at most once every
// 5 seconds per list.

#include <functional>
#include <string>

namespace tessellor {

class ManagerApp;

inline constexpr double SLOW_REFRESH_MS = 250.0;
inline constexpr double SLOW_REFRESH_NOTE_INTERVAL_S = 5.0;

// The monotonic clock of the timing, in seconds.
double refresh_clock_seconds();
// Tests only: another clock (empty: the real one again).
void set_refresh_clock_for_tests(std::function<double()> clock);

// Window thread: notes the rebuild named name that began at started_at
// (refresh_clock_seconds) and has just ended. True when a note was written.
bool _note_refresh_time_for_app(ManagerApp& app, const std::string& name, double started_at);

// Runs rebuild, then notes its time, also when it throws (the exception
// passes on unchanged).
template <class Rebuild>
decltype(auto) _timed_refresh_for_app(ManagerApp& app, const std::string& name, Rebuild&& rebuild) {
    struct Note {
        ManagerApp& app;
        const std::string& name;
        double started_at;
        ~Note() { _note_refresh_time_for_app(app, name, started_at); }
    } note{app, name, refresh_clock_seconds()};
    return rebuild();
}

}  // namespace tessellor
