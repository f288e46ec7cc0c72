/*
 * Turns a stored timestamp into a label by parsing it strictly, shifting it to local time if it
 * names a zone, and printing it to the minute. A small cursor walks the text and the parser asks
 * it for one part after another; the first part that does not fit ends the parse with nothing. The
 * platform differences in time conversion are confined to two helpers.
 */
#include "catalog_core/catalog_view/sync_time.h"

#include "catalog_core/text/ascii_text.h"

#include "catalog_core/i18n/ui_text.h"

#include <cctype>
#include <ctime>
#include <optional>

namespace tessellor {

namespace {

struct ParsedTime {
    std::tm fields{};
    std::optional<int> offset_minutes;  // east of UTC; nothing when the text has no zone
};

// A cursor over borrowed text. take and digits move it only on success, so a failed try for an
// optional part leaves the position for the next one.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool done() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    // Exactly n digits.
    std::optional<int> digits(std::size_t n) {
        // Too few characters left counts as a failure, so text_ is not read past its end.
        if (pos_ + n > text_.size()) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = text_[pos_ + i];
            if (!ascii_is_digit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        pos_ += n;
        return value;
    }
    // One or more digits (a fraction of a second).
    bool skip_digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && ascii_is_digit(text_[pos_])) ++pos_;
        return pos_ > start;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool valid_date(int year, int month, int day) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 2024 and 2000 are leap years, 1900 is not, so 1900-02-29 is refused.
    return day <= DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<int> read_zone(Reader& r) {
    if (r.take('Z')) return 0;
    int sign = 0;
    if (r.take('+')) sign = 1;
    else if (r.take('-')) sign = -1;
    else return std::nullopt;
    const auto hours = r.digits(2);
    if (!hours) return std::nullopt;
    // The result is ignored because the colon is optional: +05:30 and +0530 both give 330.
    r.take(':');
    const auto minutes = r.digits(2);
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    return sign * (*hours * 60 + *minutes);
}

// YYYY-MM-DD, then optionally T or a blank and HH:MM[:SS[.fff]], then
// optionally Z or a zone +HH:MM / -HH:MM / +HHMM.
std::optional<ParsedTime> parse_iso(std::string_view text) {
    Reader r(text);
    ParsedTime out;
    const auto year = r.digits(4);
    if (!year || !r.take('-')) return std::nullopt;
    const auto month = r.digits(2);
    if (!month || !r.take('-')) return std::nullopt;
    const auto day = r.digits(2);
    if (!day || !valid_date(*year, *month, *day)) return std::nullopt;
    // std::tm counts years from 1900 and months from 0: 2024-03-05 is stored as 124, 2, 5.
    out.fields.tm_year = *year - 1900;
    out.fields.tm_mon = *month - 1;
    out.fields.tm_mday = *day;
    // A date alone keeps the zeroed time fields and shows as 00:00.
    if (r.done()) return out;
    if (!r.take('T') && !r.take(' ')) return std::nullopt;
    const auto hour = r.digits(2);
    if (!hour || !r.take(':')) return std::nullopt;
    const auto minute = r.digits(2);
    if (!minute || *hour > 23 || *minute > 59) return std::nullopt;
    out.fields.tm_hour = *hour;
    out.fields.tm_min = *minute;
    if (r.take(':')) {
        const auto second = r.digits(2);
        // A leap second written as 60 is refused too, so such a text is shown as stored.
        if (!second || *second > 59) return std::nullopt;
        out.fields.tm_sec = *second;
        // The fraction is checked and dropped; a point without digits fails the parse.
        if (r.take('.') && !r.skip_digits()) return std::nullopt;
    }
    if (r.done()) return out;
    const auto zone = read_zone(r);
    // Anything left after the zone makes the whole text invalid.
    if (!zone || !r.done()) return std::nullopt;
    out.offset_minutes = zone;
    return out;
}

// Reads the fields as UTC, where mktime would take them as local time. The parameter is a copy
// because both calls may normalise it in place.
std::time_t utc_seconds(std::tm fields) {
#ifdef _WIN32
    return _mkgmtime(&fields);
#else
    return timegm(&fields);
#endif
}

// Both variants write into the caller's struct rather than a shared static one, and they take
// their arguments in opposite order.
std::tm to_local(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

}  // namespace

std::string _format_sync_time(std::string_view stored) {
    if (stored.empty()) return ui_text("sync.never");
    const auto parsed = parse_iso(stored);
    if (!parsed) return std::string(stored);
    std::tm shown = parsed->fields;
    if (parsed->offset_minutes) {
        // East of UTC is ahead, so the offset is subtracted: 14:30 at +02:00 is 14:30 minus 7200
        // seconds, 12:30 UTC.
        const std::time_t utc = utc_seconds(parsed->fields) - static_cast<std::time_t>(*parsed->offset_minutes) * 60;
        shown = to_local(utc);
    }
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M", &shown);
    return buffer;
}

}  // namespace tessellor
