#pragma once
// Reading the reply of one whitelisted write. Only a reply that holds the
// operation's root field as an object without user errors counts as written:
// a missing or null root is a failure of that record with a fixed text, and
// user errors are a failure with their messages.

#include "catalog_core/base/json_io.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

// The messages of Shopify's userErrors joined by "; " (an entry without a
// message gives its whole text); empty without errors.
std::string user_errors_text(const json::array& user_errors);

// Why the write whose reply data this is did not write its record; nothing
// when it did.
std::optional<std::string> write_reply_failure(const json::object& data, std::string_view root_field);

}  // namespace tessellor
