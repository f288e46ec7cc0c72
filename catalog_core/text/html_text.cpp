// plain_text_from_html and text_to_simple_html: the two directions between
// stored description HTML and the plain text that is shown and edited.
#include "catalog_core/text/html_entities.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/pcre2_pattern.h"
#include "catalog_core/text/unicode_text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace tessellor {
namespace {

struct HtmlPatterns {
    text::Pcre2Pattern line_break{R"(<\s*br\s*/?>)", PCRE2_CASELESS};
    text::Pcre2Pattern paragraph_end{R"(</\s*p\s*>)", PCRE2_CASELESS};
    text::Pcre2Pattern any_tag{R"(<[^>]+>)"};
};

const HtmlPatterns& html_patterns() {
    static const HtmlPatterns patterns;
    return patterns;
}

// The letters b and r next to each other, in any case.
bool may_hold_br(std::string_view s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if ((s[i] == 'b' || s[i] == 'B') && (s[i + 1] == 'r' || s[i + 1] == 'R')) return true;
    }
    return false;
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
    const HtmlPatterns& p = html_patterns();
    std::string s = text::valid_utf8(html);
    // A pass runs only where its pattern can match: every tag needs "<", a
    // line break "br" and a closing paragraph "/".
    if (s.find('<') != std::string::npos) {
        if (may_hold_br(s)) s = p.line_break.replace_all(s, "\n");
        if (s.find('/') != std::string::npos) s = p.paragraph_end.replace_all(s, "\n");
        s = p.any_tag.replace_all(s, "");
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
