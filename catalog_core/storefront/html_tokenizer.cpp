/*
 * Turns an HTML text into start tags, end tags and text pieces and hands them to an
 * HtmlTokenHandler in one forward pass. The main loop passes on the text before each "<" and lets
 * the markup step read what begins there. The steps share one position: each moves it past what it
 * has read, or returns false when the document ends inside the markup, which ends the whole run.
 * Elements whose contents are not markup are read to their end tag in the same step as their start
 * tag. A tag is reported only once its closing ">" has been found.
 */
#include "catalog_core/storefront/html_tokenizer.h"

#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/html_entities.h"

#include <algorithm>

namespace tessellor::storefront {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Finds "</name" (any case) followed by a blank, "/" or ">" from `from`.
std::size_t find_end_tag(std::string_view html, std::size_t from, std::string_view name) {
    while (true) {
        const std::size_t at = html.find("</", from);
        if (at == std::string_view::npos) return at;
        const std::size_t after = at + 2 + name.size();
        // The character after the name must end it, so "</scripts>" does not close a script. A
        // name that ends exactly where the input ends also counts; end_tag then finds no ">" and
        // the run stops.
        if (after <= html.size() && ascii_iequals(html.substr(at + 2, name.size()), name) &&
            (after == html.size() || is_blank(html[after]) || html[after] == '/' || html[after] == '>')) {
            return at;
        }
        // Moves on by two characters only, so that in "</</script>" the real end tag right behind
        // the false one is still found.
        from = at + 2;
    }
}

class Tokenizer {
public:
    Tokenizer(std::string_view html, HtmlTokenHandler& handler) : html_(html), handler_(handler) {}

    void run() {
        while (pos_ < html_.size()) {
            const std::size_t lt = html_.find('<', pos_);
            if (lt == std::string_view::npos) {
                emit_text(html_.substr(pos_), true);
                return;
            }
            if (lt > pos_) emit_text(html_.substr(pos_, lt - pos_), true);
            pos_ = lt;
            if (!markup()) return;
        }
    }

private:
    void emit_text(std::string_view raw, bool decode) {
        if (raw.empty()) return;
        if (decode && raw.find('&') != std::string_view::npos) {
            handler_.text(text::decode_html_references(raw));
        } else {
            handler_.text(raw);
        }
    }

    // At "<": reads one piece of markup; false when the document ends inside it.
    bool markup() {
        const std::string_view rest = html_.substr(pos_);
        // This test must come before the one for "<!": a comment may contain ">" and ends only at
        // "-->".
        if (rest.starts_with("<!--")) return skip_past(pos_ + 4, "-->");
        if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) return skip_past(pos_ + 2, ">");
        if (rest.size() >= 3 && rest[1] == '/' && ascii_is_alpha(rest[2])) return end_tag();
        if (rest.size() >= 2 && rest[1] == '/') {
            if (rest.size() >= 3 && rest[2] == '>') {
                pos_ += 3;  // "</>" is nothing
                return true;
            }
            return skip_past(pos_ + 2, ">");
        }
        if (rest.size() >= 2 && ascii_is_alpha(rest[1])) return start_tag();
        // A "<" that opens no markup, as in "5 < 6", is text. It goes out as a piece of its own,
        // and the step of one keeps the loop from meeting the same "<" again.
        emit_text("<", false);
        ++pos_;
        return true;
    }

    bool skip_past(std::size_t from, std::string_view marker) {
        const std::size_t at = html_.find(marker, from);
        if (at == std::string_view::npos) return false;
        pos_ = at + marker.size();
        return true;
    }

    // Leaves i on the character that stopped the name, for the caller to judge. The name is empty
    // when i already stands on a stop character.
    std::string read_name(std::size_t& i, std::string_view stops) {
        const std::size_t start = i;
        while (i < html_.size() && !is_blank(html_[i]) && stops.find(html_[i]) == std::string_view::npos) ++i;
        return ascii_lower(html_.substr(start, i - start));
    }

