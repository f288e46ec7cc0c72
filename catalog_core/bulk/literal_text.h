#pragma once
// Literal find and replace over catalog texts, with or without regard to
// case. Without it both sides are compared in Unicode full case folding (not
// the Turkish mapping): I matches i, İ folds to i and a combining dot, and ı
// stays dotless. Pure functions, callable from any thread.

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessellor {

// Every non-overlapping occurrence of `find`, scanning from the left,
// replaced by `replacement` as typed. Without case sensitivity a match is a
// stretch of whole characters of the value whose folded form equals the
// folded find text (so a match never begins or ends inside the folding of
// one character, such as ß folding to ss), and every character outside a
// match keeps its exact bytes. An empty find text gives the value unchanged.
std::string replace_text(std::string_view value, std::string_view find, std::string_view replacement,
                         bool case_sensitive = false);
// The value's text form: null or absent counts as "", a string as it is,
// any other value its JSON form.
std::string replace_text(const boost::json::value& value, std::string_view find, std::string_view replacement,
                         bool case_sensitive = false);

// True when `find` occurs in the value: exactly, or between the full case
// foldings of both. An empty find text never matches.
bool contains_text(std::string_view value, std::string_view find, bool case_sensitive = false);
bool contains_text(const boost::json::value& value, std::string_view find, bool case_sensitive = false);

// Each tag through replace_text, then trimmed, blank ones dropped; and whether
// the list differs from the tags given (as texts).
std::pair<std::vector<std::string>, bool> replace_tags(const boost::json::array& tags, std::string_view find,
                                                       std::string_view replacement, bool case_sensitive = false);

}  // namespace tessellor
