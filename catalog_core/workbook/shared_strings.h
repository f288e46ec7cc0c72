#pragma once
// The shared-string table of a workbook (reader internals), held compactly:
// one text buffer and the end of each string in it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::xlsx {

class SharedStrings {
public:
    // Parses the table's XML. Throws XmlError when it is not well formed.
    static SharedStrings parse(std::string_view xml);

    std::size_t size() const { return ends_.size(); }
    std::string_view at(std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
};

// Decodes the escapes of stored cell text in place: "_xHHHH_" is the UTF-16
// code unit HHHH (a surrogate pair as two escapes), "_x005F_" the underscore.
void decode_cell_escapes(std::string& text);

// Appends the text of a string item (<si> or <is>) at the reader's current
// start element: its <t> elements, rich-text runs included, phonetic runs left
// out. The reader ends past the item's end tag.
class XmlPull;
void append_string_item(XmlPull& xml, std::string& out);

}  // namespace tessellor::xlsx