    void skip_blanks(std::size_t& i) {
        while (i < html_.size() && is_blank(html_[i])) ++i;
    }

    bool end_tag() {
        std::size_t i = pos_ + 2;
        const std::string name = read_name(i, "/>");
        // Whatever stands between the name and ">" is ignored, so "</p class=x>" simply ends p.
        const std::size_t close = html_.find('>', i);
        if (close == std::string_view::npos) return false;
        pos_ = close + 1;
        handler_.end_tag(name);
        return true;
    }

    bool start_tag() {
        std::size_t i = pos_ + 1;
        const std::string name = read_name(i, "/>");
        std::vector<HtmlAttribute> attributes;
        while (true) {
            skip_blanks(i);
            if (i >= html_.size()) return false;
            if (html_[i] == '>') {
                ++i;
                break;
            }
            // A "/" outside a value is passed over, so "<br/>" gives the same single start tag as
            // "<br>" and no end tag.
            if (html_[i] == '/') {
                ++i;
                continue;
            }
            HtmlAttribute attribute;
            attribute.name = read_name(i, "/>=");
            if (attribute.name.empty()) attribute.name = std::string(1, html_[i++]);  // a stray "="
            skip_blanks(i);
            if (i < html_.size() && html_[i] == '=') {
                ++i;
                skip_blanks(i);
                if (i >= html_.size()) return false;
                std::string_view raw;
                if (html_[i] == '"' || html_[i] == '\'') {
                    const std::size_t close = html_.find(html_[i], i + 1);
                    if (close == std::string_view::npos) return false;
                    // The value runs to the matching quote, so it may hold ">", blanks and the
                    // other kind of quote.
                    raw = html_.substr(i + 1, close - i - 1);
                    i = close + 1;
                } else {
                    const std::size_t start = i;
                    while (i < html_.size() && !is_blank(html_[i]) && html_[i] != '>') ++i;
                    // Only a blank or ">" ends an unquoted value, so href=/a/b/ keeps all its
                    // slashes, the last one included.
                    raw = html_.substr(start, i - start);
                }
                attribute.value = raw.find('&') == std::string_view::npos ? std::string(raw)
                                                                          : text::decode_html_references(raw);
            }
            // The first of several attributes with one name wins. Names are already in lower case
            // here, so id=1 ID=2 leaves id with the value 1.
            const bool repeated = std::any_of(attributes.begin(), attributes.end(),
                                              [&](const HtmlAttribute& a) { return a.name == attribute.name; });
            if (!repeated) attributes.push_back(std::move(attribute));
        }
        pos_ = i;
        handler_.start_tag(name, attributes);
        return contents_of(name);
    }

    // The contents of the elements whose text runs to their own end tag.
    bool contents_of(const std::string& name) {
        const bool raw = name == "script" || name == "style" || name == "xmp" || name == "iframe" ||
                         name == "noembed" || name == "noframes";
        // Character references are decoded in these two but not in the raw elements: "&amp;"
        // becomes "&" in a title and stays as written in a script.
        const bool text_only = name == "title" || name == "textarea";
        if (!raw && !text_only) return true;
        const std::size_t end = find_end_tag(html_, pos_, name);
        // Without an end tag, the rest of the document becomes this element's text and the handler
        // gets no end tag for it.
        if (end == std::string_view::npos) {
            emit_text(html_.substr(pos_), text_only);
            pos_ = html_.size();
            return false;
        }
        emit_text(html_.substr(pos_, end - pos_), text_only);
        pos_ = end;
        return end_tag();
    }

    std::string_view html_;
    HtmlTokenHandler& handler_;
    std::size_t pos_ = 0;
};

}  // namespace

void tokenize_html(std::string_view html, HtmlTokenHandler& handler) { Tokenizer(html, handler).run(); }

std::string_view attribute_value(const std::vector<HtmlAttribute>& attributes, std::string_view name) {
    for (const auto& attribute : attributes) {
        if (attribute.name == name) return attribute.value;
    }
    return {};
}

}  // namespace tessellor::storefront
