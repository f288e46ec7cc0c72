#pragma once
// A forgiving HTML tokenizer: start tags with their attributes, end tags and
// text, in document order. Tag and attribute names come in lower case,
// character references in text and attribute values are decoded, comments,
// doctypes and processing instructions are skipped, and the contents of
// script and style (raw) and of title and textarea (text only) run to their
// own end tag. Markup cut off at the end is dropped; it never fails.

#include <string>
#include <string_view>
#include <vector>

namespace tessellor::storefront {

struct HtmlAttribute {
    std::string name;
    std::string value;
};

class HtmlTokenHandler {
public:
    virtual ~HtmlTokenHandler() = default;
    virtual void start_tag(std::string_view name, const std::vector<HtmlAttribute>& attributes) = 0;
    virtual void end_tag(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
};

void tokenize_html(std::string_view html, HtmlTokenHandler& handler);

// The value of the first attribute of that name; empty when it is absent.
std::string_view attribute_value(const std::vector<HtmlAttribute>& attributes, std::string_view name);

}  // namespace tessellor::storefront
