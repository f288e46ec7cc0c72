/*
 * Decides whether a number format shows dates, and turns stored serials or ISO texts into date and
 * time fields. A serial is split into whole days and a time of day, the days are shifted to a
 * count from 1970-01-01, and that count is converted to a calendar date. The ISO path reads its
 * fields straight from fixed positions in the text. Input that cannot be read gives nothing rather
 * than an exception.
 */
#include "catalog_core/workbook/date_cells.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tessellor::xlsx {
namespace {

// The civil date of a count of days since 1970-01-01.
void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    // Moves day 0 to 0000-03-01, so that the leap day ends each counted year. 1970-01-01 becomes
    // 719468: era 4, day 135080 of the era, year 369 of the era, day 306 of the year, which is 1
    // January.
    z += 719468;
    // Division truncates toward zero, so negative counts are lowered first to land in the era
    // below. An era is 400 years, or 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    y = static_cast<int>(year + (m <= 2 ? 1 : 0));
}

bool read_int(std::string_view s, size_t pos, size_t len, int& out) {
    if (pos + len > s.size()) return false;
    const auto [end, ec] = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    // The number must fill the whole field: "1a" parses as 1 but stops early and is refused.
    return ec == std::errc() && end == s.data() + pos + len;
}

}  // namespace

bool is_date_format(int builtin_id, std::string_view code) {
    if ((builtin_id >= 14 && builtin_id <= 22) || (builtin_id >= 27 && builtin_id <= 36) ||
        (builtin_id >= 45 && builtin_id <= 47) || (builtin_id >= 50 && builtin_id <= 58)) {
        return true;
    }
    if (code.empty()) return false;
    // The scan returns at the first date letter that is not skipped. In "[Red]0" the bracket is
    // jumped over, so its "d" does not count, while "[h]:mm" is accepted at the bracket. An
    // unclosed quote or bracket makes the format not a date.
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is, or only spaces
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            const std::string_view inner = code.substr(i + 1, close - i - 1);
            // Elapsed times ([h], [mm], [ss]) are times; colours and conditions are not.
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' || inner[0] == 'M' ||
                                   inner[0] == 's' || inner[0] == 'S') &&
                inner.find_first_not_of("hHmMsS") == std::string_view::npos) {
                return true;
            }
            i = close;
        } else if (c == ';') {
            return false;  // only the first section decides
        } else {
            switch (c) {
                case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y':
                case 'h': case 'H': case 's': case 'S': return true;
                default: break;
            }
        }
    }
    return false;
}

std::optional<DateTimeValue> date_from_serial(double serial, bool date1904) {
    // 2958465 is 9999-12-31 in the 1900 system. The test also keeps NaN and huge values away from
    // the integer cast below.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.99999999) return std::nullopt;
    auto whole = static_cast<std::int64_t>(std::floor(serial));
    // A serial carries about 15 digits, so the time is exact to the
    // millisecond at best: rounded there, 10:20:30 never reads as 10:20:30.000002.
    std::int64_t micros = std::llround((serial - static_cast<double>(whole)) * 86400e3) * 1000;
    // Rounding can reach a full day: 1.999999999 rounds to 86400000 ms, which must become midnight
    // of serial 2. The carry has to happen before the day is mapped to a date.
    if (micros >= 86400000000LL) {
        ++whole;
        micros -= 86400000000LL;
    }
    // Days since 1970-01-01 of the serial's date.
    std::int64_t days;
    // Serials 59 and 60 both give -25509 (1900-02-28), and 61 gives -25508 (1900-03-01), so the
    // dates run on without a gap after the extra day.
    if (date1904) {
        days = whole - 24107;  // 1904-01-01 is serial 0
    } else {
        // Serial 1 is 1900-01-01; serial 60 is the leap day 1900 never had,
        // shown as 1900-02-29 by spreadsheets and read here as 1900-02-28; a
        // time without a date (serial below 1) lies on 1899-12-30.
        if (whole == 0) days = -25569;
        else if (whole < 60) days = whole - 25568;
        else if (whole == 60) days = -25509;
        else days = whole - 25569;
    }
    DateTimeValue v;
    civil_from_days(days, v.year, v.month, v.day);
    // Needed for the 1904 system, where serials above 2957003 pass the first limit but fall after
    // the year 9999.
    if (v.year < 1 || v.year > 9999) return std::nullopt;
    v.hour = static_cast<int>(micros / 3600000000LL);
    v.minute = static_cast<int>(micros / 60000000LL % 60);
    v.second = static_cast<int>(micros / 1000000LL % 60);
    v.microsecond = static_cast<int>(micros % 1000000LL);
    return v;
}

std::optional<DateTimeValue> date_from_iso(std::string_view text) {
    DateTimeValue v;
    size_t pos = 0;
    // The date part is optional. A text with only a time leaves year, month and day at their
    // defaults, which then face the same range test at the end.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        if (!read_int(text, 0, 4, v.year) || !read_int(text, 5, 2, v.month) || !read_int(text, 8, 2, v.day)) {
            return std::nullopt;
        }
        pos = 10;
        if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) ++pos;
    }
    if (pos + 8 <= text.size() && text[pos + 2] == ':' && text[pos + 5] == ':') {
        if (!read_int(text, pos, 2, v.hour) || !read_int(text, pos + 3, 2, v.minute) ||
            !read_int(text, pos + 6, 2, v.second)) {
            return std::nullopt;
        }
        pos += 8;
        if (pos < text.size() && text[pos] == '.') {
            size_t digits = 0;
            int micro = 0;
            for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
                // Digits after the sixth are read but dropped, and shorter fractions are padded
                // below: ".5" becomes 500000 and ".1234567" becomes 123456.
                if (digits < 6) micro = micro * 10 + (text[pos] - '0');
            }
            for (; digits < 6; ++digits) micro *= 10;
            v.microsecond = micro;
        }
    }
    // pos is still 0 when neither a date nor a time was recognised.
    if (pos == 0 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31 || v.hour > 23 || v.minute > 59 ||
        v.second > 59) {
        return std::nullopt;
    }
    return v;  // a zone suffix ("Z", "+03:00") is ignored
}

}  // namespace tessellor::xlsx
