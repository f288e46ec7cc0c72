#include "catalog_core/bulk/literal_text.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace tessellor {
namespace {

std::string value_text(const boost::json::value& value) {
    if (value.is_null()) return {};
    if (value.is_array() || value.is_object()) return json::dump_compact(value);
    return json::text_of(value);
}

// Appends the full case folding of one character (valid UTF-8 or one
// invalid byte, which stands for itself).
void append_folded(std::string& out, std::string_view character, bool valid) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
        out.push_back(ascii_lower(character[0]));
        return;
    }
    out += valid ? text::case_fold(character) : std::string(character);
}

// The folded form of a text, with the place of each of its characters: the
// byte where the character starts in the text and where its folding starts in
// the folded form (one more entry marks both ends).
struct FoldedText {
    std::string folded;
    std::vector<std::size_t> bytes;
    std::vector<std::size_t> folded_at;
};

FoldedText fold_with_places(std::string_view text) {
    FoldedText out;
    out.folded.reserve(text.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < n) {
        const std::int32_t start = i;
        out.bytes.push_back(static_cast<std::size_t>(i));
        out.folded_at.push_back(out.folded.size());
        UChar32 c;
        U8_NEXT(p, i, n, c);
        append_folded(out.folded, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)), c >= 0);
    }
    out.bytes.push_back(text.size());
    out.folded_at.push_back(out.folded.size());
    return out;
}

// Every non-overlapping occurrence of the needle in the searched text, from
// the left, replaced in the value; the searched text has the value's byte
// positions (the value itself, or its ASCII lower case).
std::string replace_found(std::string_view value, std::string_view searched, std::string_view needle,
                          std::string_view replacement) {
    std::string out;
    out.reserve(value.size());
    std::size_t from = 0;
    for (std::size_t at = searched.find(needle); at != std::string_view::npos; at = searched.find(needle, from)) {
        out.append(value.substr(from, at - from));
        out.append(replacement);
        from = at + needle.size();
    }
    out.append(value.substr(from));
    return out;
}

std::string replace_folded(std::string_view value, std::string_view find, std::string_view replacement) {
    const FoldedText text = fold_with_places(value);
    const std::string needle = text::case_fold(find);
    const std::size_t chars = text.bytes.size() - 1;
    // folded byte -> the character whose folding starts there, or none
    std::vector<std::size_t> char_at(text.folded.size() + 1, SIZE_MAX);
    for (std::size_t k = 0; k <= chars; ++k) char_at[text.folded_at[k]] = k;
    std::string out;
    out.reserve(value.size());
    std::size_t k = 0, copied_from = 0;  // copied_from: the first byte of the value not yet written
    while (k < chars) {
        const std::size_t start = text.folded_at[k];
        const std::size_t end = start + needle.size();
        if (end <= text.folded.size() && char_at[end] != SIZE_MAX &&
            text.folded.compare(start, needle.size(), needle) == 0) {
            out.append(value.substr(copied_from, text.bytes[k] - copied_from));
            out.append(replacement);
            k = char_at[end];
            copied_from = text.bytes[k];
            continue;
        }
        ++k;
    }
    out.append(value.substr(copied_from));
    return out;
}

}  // namespace

std::string replace_text(std::string_view value, std::string_view find, std::string_view replacement,
                         bool case_sensitive) {
    if (find.empty()) return std::string(value);
    if (case_sensitive) return replace_found(value, value, find, replacement);
    if (text::is_ascii(value) && text::is_ascii(find)) {
        return replace_found(value, ascii_lower(value), ascii_lower(find), replacement);
    }
    return replace_folded(value, find, replacement);
}

std::string replace_text(const boost::json::value& value, std::string_view find, std::string_view replacement,
                         bool case_sensitive) {
    return replace_text(value_text(value), find, replacement, case_sensitive);
}

bool contains_text(std::string_view value, std::string_view find, bool case_sensitive) {
    if (find.empty()) return false;
    if (case_sensitive) return value.find(find) != std::string_view::npos;
    if (text::is_ascii(value) && text::is_ascii(find)) {
        const auto same = [](char a, char b) { return ascii_lower(a) == ascii_lower(b); };
        return std::search(value.begin(), value.end(), find.begin(), find.end(), same) != value.end();
    }
    return text::case_fold(value).find(text::case_fold(find)) != std::string::npos;
}

bool contains_text(const boost::json::value& value, std::string_view find, bool case_sensitive) {
    return contains_text(value_text(value), find, case_sensitive);
}

std::pair<std::vector<std::string>, bool> replace_tags(const boost::json::array& tags, std::string_view find,
                                                       std::string_view replacement, bool case_sensitive) {
    std::vector<std::string> before, after;
    before.reserve(tags.size());
    for (const auto& tag : tags) {
        before.push_back(value_text(tag));
        std::string replaced = text::trim_space(replace_text(before.back(), find, replacement, case_sensitive));
        if (!replaced.empty()) after.push_back(std::move(replaced));
    }
    const bool changed = after != before;
    return {std::move(after), changed};
}

}  // namespace tessellor
