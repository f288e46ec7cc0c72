#pragma once
// The shared normal forms of catalog texts. Every comparison of texts in the
// program goes through one of these; handles are made only by slugify_handle.
// Pure functions: no state, no locks, callable from any thread.

#include <boost/json/value.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessellor {

// A date and time cell value (fractions of a second shown only when present).
struct DateTimeValue {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int microsecond = 0;
    bool operator==(const DateTimeValue&) const = default;
};

// Any value read from a cell or a field as text, white space trimmed at both
// ends. Nothing gives the empty text; integers in plain digits; doubles in
// their shortest round-trip form with a point or an exponent ("12.0");
// booleans "True"/"False"; date and time as "YYYY-MM-DD HH:MM:SS[.ffffff]".
std::string normalize_excel_text(std::string_view value);
inline std::string normalize_excel_text(const std::string& value) { return normalize_excel_text(std::string_view(value)); }
inline std::string normalize_excel_text(const char* value) {
    return value ? normalize_excel_text(std::string_view(value)) : std::string();
}
std::string normalize_excel_text(std::nullptr_t);
std::string normalize_excel_text(bool value);
std::string normalize_excel_text(std::int64_t value);
std::string normalize_excel_text(double value);
std::string normalize_excel_text(const DateTimeValue& value);
std::string normalize_excel_text(const boost::json::value& value);
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t>)
std::string normalize_excel_text(T value) {
    return normalize_excel_text(static_cast<std::int64_t>(value));
}

// Case and punctuation kept; Turkish letters folded to ASCII, then NFKD with
// every combining mark removed. Letters without a decomposition stay.
std::string ascii_fold(std::string_view value);
// Folded, white space collapsed and trimmed, fully case-folded.
std::string choice_key(std::string_view value);
// White space runs (line breaks included) collapsed to one space, trimmed.
std::string clean_visible_text(std::string_view value);
// Lower-case ASCII letters, digits and single inner hyphens; may be empty.
std::string slugify_handle(std::string_view value);
// Only a-z and 0-9: the compact key of labels, headers, names and tags.
std::string normalize_label(std::string_view value);

// The text of simple HTML with its line breaks; references decoded after the
// tags are removed.
std::string plain_text_from_html(std::string_view html);
// One escaped paragraph per non-blank line.
std::string text_to_simple_html(std::string_view text);

// The same forms for non-text values, through normalize_excel_text first.
template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
std::string ascii_fold(const T& value) { return ascii_fold(normalize_excel_text(value)); }
template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
std::string choice_key(const T& value) { return choice_key(normalize_excel_text(value)); }
template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
std::string clean_visible_text(const T& value) { return clean_visible_text(normalize_excel_text(value)); }
template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
std::string slugify_handle(const T& value) { return slugify_handle(normalize_excel_text(value)); }

}  // namespace tessellor
