/*
 * Writes a JSON backup under a name not yet taken: an empty file reserves the name, then the
 * content replaces it.
 */
#include "catalog_core/pending/apply_backup.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace tessellor {
namespace {

// Claims the name by creating the empty file; false when it already exists.
bool claim(const std::filesystem::path& path) {
    // The "x" makes opening fail on an existing file, so check and creation are one step.
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    if (file) {
        std::fclose(file);
        return true;
    }
    // Other failures must throw: returning false would make the caller try new numbers forever.
    if (errno == EEXIST || std::filesystem::exists(path)) return false;
    throw std::filesystem::filesystem_error("backup", path, std::error_code(errno, std::generic_category()));
}

}  // namespace

std::filesystem::path write_apply_backup(const std::filesystem::path& folder, std::string_view stem,
                                         const json::value& content) {
    std::filesystem::create_directories(folder);
    const std::string base(stem);
    std::filesystem::path path;
    for (int n = 1;; ++n) {
        path = folder / (n == 1 ? base + ".json" : base + "_" + std::to_string(n) + ".json");
        if (claim(path)) break;
    }
    try {
        json::write_json_atomic(path, content);
    } catch (...) {
        // A failed removal must not hide the write's own exception.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
    return path;
}

}  // namespace tessellor
