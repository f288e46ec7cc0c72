#pragma once
// Decoding of HTML character references by the HTML5 rules for text content:
// named references (the longest name of the HTML5 table that follows the
// ampersand, with or without its semicolon where the table allows), decimal
// and hexadecimal references with the replacements the standard gives.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessellor::text {

struct HtmlEntity {
    const char* name;   // without the ampersand; "amp;" and the legacy "amp"
    const char* value;  // UTF-8
};

// The generated table, sorted by name in byte order.
extern const HtmlEntity HTML_ENTITIES[];
extern const std::size_t HTML_ENTITY_COUNT;

std::string decode_html_references(std::string_view text);

}  // namespace tessellor::text
