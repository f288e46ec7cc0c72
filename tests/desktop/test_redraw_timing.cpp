// Timing notes of slow list redraws: only redraws of 250 ms or more are noted,
// at most once every 5 seconds per list, each list on its own clock; the note
// reaches the status line.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/lists/redraw_timing.h"
#include "desktop/shell/manager_app.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessellor {
namespace {

using namespace std::chrono_literals;
using Clock = RedrawTimingNotes::Clock;

TEST(RedrawTiming, SlowRedrawsAreNotedAtMostOnceEveryFiveSecondsPerList) {
    i18n::configure(app_paths().LOCALES_DIR, "en");
    RedrawTimingNotes notes;
    const Clock::time_point t0 = Clock::now();
    struct Step {
        const char* list;
        Clock::duration elapsed;
        Clock::duration at;
        std::optional<std::string> note;
    };
    const Step steps[] = {
        {"refresh_collection_list", 249ms, 0s, std::nullopt},
        {"refresh_collection_list", 250ms, 1s, "Performance • refresh_collection_list: 250 ms"},
        {"refresh_collection_list", 900ms, 5999ms, std::nullopt},           // within 5 s of the last note
        {"refresh_product_list", 1234567us, 6s, "Performance • refresh_product_list: 1235 ms"},  // its own clock
        {"refresh_media_list", 300499us, 6s, "Performance • refresh_media_list: 300 ms"},  // to the nearest ms
        {"refresh_media_list", 400600us, 12s, "Performance • refresh_media_list: 401 ms"},
        {"refresh_collection_list", 300ms, 6s, "Performance • refresh_collection_list: 300 ms"},
        {"refresh_collection_list", 100ms, 20s, std::nullopt},             // quick: no note, no new clock
        {"refresh_collection_list", 400ms, 11s + 100ms, "Performance • refresh_collection_list: 400 ms"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(notes.note_for(step.list, step.elapsed, t0 + step.at), step.note) << step.list << " at " << step.at.count();
    }
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

TEST(RedrawTiming, ATimedRedrawPutsItsNoteInTheStatusLine) {
    testing::TempDataDir data;
    ManagerApp app;
    { const RedrawTimer quick(app, "refresh_media_list"); }
    EXPECT_EQ(app.activity_status_var.get().find("refresh_media_list"), std::string::npos);
    note_redraw_time(app, "refresh_media_list", Clock::now() - 260ms);
    EXPECT_NE(app.activity_status_var.get().find(" • refresh_media_list: 2"), std::string::npos) << app.activity_status_var.get();
    {
        const RedrawTimer slow(app, "refresh_collection_list");
        std::this_thread::sleep_for(260ms);
    }
    EXPECT_NE(app.activity_status_var.get().find(" • refresh_collection_list: "), std::string::npos)
        << app.activity_status_var.get();
}

}  // namespace
}  // namespace tessellor
