#pragma once
// Addresses handed to the browser and the mail program.

#include <string>
#include <string_view>

namespace tessellor {

// Percent-encoding of the UTF-8 bytes of text: only ASCII letters, digits and
// "-", ".", "_", "~" stay as they are (a blank becomes %20, a slash %2F).
std::string percent_encode(std::string_view text);

// "mailto:" + address + "?subject=...&body=..." with both values encoded;
// the body parameter is present even when the body is empty.
std::string mailto_address(std::string_view address, std::string_view subject, std::string_view body);

}  // namespace tessellor
