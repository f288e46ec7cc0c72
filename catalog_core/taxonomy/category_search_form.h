#pragma once
// The form in which category texts and queries are compared: folded to ASCII
// (Turkish letters and accents), case-folded, every run of characters other
// than a-z and 0-9 made one space, trimmed. Letters of other scripts thus act
// as separators.

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

std::string category_search_form(std::string_view text);

// The space-separated words of a search form, in order (repeats kept).
std::vector<std::string_view> search_form_words(std::string_view form);
// The same without repeats, in first-seen order.
std::vector<std::string_view> distinct_search_form_words(std::string_view form);

// The first position of needle in text at or after from (npos when none).
// Quicker than the general search for the short needles of typed queries.
std::size_t find_in_search_form(std::string_view text, std::string_view needle, std::size_t from = 0);

// True when word is one whole word of form (never for a text with a space).
bool is_word_of_search_form(std::string_view form, std::string_view word);

// The query tokens of a search form: its words longer than one character, or
// the form itself when it has none.
std::vector<std::string_view> category_query_tokens(std::string_view form);

}  // namespace tessellor
