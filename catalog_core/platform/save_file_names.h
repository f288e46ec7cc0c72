#pragma once
// The names of the temporary files of atomic saves, shared by the save of
// every system: the target's own name, a dot, 16 hexadecimal digits and
// ".tmp" (kestrova_session.json.0123456789abcdef.tmp). Only names of this
// form are ever taken for leftovers of an interrupted save.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessellor::platform {

inline constexpr std::size_t SAVE_SUFFIX_DIGITS = 16;
inline constexpr std::string_view SAVE_SUFFIX_END = ".tmp";

inline std::string temporary_save_name(std::string_view file_name, std::uint64_t random) {
    std::string name(file_name);
    name.push_back('.');
    for (int shift = 60; shift >= 0; shift -= 4) name.push_back("0123456789abcdef"[(random >> shift) & 0xF]);
    name += SAVE_SUFFIX_END;
    return name;
}

// True when entry is the temporary file of a save of file_name; an empty
// file_name stands for any target.
inline bool is_temporary_save_of(std::string_view entry, std::string_view file_name = {}) {
    const std::size_t tail = 1 + SAVE_SUFFIX_DIGITS + SAVE_SUFFIX_END.size();
    if (entry.size() <= tail || !entry.ends_with(SAVE_SUFFIX_END)) return false;
    const std::string_view target = entry.substr(0, entry.size() - tail);
    if (!file_name.empty() && target != file_name) return false;
    if (entry[target.size()] != '.') return false;
    for (char c : entry.substr(target.size() + 1, SAVE_SUFFIX_DIGITS)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace tessellor::platform
