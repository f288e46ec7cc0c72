// The atomic save on Windows: the temporary file is written, flushed with
// FlushFileBuffers and moved over the target with MoveFileExW (replace
// existing, write through). A running save keeps its temporary file open
// without delete sharing, so a sweep of leftovers cannot remove it.
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/save_file_names.h"
#include "catalog_core/platform/windows/wide_text.h"

#include <windows.h>

#include <random>
#include <system_error>
#include <vector>

namespace tessellor::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path, DWORD error) {
    throw fs::filesystem_error(what, path, std::error_code(static_cast<int>(error), std::system_category()));
}

std::uint64_t random_suffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return rng();
}

// Removes the leftovers of earlier saves of file_name in folder (any target
// when file_name is empty), and with recurse those of its subfolders. A file
// that a running save holds open cannot be deleted and stays.
void remove_leftovers(const fs::path& folder, std::string_view file_name, bool recurse) {
    WIN32_FIND_DATAW found{};
    const fs::path pattern = folder / L"*";
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<fs::path> folders;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool is_link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!is_folder && is_temporary_save_of(win::narrow(name), file_name)) ::DeleteFileW((folder / name).c_str());
        else if (recurse && is_folder && !is_link) folders.push_back(folder / name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const auto& sub : folders) remove_leftovers(sub, file_name, recurse);
}

void write_all(HANDLE file, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) fail("cannot write temporary file", path, ::GetLastError());
        content.remove_prefix(written);
    }
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path(L"."); }

HANDLE handle_value(void* handle) { return handle ? static_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE; }

}  // namespace

StagedSave::StagedSave(const fs::path& target, std::string_view content) : target_(target) {
    if (target.has_parent_path()) create_private_directories(target.parent_path());
    const std::string name = win::narrow(target.filename().wstring());
    remove_leftovers(folder_of(target), name, false);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 5 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary_ = folder_of(target) / win::widen(temporary_save_name(name, random_suffix()));
        // No delete sharing: a sweep of leftovers cannot remove it while it is open.
        file = ::CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) fail("cannot create temporary file", target, ::GetLastError());
    handle_ = file;
    try {
        write_all(file, content, target);
        if (!::FlushFileBuffers(file)) fail("cannot flush temporary file", target, ::GetLastError());
    } catch (...) {
        ::CloseHandle(file);
        handle_ = nullptr;
        ::DeleteFileW(temporary_.c_str());
        throw;
    }
}

StagedSave::~StagedSave() {
    if (handle_) ::CloseHandle(handle_value(handle_));
    if (!committed_) ::DeleteFileW(temporary_.c_str());
}

void StagedSave::commit() {
    if (committed_) return;
    // The file is closed only now, right before the move.
    if (handle_) {
        const bool closed = ::CloseHandle(handle_value(handle_)) != 0;
        handle_ = nullptr;
        if (!closed) fail("cannot close temporary file", target_, ::GetLastError());
    }
    if (!::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail("cannot replace file", target_, ::GetLastError());
    }
    committed_ = true;
}

void remove_interrupted_saves(const fs::path& folder) noexcept {
    try {
        remove_leftovers(folder, {}, true);
    } catch (...) {
        // A folder that cannot be listed keeps its leftovers for the next start.
    }
}

}  // namespace tessellor::platform
