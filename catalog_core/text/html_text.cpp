// plain_text_from_html and text_to_simple_html: the two directions between
// stored description HTML and the plain text that is shown and edited.
#include "catalog_core/text/html_entities.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/utf8.h>

namespace tessellor {
namespace {

// The three tag rules, matched at a "<" of valid UTF-8 text; each gives the
// end of its match, or npos. White space is Unicode white space.
//   line break:      <, blanks, b, r (any case), blanks, an optional /, >
//   paragraph end:   <, /, blanks, p (any case), blanks, >
//   any other tag:   <, at least one character other than >, >
size_t skip_space(std::string_view s, size_t i) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    auto at = static_cast<int32_t>(i);
    while (at < n) {
        int32_t next = at;
        UChar32 c;
        U8_NEXT(p, next, n, c);
        if (!text::is_unicode_space(static_cast<char32_t>(c))) break;
        at = next;
    }
    return static_cast<size_t>(at);
}

bool letter_at(std::string_view s, size_t i, char lower) {
    return i < s.size() && (s[i] == lower || s[i] == lower - 'a' + 'A');
}

size_t line_break_end(std::string_view s, size_t lt) {
    size_t i = skip_space(s, lt + 1);
    if (!letter_at(s, i, 'b') || !letter_at(s, i + 1, 'r')) return std::string_view::npos;
    i = skip_space(s, i + 2);
    if (i < s.size() && s[i] == '/') ++i;
    return i < s.size() && s[i] == '>' ? i + 1 : std::string_view::npos;
}

size_t paragraph_end_end(std::string_view s, size_t lt) {
    if (lt + 1 >= s.size() || s[lt + 1] != '/') return std::string_view::npos;
    size_t i = skip_space(s, lt + 2);
    if (!letter_at(s, i, 'p')) return std::string_view::npos;
    i = skip_space(s, i + 1);
    return i < s.size() && s[i] == '>' ? i + 1 : std::string_view::npos;
}

size_t any_tag_end(std::string_view s, size_t lt) {
    if (lt + 1 >= s.size() || s[lt + 1] == '>') return std::string_view::npos;
    const size_t gt = s.find('>', lt + 1);
    return gt == std::string_view::npos ? gt : gt + 1;
}

// Every match of the rule, left to right and without overlap, replaced.
template <class Rule>
std::string replace_tags(std::string_view s, Rule rule, std::string_view replacement) {
    std::string out;
    out.reserve(s.size());
    size_t copied = 0;
    size_t lt = s.find('<');
    while (lt != std::string_view::npos) {
        const size_t end = rule(s, lt);
        if (end == std::string_view::npos) {
            lt = s.find('<', lt + 1);
            continue;
        }
        out.append(s, copied, lt - copied).append(replacement);
        copied = end;
        lt = s.find('<', end);
    }
    out.append(s, copied, std::string_view::npos);
    return out;
}

void append_escaped(std::string& out, std::string_view line) {
    for (char c : line) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#x27;"; break;
            default: out.push_back(c);
        }
    }
}

}  // namespace

std::string plain_text_from_html(std::string_view html) {
    std::string s = text::valid_utf8(html);
    if (s.find('<') != std::string::npos) {
        s = replace_tags(s, line_break_end, "\n");
        s = replace_tags(s, paragraph_end_end, "\n");
        s = replace_tags(s, any_tag_end, "");
    }
    if (s.find('&') != std::string::npos) s = text::decode_html_references(s);
    return text::trim_space(s);
}

std::string text_to_simple_html(std::string_view input) {
    const std::string s = text::valid_utf8(input);
    std::string out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        std::string line = s.substr(start, end - start);
        std::erase(line, '\r');
        line = text::trim_space(line);
        if (!line.empty()) {
            out += "<p>";
            append_escaped(out, line);
            out += "</p>";
        }
        start = end + 1;
    }
    return out;
}

}  // namespace tessellor
