#pragma once
// The build record, read from VERSION.txt in the program folder. Its role at
// run time is the start-up gate: without a readable, non-blank VERSION.txt
// the program does not start.

#include <filesystem>
#include <string>

namespace tessellor {

struct BuildInfo {
    std::string product;             // "Tessellor"
    std::string version;             // VERSION.txt trimmed; never empty
    std::string channel;             // "desktop-beta"
    std::string architecture_stage;  // "kestrova-branded-secure-desktop"
    std::string built_at_utc;        // when the record was made, "YYYY-MM-DDTHH:MM:SS+00:00"
};

inline constexpr const char* VERSION_FILE_EMPTY_ERROR = "VERSION.txt is empty.";

// Reads the version file. Throws std::filesystem::filesystem_error when it is
// missing or unreadable, std::runtime_error(VERSION_FILE_EMPTY_ERROR) when it
// is empty or only white space.
BuildInfo make_build_info(const std::filesystem::path& version_file);

// The process's build record (BUILD_INFO), made on first use from the program
// folder's VERSION.txt and fixed afterwards. Throws like make_build_info until
// it has been made; the entry calls it first, before anything else happens.
const BuildInfo& BUILD_INFO();

}  // namespace tessellor
