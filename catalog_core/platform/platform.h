#pragma once
// The services the operating system provides. The Windows side lives in
// platform/windows/ (Win32 API and the standard library only); the Linux side
// in platform/linux/. The rest of the program calls only these functions.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessellor::platform {

// The single-instance lock: a held handle (or a plain marker where there is no
// named mutex) for the first copy; nullptr when another copy runs in this
// logon session. The caller keeps the result for the life of the process.
std::shared_ptr<void> acquire_single_instance();

// Native message box without owner, information icon, one OK button. Any
// failure to show it is ignored.
void show_native_info_box(const std::string& caption, const std::string& text);

// The user's default locale name ("tr-TR"); empty where the system has none
// to report (Linux reads the language variables instead).
std::string user_default_locale_name();

// Token protection for the account session: the stored form of a token and
// the token of a stored form. The empty text gives the empty text.
// On Windows these are the data-protection interface of the current user
// (platform/windows/ also names them _dpapi_protect/_dpapi_unprotect).
std::string protect_token(const std::string& token);
std::string unprotect_token(const std::string& stored);
// True once after a damaged key of the token protection was replaced by a new
// one (the tokens saved under the old key are lost: the user signs in again);
// false otherwise, and always where the system keeps the key itself.
bool take_token_key_notice();

// Opens a folder in the system's file manager; false when that failed. It may
// wait a few seconds for the opener's answer, so callers run it on a worker.
bool open_folder_in_shell(const std::filesystem::path& folder);

// The atomic save in two steps. The constructor creates the missing parent
// folders (private_directories), removes the temporary files that earlier
// interrupted saves of the same target left (the temporary file of a save
// still running, in any process, is left alone), writes content to a
// temporary file beside the target (named by save_file_names.h) and flushes
// it to the disk; commit() then replaces the target with it in one rename, so
// a reader sees the old file or the new one, never a part. A staged save that
// is never committed is removed. Both steps throw
// std::filesystem::filesystem_error carrying the system's own cause; a failed
// save leaves the previous file as it was and no temporary file behind.
// POSIX: open, write, fsync, rename (files 0600; the temporary file stays
// open and locked until it is renamed). Windows: write, FlushFileBuffers,
// then MoveFileExW with replace and write-through.
class StagedSave {
public:
    StagedSave(const std::filesystem::path& target, std::string_view content);
    ~StagedSave();
    StagedSave(const StagedSave&) = delete;
    StagedSave& operator=(const StagedSave&) = delete;

    const std::filesystem::path& temporary_path() const { return temporary_; }
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    void* handle_ = nullptr;  // the open temporary file (the system's own kind of handle)
    bool committed_ = false;
};

// Both steps at once.
inline void save_file_atomically(const std::filesystem::path& path, std::string_view content) {
    StagedSave(path, content).commit();
}
// Removes the temporary files of interrupted saves in folder and its
// subfolders (at start); a missing folder is no error. Never throws.
void remove_interrupted_saves(const std::filesystem::path& folder) noexcept;

// Creates folder with its missing parents, each new one readable only by the
// user (0700 on POSIX). Throws std::filesystem::filesystem_error.
void create_private_directories(const std::filesystem::path& folder);
// Makes an existing folder or file readable only by the user (0700 for
// folders, 0600 for files on POSIX; Windows folders of the user's profile are
// private already). False when that failed.
bool restrict_to_user(const std::filesystem::path& path) noexcept;
// Creates an empty file readable only by the user when none exists (so a
// database made in it keeps that mode); an existing file is left as it is.
void create_private_file(const std::filesystem::path& path);
// Opens the file for reading and appending ("a+b"), creating it readable only
// by the user; nullptr on failure (errno tells why).
std::FILE* open_private_append(const std::filesystem::path& path);
// The running program's executable, as an absolute path, and its process id.
std::filesystem::path running_executable();
unsigned long current_process_id();

// True when this is the installed Windows program, which may hand over to an
// update installer: on Windows, an executable named "Tessellor.exe" (what the
// installer puts in place; a development build is "tessellor.exe"). Never on
// other systems.
bool running_as_installed_windows_program();

// Starts Windows PowerShell on a script file, with the script's named
// parameters ("-Name" then its value, each one argument whatever it holds):
// "-NoProfile -NonInteractive -ExecutionPolicy Bypass -File script ...", as a
// process of its own with no console window, the given working folder and no
// handles inherited, not waited for. PowerShell is
// %WINDIR%\System32\WindowsPowerShell\v1.0\powershell.exe when that file
// exists, else powershell.exe through the search path. Raises
// std::runtime_error with the system's reason when it cannot be started;
// outside Windows there is no PowerShell to start and it always raises.
void start_powershell_script(const std::filesystem::path& script,
                             const std::vector<std::pair<std::string, std::string>>& parameters,
                             const std::filesystem::path& working_folder);

}  // namespace tessellor::platform
