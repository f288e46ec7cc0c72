#pragma once
// The one normal form under which a product's or a collection's description
// is compared: what a description box, an editor or a workbook cell holds
// against the visible text of the stored HTML. Line ends (CR, CRLF, LF) are
// one, no-break spaces are spaces, every line is trimmed and empty lines are
// dropped, so an untouched description never counts as changed.

#include <string>
#include <string_view>

namespace tessellor {

// Typed or read text in the normal form; lines joined by "\n".
std::string description_box_text(std::string_view typed);
// The visible text of stored HTML (plain_text_from_html) in the same form.
std::string description_visible_text(std::string_view html);
// True when the stored HTML is exactly what simple paragraphs of its own text
// would give, so sending simple paragraphs (text_to_simple_html) loses
// nothing of it; false for lists, links, images, tables and other markup.
bool description_is_simple_html(std::string_view html);

}  // namespace tessellor
