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

}  // namespace tessellor::platform::win

#include <string>

namespace tessellor::platform {

// The data-protection interface of the current user; protect_token and
// unprotect_token of platform.h are these on Windows.
std::string _dpapi_protect(const std::string& token);
std::string _dpapi_unprotect(const std::string& stored);

}  // namespace tessellor::platform
