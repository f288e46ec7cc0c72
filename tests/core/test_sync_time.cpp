/*
 * Checks the text shown for a stored sync time, written as day.month.year hour:minute. The fixture
 * pins TZ around each test and puts the earlier value back, since the variable belongs to the
 * whole process. A time with an offset is converted to the local zone, one without is shown as
 * written, unreadable text comes back unchanged, and an empty time gives the sync.never text.
 */
#include "catalog_core/catalog_view/sync_time.h"
#include "catalog_core/i18n/ui_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tessellor {
namespace {

// Istanbul keeps +03:00 all year, so the expected local times are fixed.
class SyncTimeInIstanbul : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        had_tz_ = tz != nullptr;
        // Copied, because the later setenv may invalidate the pointer that getenv returned.
        if (tz) old_tz_ = tz;
        setenv("TZ", "Europe/Istanbul", 1);
        tzset();
    }
    void TearDown() override {
        if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // Tells an unset TZ from an empty one, so that teardown restores exactly what was there.
    bool had_tz_ = false;
    std::string old_tz_;
};

TEST_F(SyncTimeInIstanbul, FormatsStoredTimes) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-21T09:05:33", "21.12.2026 09:05"},          // no zone: as written
        {"2026-12-21 09:05", "21.12.2026 09:05"},
        {"2026-12-21", "21.12.2026 00:00"},
        {"2026-12-21T09:05:33Z", "21.12.2026 12:05"},         // Z is +00:00
        {"2026-12-21T09:05:33+00:00", "21.12.2026 12:05"},
        {"2026-12-21T22:30:00.123456+00:00", "22.12.2026 01:30"},  // crosses midnight
        {"2026-01-01T01:00:00-02:00", "01.01.2026 06:00"},
        {"2026-12-21T09:05:33+0300", "21.12.2026 09:05"},
    };
    for (const auto& [stored, shown] : cases) EXPECT_EQ(_format_sync_time(stored), shown) << stored;
}

TEST_F(SyncTimeInIstanbul, UnreadableTextComesBackAsStored) {
    for (const char* bad : {"dün", "2026-13-01T00:00:00", "2026-02-30", "2026-12-21T25:00", "2026-12-21T10:00+5",
                            "2026-12-21T10:00:00Zjunk", "21.12.2026 09:05"}) {
        EXPECT_EQ(_format_sync_time(bad), bad);
    }
}

TEST_F(SyncTimeInIstanbul, EmptyTimeIsNeverSynchronised) {
    EXPECT_EQ(_format_sync_time(""), ui_text("sync.never"));
}

}  // namespace
}  // namespace tessellor
