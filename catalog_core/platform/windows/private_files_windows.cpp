// Files and folders of the user on Windows: the data folder lies in the
// user's profile, whose permissions already keep other users out, so new
// folders and files take those.
#include "catalog_core/platform/platform.h"

#include <windows.h>

#include <cstdio>
#include <system_error>

namespace tessellor::platform {

namespace fs = std::filesystem;

void create_private_directories(const fs::path& folder) {
    if (folder.empty()) return;
    fs::create_directories(folder);
}

bool restrict_to_user(const fs::path& path) noexcept {
    std::error_code error;
    return fs::exists(path, error);
}

void create_private_file(const fs::path& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw fs::filesystem_error("cannot create file", path,
                                   std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
    }
    ::CloseHandle(file);
}

std::FILE* open_private_append(const fs::path& path) { return ::_wfopen(path.c_str(), L"a+b"); }

}  // namespace tessellor::platform
