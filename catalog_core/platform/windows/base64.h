#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) of the stored token forms.

#include <optional>
#include <string>
#include <string_view>

namespace tessellor::platform::win {

std::string base64_encode(std::string_view bytes);
// Nothing when the text is not padded standard Base64; white space is not allowed.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tessellor::platform::win
