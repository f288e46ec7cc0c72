#pragma once
// UTF-8 <-> UTF-16 at the Win32 boundary.

#include <optional>
#include <string>
#include <string_view>

namespace tessellor::platform::win {

// Ill-formed UTF-8 sequences become U+FFFD.
std::wstring widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);
// True when the bytes are well-formed UTF-8 (the empty text included).
bool is_utf8(std::string_view bytes);

}  // namespace tessellor::platform::win
