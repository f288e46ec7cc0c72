/*
 * Collects SEO facts from a page's token events and reads the schema types out of its JSON-LD
 * blocks. A start tag either stores a fact from its attributes or opens a title, heading or
 * JSON-LD script; text goes to whatever is open, and the end tag closes it and stores the result.
 * The public fields are therefore complete only after feed returns. jsonld_types is a separate
 * step that parses the collected blocks. A parser object is never reset, so a second feed would
 * add to the first page's facts.
 */
#include "catalog_core/storefront/page_facts.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <boost/json/parse.hpp>

namespace tessellor::storefront {
namespace {

std::string folded(std::string_view value) { return text::case_fold(clean_text(value)); }

// The blank between pieces keeps words on either side of a tag apart: "Big<br>Sale" arrives as two
// pieces and becomes "Big Sale". clean_text then tidies the white space.
std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const auto& piece : pieces) {
        if (!out.empty()) out += ' ';
        out += piece;
    }
    return clean_text(out);
}

void add_types(const boost::json::value& type, std::set<std::string>& types) {
    if (type.is_string()) {
        types.insert(std::string(type.get_string()));
    } else if (type.is_array()) {
        for (const auto& member : type.get_array()) {
            std::string text = member.is_string() ? std::string(member.get_string()) : json::text_of(member);
            if (!text.empty()) types.insert(std::move(text));
        }
    }
}

void walk(const boost::json::value& value, std::set<std::string>& types, int depth) {
    // Bounds the recursion. The outermost value has depth 0, and each object or list entered adds
    // one.
    if (depth > JSONLD_MAX_DEPTH) return;
    if (value.is_object()) {
        const auto& object = value.get_object();
        if (const auto* type = object.if_contains("@type")) add_types(*type, types);
        for (const auto& member : object) walk(member.value(), types, depth + 1);
    } else if (value.is_array()) {
        for (const auto& member : value.get_array()) walk(member, types, depth + 1);
    }
}

}  // namespace

void StorefrontHTMLParser::feed(std::string_view html) {
    try {
        tokenize_html(html, *this);
    } catch (...) {
        // What was gathered so far is used.
    }
}

std::string StorefrontHTMLParser::title() const { return joined(title_pieces_); }

void StorefrontHTMLParser::start_tag(std::string_view name, const std::vector<HtmlAttribute>& attributes) {
    if (name == "title") {
        in_title_ = true;
    } else if (name == "h1") {
        in_h1_ = true;
        h1_pieces_.clear();
    } else if (name == "link") {
        const std::string rel = folded(attribute_value(attributes, "rel"));
        const std::string href(attribute_value(attributes, "href"));
        // rel may hold several words, so a part match is enough. A link with a blank href leaves
        // an earlier canonical in place.
        if (rel.find("canonical") != std::string::npos && !clean_text(href).empty()) canonical = href;
        const std::string language = clean_text(attribute_value(attributes, "hreflang"));
        if (rel.find("alternate") != std::string::npos && !language.empty()) hreflang.emplace_back(language, href);
    } else if (name == "meta") {
        if (folded(attribute_value(attributes, "name")) == "robots") {
            meta_robots = std::string(attribute_value(attributes, "content"));
        }
    } else if (name == "a") {
        const std::string href(attribute_value(attributes, "href"));
        if (!clean_text(href).empty()) links.push_back(href);
    } else if (name == "script") {
        // Other scripts leave the flag unset, so their code is dropped when it arrives as text.
        if (folded(attribute_value(attributes, "type")).find("ld+json") != std::string::npos) {
            in_jsonld_ = true;
            jsonld_text_.clear();
        }
    }
}

void StorefrontHTMLParser::end_tag(std::string_view name) {
    if (name == "title") {
        in_title_ = false;
    } else if (name == "h1" && in_h1_) {
        in_h1_ = false;
        // Headings and JSON-LD blocks are stored only at their end tag, so one cut off by the end
        // of the page is lost. Title pieces need no end tag, because title() joins them on demand.
        std::string heading = joined(h1_pieces_);
        if (!heading.empty()) h1_values.push_back(std::move(heading));
        h1_pieces_.clear();
    } else if (name == "script" && in_jsonld_) {
        in_jsonld_ = false;
        std::string blob = text::trim_space(jsonld_text_);
        if (!blob.empty()) jsonld_blobs.push_back(std::move(blob));
        jsonld_text_.clear();
    }
}

void StorefrontHTMLParser::text(std::string_view text) {
    // The pieces are copied because the view passed in may not outlive this call.
    if (in_title_) title_pieces_.emplace_back(text);
    if (in_h1_) h1_pieces_.emplace_back(text);
    if (in_jsonld_) jsonld_text_.append(text);
}

std::set<std::string> jsonld_types(const std::vector<std::string>& blobs) {
    std::set<std::string> types;
    for (const auto& blob : blobs) {
        boost::system::error_code error;
        boost::json::parse_options options;
        options.max_depth = JSONLD_MAX_DEPTH;
        // This form of parse reports bad JSON through the error code instead of throwing, so one
        // broken block does not cost the types of the others.
        const boost::json::value value = boost::json::parse(blob, error, {}, options);
        if (error) continue;
        walk(value, types, 0);
    }
    return types;
}

}  // namespace tessellor::storefront
