// Opens a folder in the shell's file browser.
#include "catalog_core/platform/platform.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <system_error>

namespace tessellor::platform {

bool open_folder_in_shell(const std::filesystem::path& folder) {
    // Only folders: the shell would run a program or open a document instead.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    // Called on a worker thread: the shell's extensions want COM on it.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) ::CoUninitialize();
    // Values up to 32 are the shell's error codes.
    return result > 32;
}

}  // namespace tessellor::platform
