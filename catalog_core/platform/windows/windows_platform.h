#pragma once
// Names and texts of the Windows platform services, shared by their sources
// and their checks.

namespace tessellor::platform::win {

// The single-instance mutex, in the namespace of the current logon session.
inline constexpr const wchar_t* SINGLE_INSTANCE_MUTEX_NAME = L"Local\\Tessellor_SingleInstance";

// The description stored with every protected token.
inline constexpr const wchar_t* DPAPI_DESCRIPTION = L"Tessellor";

inline constexpr const char* DPAPI_PREFIX = "dpapi:";
inline constexpr const char* FALLBACK_PREFIX = "fallback:";

inline constexpr const char* DPAPI_PROTECT_FAILED = "Windows DPAPI gizli anahtarı şifreleyemedi.";
inline constexpr const char* DPAPI_UNPROTECT_FAILED = "Windows DPAPI kayıtlı gizli anahtarı çözemedi.";

// The longest locale name the system reports, its terminating zero included.
inline constexpr int LOCALE_NAME_BUFFER = 85;

// The executable the installer puts in place; a development build has another name.
inline constexpr const wchar_t* INSTALLED_EXECUTABLE_NAME = L"Tessellor.exe";

}  // namespace tessellor::platform::win

#include <filesystem>
#include <string>
#include <vector>

namespace tessellor::platform::win {

// The command line of a program and its arguments, each quoted so that the
// C runtime and CommandLineToArgvW read it back as one argument.
std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& arguments);
// What start_powershell_script starts: the file in the Windows folder, else
// "powershell.exe" for the search path.
std::filesystem::path windows_powershell(const std::filesystem::path& windows_folder);
// Starts a program as a process of its own: no console window, its own
// process group, the working folder given, no handles inherited, not waited for.
void start_detached(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                    const std::filesystem::path& working_folder);

}  // namespace tessellor::platform::win

namespace tessellor::platform {

// The data-protection interface of the current user; protect_token and
// unprotect_token of platform.h are these on Windows.
std::string _dpapi_protect(const std::string& token);
std::string _dpapi_unprotect(const std::string& stored);

}  // namespace tessellor::platform
