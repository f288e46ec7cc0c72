/*
 * Reports slow list redraws: a RedrawTimer takes the start time when it is built, and its
 * destructor passes that to note_redraw_time, which asks the window's RedrawTimingNotes for a text
 * and logs it if there is one.
 */
#include "desktop/lists/redraw_timing.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"

namespace tessellor {

std::optional<std::string> RedrawTimingNotes::note_for(const std::string& list, Clock::duration elapsed,
                                                       Clock::time_point now) {
    if (elapsed < SLOW_REDRAW_THRESHOLD) return std::nullopt;
    const auto last = last_note_.find(list);
    if (last != last_note_.end() && now - last->second < SLOW_REDRAW_NOTE_INTERVAL) return std::nullopt;
    // Only a note that is given moves this time on, so a list that is slow at 0 s, 3 s and 6 s
    // gets notes at 0 s and 6 s.
    last_note_[list] = now;
    const auto ms = std::chrono::round<std::chrono::milliseconds>(elapsed).count();  // to the nearest ms
    return ui_text("Performans • {name}: {ms} ms", {{"name", list}, {"ms", std::to_string(ms)}});
}

void note_redraw_time(ManagerApp& app, const std::string& list, RedrawTimingNotes::Clock::time_point started) {
    const auto now = RedrawTimingNotes::Clock::now();
    if (auto note = app.redraw_timing_notes.note_for(list, now - started, now)) app.log(*note);
}

RedrawTimer::~RedrawTimer() {
    try {
        note_redraw_time(app_, list_, started_);
    } catch (...) {
        // A timing note is never worth a failure of the redraw it times.
    }
}

}  // namespace tessellor
