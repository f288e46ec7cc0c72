/*
 * Turns the shared-string XML into one text buffer plus end offsets, and supplies the text
 * routines the cell reader also uses for inline strings. For each item the text pieces are
 * gathered first and the escapes decoded afterwards, so the stored offsets refer to decoded UTF-8
 * bytes.
 */
#include "catalog_core/workbook/shared_strings.h"

#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/xml_pull.h"

#include <unicode/utf16.h>

namespace tessellor::xlsx {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of an escape at pos ("_xHHHH_"), or -1.
int escape_at(const std::string& s, size_t pos) {
    // An escape takes exactly seven bytes: _x0041_ gives 65.
    if (pos + 7 > s.size() || s[pos] != '_' || s[pos + 1] != 'x' || s[pos + 6] != '_') return -1;
    int unit = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        const int h = hex_value(s[i]);
        if (h < 0) return -1;
        unit = unit * 16 + h;
    }
    return unit;
}

}  // namespace

void decode_cell_escapes(std::string& text) {
    size_t pos = text.find("_x");
    if (pos == std::string::npos) return;
    std::string out(text, 0, pos);
    while (pos < text.size()) {
        const int unit = escape_at(text, pos);
        if (unit < 0) {
            // Only one character is passed over, so an escape may begin at the next one. Decoded
            // output is not scanned again: _x005F_x0041_ becomes the literal text _x0041_.
            out.push_back(text[pos++]);
            continue;
        }
        pos += 7;
        char32_t c = static_cast<char32_t>(unit);
        // A pair such as _xD83D__xDE00_ joins into U+1F600. A lead without its trail becomes
        // U+FFFD, and whatever follows it is then read on its own.
        if (U16_IS_LEAD(unit)) {
            const int trail = escape_at(text, pos);
            if (trail >= 0 && U16_IS_TRAIL(trail)) {
                c = U16_GET_SUPPLEMENTARY(unit, trail);
                pos += 7;
            } else {
                c = 0xFFFD;
            }
        } else if (U16_IS_TRAIL(unit)) {
            c = 0xFFFD;
        }
        text::append_utf8(out, c);
    }
    text = std::move(out);
}

void append_string_item(XmlPull& xml, std::string& out) {
    const int item_depth = xml.depth();
    bool in_text = false;
    while (true) {
        switch (xml.next()) {
            case XmlPull::Event::StartElement:
                // Phonetic runs hold <t> elements of their own, so they must be skipped whole or
                // their text would be mixed in.
                if (xml.name() == "rPh" || xml.name() == "rPr" || xml.name() == "phoneticPr") xml.skip_element();
                else in_text = xml.name() == "t";
                break;
            case XmlPull::Event::Text:
                if (in_text) xml.append_text(out);
                break;
            case XmlPull::Event::EndElement:
                in_text = false;
                // The depth has already dropped when an end tag is reported, so only the item's
                // own end tag gets below the starting depth.
                if (xml.depth() < item_depth) return;
                break;
            case XmlPull::Event::EndOfDocument: throw XmlError("string item ends early");
        }
    }
}

SharedStrings SharedStrings::parse(std::string_view xml) {
    SharedStrings table;
    XmlPull reader(xml);
    std::string item;
    for (auto e = reader.next(); e != XmlPull::Event::EndOfDocument; e = reader.next()) {
        if (e != XmlPull::Event::StartElement || reader.name() != "si") continue;
        item.clear();
        append_string_item(reader, item);
        decode_cell_escapes(item);
        table.text_ += item;
        // An empty item is recorded too, since cells refer to strings by position: "ab", "" and
        // "c" give the ends 2, 2 and 3.
        table.ends_.push_back(static_cast<std::uint32_t>(table.text_.size()));
    }
    return table;
}

}  // namespace tessellor::xlsx
