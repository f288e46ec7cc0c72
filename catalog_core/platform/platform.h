#pragma once
// The services the operating system provides. The Windows side lives in
// platform/windows/ (Win32 API and the standard library only); the Linux side
// in platform/linux/. The rest of the program calls only these functions.

#include <filesystem>
#include <memory>
#include <string>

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

// Opens a folder in the system's file manager; false when that failed.
bool open_folder_in_shell(const std::filesystem::path& folder);

}  // namespace tessellor::platform
