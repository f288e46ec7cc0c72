/*
 * Checks that make_build_info joins the text of a version file with fixed product texts and a UTC
 * time stamp, and that a missing or blank version file ends in an exception.
 */
#include "catalog_core/base/build_info.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessellor {
namespace {

TEST(BuildInfo, RecordFromTheVersionFile) {
    testing::TempDir dir;
    const auto file = dir.path() / "VERSION.txt";
    // The empty first line, the blanks and the "\r\n" must all be trimmed from the version.
    std::ofstream(file) << "\n 0.60.0-rc1 \r\n";
    const BuildInfo info = make_build_info(file);
    EXPECT_EQ(info.product, "Tessellor");
    EXPECT_EQ(info.version, "0.60.0-rc1");
    EXPECT_EQ(info.channel, "desktop-beta");
    EXPECT_EQ(info.architecture_stage, "kestrova-branded-secure-desktop");
    // 19 characters of date and time and 6 of "+00:00" make 25.
    ASSERT_EQ(info.built_at_utc.size(), 25u) << info.built_at_utc;
    EXPECT_EQ(info.built_at_utc.substr(10, 1), "T");
    EXPECT_EQ(info.built_at_utc.substr(19), "+00:00");
}

TEST(BuildInfo, MissingOrBlankFileStopsWithItsError) {
    testing::TempDir dir;
    const auto file = dir.path() / "VERSION.txt";
    try {
        make_build_info(file);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(e.path1(), file);
    }
    // The last character is a no-break space, two bytes in UTF-8. It has to count as blank too, or
    // the file would pass as having a version.
    std::ofstream(file) << " \t\n\u00a0";
    try {
        make_build_info(file);
        ADD_FAILURE() << "no error for a blank file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "VERSION.txt is empty.");
    }
}

}  // namespace
}  // namespace tessellor
