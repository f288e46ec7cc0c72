#include "catalog_core/base/time_stamps.h"

#include <ctime>

namespace tessellor {
namespace {

std::string formatted(const std::tm& tm, const char* format) {
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm;
}

}  // namespace

std::string local_iso_now() { return formatted(local_now(), "%Y-%m-%dT%H:%M:%S"); }

std::string local_file_stamp_now() { return formatted(local_now(), "%Y%m%d_%H%M%S"); }

std::string utc_iso_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &now);
#else
    gmtime_r(&now, &tm);
#endif
    return formatted(tm, "%Y-%m-%dT%H:%M:%S+00:00");
}

}  // namespace tessellor
