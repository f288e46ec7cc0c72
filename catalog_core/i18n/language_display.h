#pragma once
// The flag and display strings of the language boxes: "🇹🇷  Türkçe".

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The pack's flag; else the built-in flag of tr, en and es; else the regional
// indicator pair of a two-letter code; else the globe.
std::string _language_flag(std::string_view code);
// Flag, two spaces and the display name (the code for an unlisted code), trimmed.
std::string _language_display(std::string_view code);
// The display strings of all discovered languages, in discovery order.
std::vector<std::string> _language_display_values();
// The listed code whose display string or bare name equals the text; else fallback.
std::string _language_code_from_display(std::string_view display, std::string_view fallback = "tr");

}  // namespace tessellor
