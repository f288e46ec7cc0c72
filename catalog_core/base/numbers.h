#pragma once
// Numbers as text without the process locale: a point is the decimal sign
// whatever locale Qt took from the environment (a Turkish one writes commas).
// Every number the program reads or writes as text goes through these or
// through std::from_chars/std::to_chars.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

// The number the whole text spells ("3.5", "-1e-3", "+2"); surrounding ASCII
// blanks are allowed. Nothing for any other text ("3,5", "", "1.5x", "inf")
// and for a number beyond the range of a double.
std::optional<double> parse_double(std::string_view text);
// The whole number the whole text spells; nothing beyond the 64-bit range.
std::optional<std::int64_t> parse_int(std::string_view text);

// numerator / denominator rounded to the nearest whole number, halves to
// the even neighbour (72.5 gives 72, 73.5 gives 74), computed exactly.
// The denominator must be above 0.
std::int64_t round_half_even(std::int64_t numerator, std::int64_t denominator);

// Fixed notation with that many decimals, rounded to nearest ("2.2", "-3.00").
std::string format_fixed(double value, int decimals);

}  // namespace tessellor
