/*
 * Folds free text into a string of a-z, 0-9 and single spaces, which the remaining functions
 * split, search and compare byte by byte. They look only for the space character, so they must be
 * given text already in that form. The word lists hold views into the caller's form, whose buffer
 * has to outlive them.
 */
#include "catalog_core/taxonomy/category_search_form.h"

#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

namespace tessellor {
namespace {

bool is_search_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string case_folded(std::string folded) {
    if (text::is_ascii(folded)) {
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    // Full case folding can turn a non-ASCII character into ASCII letters, as ß into "ss", so it
    // must run before category_search_form drops everything outside a-z and 0-9.
    icu::UnicodeString s = text::to_ustring(folded);
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return text::to_utf8(s);
}

}  // namespace

std::string category_search_form(std::string_view text) {
    const std::string folded = case_folded(ascii_fold(text));
    std::string out;
    out.reserve(folded.size());
    bool gap = false;
    for (char c : folded) {
        if (is_search_char(c)) {
            // The space waits for the next kept character, so separators at either end leave
            // nothing: "--Cat & Dog!" gives "cat dog".
            if (gap && !out.empty()) out.push_back(' ');
            gap = false;
            out.push_back(c);
        } else {
            gap = true;
        }
    }
    return out;
}

std::vector<std::string_view> search_form_words(std::string_view form) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < form.size()) {
        std::size_t end = form.find(' ', start);
        if (end == std::string_view::npos) end = form.size();
        if (end > start) words.push_back(form.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::vector<std::string_view> distinct_search_form_words(std::string_view form) {
    std::vector<std::string_view> out;
    for (std::string_view word : search_form_words(form)) {
        if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
    }
    return out;
}

std::size_t find_in_search_form(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    // Subtracting is sound only after the check of from above; otherwise the unsigned difference
    // would wrap.
    if (needle.size() > text.size() - from) return std::string_view::npos;
    if (needle.size() == 1) {
        const void* at = std::memchr(text.data() + from, needle[0], text.size() - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
    }
    // The first two characters in one step, then the rest.
    const char c0 = needle[0], c1 = needle[1];
    // The last start where the needle still fits, which keeps text[i + 1] and text[i + k] in
    // range: "cat" in "red cat" gives 7 - 3 = 4, where it matches.
    const std::size_t last = text.size() - needle.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (text[i] != c0 || text[i + 1] != c1) continue;
        std::size_t k = 2;
        while (k < needle.size() && text[i + k] == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool is_word_of_search_form(std::string_view form, std::string_view word) {
    if (word.empty() || word.find(' ') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start < form.size()) {
        std::size_t end = form.find(' ', start);
        if (end == std::string_view::npos) end = form.size();
        // Comparing lengths first rejects mere prefixes: for "cat" in "cats cat", the first word
        // fails on 4 against 3 and the second matches.
        if (end - start == word.size() && form.compare(start, word.size(), word) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string_view> category_query_tokens(std::string_view form) {
    std::vector<std::string_view> tokens;
    for (std::string_view word : search_form_words(form)) {
        if (word.size() > 1) tokens.push_back(word);
    }
    // "t shirt" yields only "shirt", but "a b" yields the single token "a b", so callers must
    // expect a token with a space.
    if (tokens.empty() && !form.empty()) tokens.push_back(form);
    return tokens;
}

}  // namespace tessellor
