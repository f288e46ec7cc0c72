#pragma once
// The text of a Turkish source phrase or dotted message key in the interface
// language, with named placeholders filled.

#include <map>
#include <string>
#include <string_view>

namespace tessellor {

using TextParams = std::map<std::string, std::string, std::less<>>;

std::string ui_text(std::string_view source, const TextParams& params = {});
// The Turkish source phrase of a displayed translation; the value itself otherwise.
std::string canonical_ui_text(std::string_view displayed);

}  // namespace tessellor
