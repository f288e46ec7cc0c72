// The running program and the update hand-over: Windows PowerShell started
// on the apply script as a detached process without a console window.
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/windows/wide_text.h"
#include "catalog_core/platform/windows/windows_platform.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tessellor::platform {
namespace win {
namespace {

// The system's text of an error code, in English where the system has it.
std::string system_error_text(DWORD code) {
    LPWSTR buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in the pointer, hence
    // the cast. IGNORE_INSERTS leaves placeholders such as %1 alone, since no values are passed
    // for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    // Code 5 gives "error 5: Access is denied."; without a system text only "error 5" remains.
    return "error " + std::to_string(code) + (text.empty() ? "" : ": " + narrow(text));
}

// One argument as the C runtime and CommandLineToArgvW read it back: quoted
// when it is empty or holds white space or quotes; backslashes doubled where
// they come before a quote.
void append_argument(std::wstring& line, const std::wstring& argument) {
    if (!line.empty()) line.push_back(L' ');
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line.push_back(L'"');
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows whether they need doubling.
        // Before a quote, n of them become 2n + 1, the extra one escaping the quote: a\"b is
        // written as "a\\\"b".
        if (c == L'"') line.append(backslashes * 2 + 1, L'\\');
        else line.append(backslashes, L'\\');
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, L'\\');
    line.push_back(L'"');
}

}  // namespace

std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    std::wstring line;
    append_argument(line, program);
    for (const std::wstring& argument : arguments) append_argument(line, argument);
    return line;
}

std::filesystem::path windows_powershell(const std::filesystem::path& windows_folder) {
    const std::filesystem::path candidate =
        windows_folder / L"System32" / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";  // tl-not-a-key
    // The error code overload makes a path that cannot be examined count as missing instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return L"powershell.exe";
}

void start_detached(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                    const std::filesystem::path& working_folder) {
    // CreateProcessW may write into its command line, so it gets a modifiable string of its own.
    std::wstring line = command_line(program.wstring(), arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // No application name: a bare program name is looked up on the search path.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
    // Both returned handles are closed after a successful start; this releases only our references
    // and does not end the process.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, working_folder.c_str(),
                          &startup, &process)) {
        throw std::runtime_error("The update could not be started (" + system_error_text(::GetLastError()) + ").");
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace win

std::filesystem::path running_executable() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        // A name that does not fit is cut off and the returned length equals the buffer size, so
        // only a smaller length proves the path complete. Otherwise the buffer doubles, from 260
        // to 520 characters and so on.
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::absolute(std::filesystem::path(path));
        }
        path.resize(path.size() * 2);
    }
}

unsigned long current_process_id() { return ::GetCurrentProcessId(); }

// The comparison is case-sensitive, unlike Windows file names, and that is what tells the two
// builds apart. When the path lookup fails, the empty name gives false.
bool running_as_installed_windows_program() {
    return running_executable().filename().wstring() == win::INSTALLED_EXECUTABLE_NAME;
}

void start_powershell_script(const std::filesystem::path& script,
                             const std::vector<std::pair<std::string, std::string>>& parameters,
                             const std::filesystem::path& working_folder) {
    // An unset or empty WINDIR falls back to the usual folder.
    const wchar_t* windir = _wgetenv(L"WINDIR");
    const std::filesystem::path shell = win::windows_powershell(windir && *windir ? windir : L"C:\\Windows");
    // -File has to be the last of PowerShell's own options: whatever follows the script path is
    // handed to the script as its parameters.
    std::vector<std::wstring> arguments = {L"-NoProfile", L"-NonInteractive", L"-ExecutionPolicy", L"Bypass",
                                           L"-File",      script.wstring()};
    // Name and value stay separate elements, so each is quoted by itself and a value with spaces
    // reaches the script whole.
    for (const auto& [name, value] : parameters) {
        arguments.push_back(win::widen("-" + name));
        arguments.push_back(win::widen(value));
    }
    win::start_detached(shell, arguments, working_folder);
}

}  // namespace tessellor::platform
