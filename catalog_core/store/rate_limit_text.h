#pragma once
// Whether a failed read was refused for its rate: the text of the error,
// case-folded, names throttling, HTTP 429, too many requests, a rate limit or
// an exceeded quota.

#include <string_view>

namespace tessellor {

bool is_rate_limit_error_text(std::string_view error_text);

}  // namespace tessellor
