#pragma once
// A strict pull reader of one XML document held in memory, for the large
// parts of a workbook (worksheets, shared strings): it walks start tags, end
// tags and text without building a tree, so memory stays that of the
// document. Element and attribute names are given without their namespace
// prefix. A document type declaration is refused (no entities are defined or
// expanded), as is anything not well formed; both throw XmlError.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::xlsx {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document as UTF-8: a UTF-8 byte-order mark dropped, UTF-16 (marked by
// its byte-order mark) converted, invalid bytes replaced.
std::string xml_as_utf8(std::string bytes);

class XmlPull {
public:
    enum class Event { StartElement, EndElement, Text, EndOfDocument };

    // The document must outlive the reader (see xml_as_utf8).
    explicit XmlPull(std::string_view document);

    Event next();

    // Of the current start or end element.
    std::string_view name() const { return name_; }
    int depth() const { return static_cast<int>(open_.size()); }
    // Of the current start element: the attribute's value with references
    // decoded; nothing when absent.
    std::optional<std::string> attribute(std::string_view local_name) const;
    // Of the current text: appends it with references decoded and line ends
    // made line feeds.
    void append_text(std::string& out) const;
    // After a start element: skips to its end (the next event follows it).
    void skip_element();

private:
    struct Attribute {
        std::string_view name;
        std::string_view raw;
    };

    Event read_markup();
    Event read_start_tag();
    Event read_end_tag();
    void skip_past(std::string_view terminator);
    std::string_view read_name();
    void skip_space();
    [[noreturn]] void fail(const char* what) const;

    std::string_view doc_;
    size_t pos_ = 0;
    std::vector<std::string_view> open_;
    std::vector<Attribute> attributes_;
    std::string_view name_;
    std::string_view text_;
    bool text_is_cdata_ = false;
    bool pending_end_ = false;  // an empty element's end comes next
    bool seen_root_ = false;
};

// Appends raw XML character data with its references decoded (&amp; &lt; &gt;
// &quot; &apos; &#N; &#xH;) and line ends normalised; throws XmlError on any
// other reference.
void append_decoded(std::string_view raw, std::string& out);

}  // namespace tessellor::xlsx
