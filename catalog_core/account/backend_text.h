#pragma once
// The small text steps of the account-service code: trimming, lower case and
// case folding in the Unicode sense, and JSON text forms for requests.

#include <boost/json.hpp>

#include <string>
#include <string_view>

namespace tessellor {

// Unicode white space trimmed at both ends.
std::string trim_text(std::string_view s);
// Unicode lower case (locale-independent).
std::string lower_text(std::string_view s);
// Full Unicode case folding.
std::string casefold_text(std::string_view s);

// Compact JSON with every character outside ASCII written as a \u escape
// (surrogate pairs beyond the basic plane); invalid UTF-8 becomes U+FFFD.
std::string ascii_json(const boost::json::value& v);
// Canonical JSON: keys sorted by code point at every depth, no white space,
// non-ASCII as is. The same value always gives the same text.
std::string canonical_json(const boost::json::value& v);

}  // namespace tessellor
