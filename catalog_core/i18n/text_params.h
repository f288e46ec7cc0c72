#pragma once
// Named placeholder values of a text lookup: {"count", "3"} fills "{count}".

#include <functional>
#include <map>
#include <string>

namespace tessellor {

using TextParams = std::map<std::string, std::string, std::less<>>;

}  // namespace tessellor
