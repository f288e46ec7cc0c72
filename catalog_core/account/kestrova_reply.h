#pragma once
// Reading the account service's replies: bodies decoded as UTF-8, the
// service's message of an error reply, and its short form for display.

#include <string>
#include <string_view>

namespace tessellor {

// The service's message of an error reply: of a JSON object the first
// non-empty of msg, message, error_description and error (else the body
// text); of any other body the body text; of an empty body a short
// description of the status.
std::string kestrova_error_message(long status, const std::string& body_text);

// The message as the user sees it: an HTML error page becomes its title or
// its visible text, shortened; any other message is kept whole.
std::string kestrova_display_message(const std::string& message);

// A short description of an HTTP status ("Bad Gateway").
std::string http_status_description(long status);

}  // namespace tessellor
