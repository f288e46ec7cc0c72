#pragma once
// ASCII text (header names, codes, GraphQL names, hexadecimal digits) without
// the process locale: under a Turkish locale tolower('I') is no "i", and a
// single-byte locale counts other bytes as letters. Bytes outside ASCII stay
// as they are and are never letters here; Unicode lives in the normalisers.

#include <string>
#include <string_view>

namespace tessellor {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool ascii_is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool ascii_is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool ascii_is_alnum(char c) { return ascii_is_alpha(c) || ascii_is_digit(c); }
// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool ascii_is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
// Equal when ASCII letters are compared without their case.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace tessellor
