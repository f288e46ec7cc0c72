#pragma once
// The script Windows PowerShell runs to install a verified update once the
// program has closed. Its text is fixed; the values come as its parameters.

#include <filesystem>
#include <string_view>

namespace tessellor {

// The script text (without the byte-order mark written before it).
std::string_view update_apply_script();

// Writes the script as UTF-8 with a byte-order mark (so that Windows
// PowerShell reads it as UTF-8), creating its folder, replacing an older
// file; returns the path.
std::filesystem::path write_apply_helper(const std::filesystem::path& script_path);

}  // namespace tessellor
