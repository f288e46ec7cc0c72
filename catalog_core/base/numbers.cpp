/*
 * Converts between numbers and text with from_chars and to_chars, which ignore the locale, and
 * rounds quotients in integer arithmetic. Both parse functions go through whole_text_as, which
 * trims the text and accepts it only when the number reaches its end.
 */
#include "catalog_core/base/numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tessellor {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text without surrounding blanks and without one leading "+".
std::string_view number_text(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    // from_chars takes no plus sign, so one is dropped; in "+-5" it stays, so that the text is
    // refused and not read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <class T>
std::optional<T> whole_text_as(std::string_view text) {
    const std::string_view t = number_text(text);
    if (t.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parse_double(std::string_view text) {
    const auto value = whole_text_as<double>(text);
    if (value && !std::isfinite(*value)) return std::nullopt;  // "inf" and "nan" are no numbers here
    return value;
}

std::optional<std::int64_t> parse_int(std::string_view text) { return whole_text_as<std::int64_t>(text); }

std::string format_fixed(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // The largest double has 309 digits before the point, which with sign and point leaves room
    // for 89 decimals; a text that doesn't fit gives an empty result.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    return std::string(buffer, end);
}

std::int64_t round_half_even(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {  // floor division, so the remainder lies in [0, denominator)
        quotient -= 1;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    // A tie goes up only from an odd quotient: -5 / 2 is floored to -3 with remainder 1, a tie,
    // and becomes -2.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

}  // namespace tessellor
