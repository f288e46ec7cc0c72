#pragma once
// Standard Base64 with padding.

#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

std::string base64_encode(std::string_view bytes);
// Nothing when the text is not standard padded Base64 (white space is not allowed).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tessellor
