#pragma once
// Timing notes of slow list redraws: a redraw of a list that takes 250 ms or
// more puts "Performans • {name}: {ms} ms" in the status line, at most once
// every 5 seconds per list. The redraw itself is not changed.

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace tessellor {

class ManagerApp;

inline constexpr std::chrono::milliseconds SLOW_REDRAW_THRESHOLD{250};
inline constexpr std::chrono::seconds SLOW_REDRAW_NOTE_INTERVAL{5};

// The notes of one window's lists; used on the window thread only.
class RedrawTimingNotes {
public:
    using Clock = std::chrono::steady_clock;
    // The note for a redraw of `list` that took `elapsed` and ended at `now`,
    // or nothing when it was quick or that list had a note less than 5 s ago.
    std::optional<std::string> note_for(const std::string& list, Clock::duration elapsed, Clock::time_point now);

private:
    std::map<std::string, Clock::time_point> last_note_;
};

// Puts the note of a redraw of `list` begun at `started` and ending now in
// the window's status line, when it has one.
void note_redraw_time(ManagerApp& app, const std::string& list, RedrawTimingNotes::Clock::time_point started);

// Notes the time from its construction to its end (a redraw done in one call).
class RedrawTimer {
public:
    RedrawTimer(ManagerApp& app, std::string list) : app_(app), list_(std::move(list)) {}
    ~RedrawTimer();
    RedrawTimer(const RedrawTimer&) = delete;
    RedrawTimer& operator=(const RedrawTimer&) = delete;

private:
    ManagerApp& app_;
    std::string list_;
    RedrawTimingNotes::Clock::time_point started_ = RedrawTimingNotes::Clock::now();
};

}  // namespace tessellor
