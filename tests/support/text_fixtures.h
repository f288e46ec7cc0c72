#pragma once
// Texts of a chosen length for the tests of lengths and limits.

#include <string>

namespace tessellor::testing {

// unit written times times ("ş", 3 gives "şşş").
inline std::string repeat_text(const std::string& unit, int times) {
    std::string out;
    out.reserve(unit.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

}  // namespace tessellor::testing
