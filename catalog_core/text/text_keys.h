#pragma once
// The small text and id keys of the catalog engines: the cleaned text of a
// value, the key under which texts that differ only in case, width or spacing
// fall together, and a list of record ids without blanks or repeats.
// Pure functions, callable from any thread.

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The value as text, every run of white space made one blank, trimmed. A value
// that counts as empty (null, "", 0, false, [] and {}) gives "". Other numbers
// and true take their JSON form; a non-empty list or map its compact JSON.
std::string clean_text(const boost::json::value& value);
std::string clean_text(std::string_view value);

// clean_text, then NFKC, then full case folding, then white space collapsed
// and trimmed again: "ACME", "Acme " and "ａｃｍｅ" share one key.
std::string canonical_key(const boost::json::value& value);
std::string canonical_key(std::string_view value);

// Each value as text (empty values as ""), surrounding blanks removed; empty
// ones dropped, repeats after the first dropped, in the order of first appearance.
std::vector<std::string> unique_record_ids(const boost::json::array& values);
std::vector<std::string> unique_record_ids(const std::vector<std::string>& values);

}  // namespace tessellor
