/*
 * Formats the current time as text, local or UTC, by way of a broken-down calendar time and one
 * shared formatting helper. No state is kept between calls.
 */
#include "catalog_core/base/time_stamps.h"

#include <chrono>
#include <ctime>

namespace tessellor {
namespace {

std::string formatted(const std::tm& tm, const char* format) {
    // The longest format used here gives 25 characters plus the terminator.
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::tm local_at(std::time_t now) {
    std::tm tm{};
#ifdef _WIN32
    // The Windows function takes the result first and the time second, the reverse of the POSIX
    // one.
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm;
}

std::tm local_now() { return local_at(std::time(nullptr)); }

}  // namespace

std::string local_iso_now() { return formatted(local_now(), "%Y-%m-%dT%H:%M:%S"); }

std::string local_file_stamp_now() { return formatted(local_now(), "%Y%m%d_%H%M%S"); }

std::string local_iso_now_with_micros() {
    const auto now = std::chrono::system_clock::now();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    // Seconds and fraction come from the same clock reading; a second reading could pair the
    // fraction with the wrong second.
    std::string text = formatted(local_at(std::chrono::system_clock::to_time_t(now)), "%Y-%m-%dT%H:%M:%S");
    if (micros == 0) return text;
    std::string fraction(6, '0');
    // Fills digits from the right over the zeros: 345 writes 5, 4, 3 and leaves "000345".
    for (std::size_t i = fraction.size(); i-- > 0 && micros > 0; micros /= 10) fraction[i] = static_cast<char>('0' + micros % 10);
    return text + "." + fraction;
}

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
