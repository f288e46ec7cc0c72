// Checks of the Windows platform services, built with mingw-w64 and run under
// wine by scripts/test_windows_platform. One line per check; the exit status
// is 1 when any check fails.
//
//   test_platform_windows.exe [--locale-only] [--expect-locale NAME]
//   test_platform_windows.exe --second-copy   (child: 10 refused, 20 first copy)
//   test_platform_windows.exe --installed-check  (child: 30 installed, 31 not)
//   test_platform_windows.exe --report FILE ARG...  (child: writes its
//     working folder and arguments to FILE)
// Started as "powershell.exe" (first argument -NoProfile), it writes its
// working folder and arguments to powershell_report.txt in its working folder.
// --locale-only runs the locale check alone: wine takes the user locale from
// the Unix one, and a Unix locale that is not installed also breaks the
// file names the other checks use.
#include "catalog_core/platform/platform.h"
#include "catalog_core/base/base64.h"
#include "catalog_core/platform/windows/wide_text.h"
#include "catalog_core/platform/windows/windows_platform.h"

#include <windows.h>
#include <dpapi.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessellor::platform::win::checks {
namespace {

// The child codes differ from 0, 1 and -1, so a child that ran the normal checks or never started
// is not mistaken for one that gave an answer.
constexpr int CHILD_REFUSED = 10;
constexpr int CHILD_FIRST_COPY = 20;
constexpr int CHILD_INSTALLED = 30;
constexpr int CHILD_NOT_INSTALLED = 31;
// A relative name: the child writes it in its working folder, and the parent looks for it in the
// folder where it expected the child to start.
constexpr const wchar_t* POWERSHELL_REPORT = L"powershell_report.txt";
constexpr const char* NO_ERROR_TEXT = "<no error>";

// Counts and prints results without throwing, so the checks after a failed one still run.
class Checker {
public:
    void check(bool ok, const std::string& name, const std::string& detail = {}) {
        ++total_;
        if (!ok) ++failed_;
        std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", name.c_str(), ok || detail.empty() ? "" : ": ",
                    ok ? "" : detail.c_str());
        // Flushed line by line so that the results so far survive if a later check crashes the
        // process.
        std::fflush(stdout);
    }
    int finish() const {
        std::printf("%d checks, %d failed\n", total_, failed_);
        return failed_ == 0 ? 0 : 1;
    }

private:
    int total_ = 0;
    int failed_ = 0;
};

// The text of the std::runtime_error that fn raises, or NO_ERROR_TEXT.
std::string error_text(const std::function<void()>& fn) {
    // Catches std::runtime_error and its descendants, std::filesystem::filesystem_error among
    // them. Any other exception passes through and ends the run.
    try {
        fn();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return NO_ERROR_TEXT;
}

std::wstring own_executable() {
    // 32768 characters hold the longest path Windows supports. The returned length excludes the
    // terminator, so the resize leaves exactly the path.
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

// Starts this program as a second copy and returns its exit status (-1 when
// it could not be run).
int run_second_copy() {
    // The path is quoted because it may contain spaces. The string is not const because
    // CreateProcessW may write into its command line buffer.
    std::wstring command = L"\"" + own_executable() + L"\" --second-copy";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    // Keeps this value if the child has not ended after 30 seconds, so a hang is reported as -1
    // and fails the comparison with either child code.
    DWORD status = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

// The steps depend on their order: this process holds the lock through the first four checks, then
// releases it and starts the child again to see the opposite answer.
void check_single_instance(Checker& checker) {
    std::shared_ptr<void> first = acquire_single_instance();
    checker.check(first != nullptr, "single instance: the first copy gets the lock");

    // CreateMutexW succeeds and returns a valid handle even when the name exists; only the last
    // error tells the difference, so it has to be read before any other system call.
    HANDLE again = ::CreateMutexW(nullptr, FALSE, SINGLE_INSTANCE_MUTEX_NAME);
    const DWORD error = ::GetLastError();
    checker.check(again != nullptr && error == ERROR_ALREADY_EXISTS,
                  "single instance: a second CreateMutexW of the name reports error 183",
                  "error " + std::to_string(error));
    // A named mutex exists as long as any handle to it is open. Keeping this one would leave the
    // name in use after the lock is released below.
    if (again) ::CloseHandle(again);

    checker.check(acquire_single_instance() == nullptr, "single instance: a second acquire gives nothing");

    int status = run_second_copy();
    checker.check(status == CHILD_REFUSED, "single instance: another process is refused while the lock is held",
                  "child status " + std::to_string(status));

    first.reset();
    status = run_second_copy();
    checker.check(status == CHILD_FIRST_COPY, "single instance: once released, another process gets the lock",
                  "child status " + std::to_string(status));
}

void check_locale(Checker& checker, const std::string& expected) {
    const std::string name = user_default_locale_name();
    if (expected.empty()) {
        // Without an expected name the exact value depends on the machine, so only its form is
        // checked. An embedded NUL would show that the terminator was counted as part of the name.
        checker.check(!name.empty() && name.find('\0') == std::string::npos, "locale: a name is read", "got '" + name + "'");
    } else {
        checker.check(name == expected, "locale: the name is " + expected, "got '" + name + "'");
    }
}

// Accepts the padded form with + and / and no line breaks. "YQ==" passes with two padding signs,
// while "Y===" has three and fails.
bool is_standard_base64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // For a text of padding signs alone, find_last_not_of gives npos and the addition wraps to 0,
    // so the count below rejects it.
    const size_t body = text.find_last_not_of('=') + 1;
    if (text.size() - body > 2) return false;
    return text.substr(0, body).find_first_not_of(alphabet) == std::string::npos;
}

// What the system itself reads from a protected blob: the bytes and the description.
bool system_unprotect(const std::string& blob, std::string& bytes, std::wstring& description) {
    // DATA_BLOB has no const form; the cast is needed although the call just reads its input.
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB out{};
    LPWSTR stored_description = nullptr;
    // With this flag the call fails instead of showing a prompt, which would block an unattended
    // run.
    if (!::CryptUnprotectData(&in, &stored_description, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return false;
    }
    // The system allocates both results, so they are copied out before being released with
    // LocalFree. On failure the caller's strings are left untouched.
    bytes.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    description = stored_description ? stored_description : L"";
    ::LocalFree(out.pbData);
    ::LocalFree(stored_description);
    return true;
}

// Tests each token in three ways: the form of the stored text, what the system's own call reads
// from it, and what the paired function reads back. The middle step would catch a mistake that
// protecting and unprotecting share and that therefore cancels out.
void check_protect_round_trip(Checker& checker) {
    checker.check(_dpapi_protect("").empty() && _dpapi_unprotect("").empty(), "dpapi: the empty text stays empty");

    struct Case {
        const char* label;
        std::string token;
    };
    // Non-ASCII letters show that bytes rather than characters are kept. The token of over 3000
    // characters would expose an encoder that breaks long lines, since a line break is outside the
    // accepted alphabet.
    const std::vector<Case> cases = {
        {"one byte", "a"},
        {"two bytes", "ab"},
        {"three bytes", "abc"},
        {"Turkish letters", "tökén-Ğİşı"},
        {"long JWT-like token", "eyJhbGciOiJIUzI1NiJ9." + std::string(3000, 'x') + ".sig_-"},
    };
    const std::string prefix = DPAPI_PREFIX;
    for (const Case& c : cases) {
        const std::string name = std::string("dpapi: ") + c.label;
        const std::string stored = _dpapi_protect(c.token);
        // A missing prefix gives an empty text, which the Base64 check rejects, so the case is
        // reported as a failure instead of being decoded from the wrong place.
        const std::string encoded = stored.starts_with(prefix) ? stored.substr(prefix.size()) : std::string();
        checker.check(is_standard_base64(encoded), name + " is stored as dpapi: and standard Base64", stored.substr(0, 40));

        std::string bytes;
        std::wstring description;
        const auto blob = base64_decode(encoded);
        // The short circuit matters: the blob may be dereferenced only when the decoding
        // succeeded.
        const bool read = blob && system_unprotect(*blob, bytes, description);
        checker.check(read && bytes == c.token && description == DPAPI_DESCRIPTION,
                      name + " holds the UTF-8 bytes and the description Tessellor");

        std::string back;
        const std::string error = error_text([&] { back = _dpapi_unprotect(stored); });
        checker.check(error == NO_ERROR_TEXT && back == c.token, name + " reads back", error);
    }
}

void check_damaged_dpapi(Checker& checker) {
    const std::string prefix = DPAPI_PREFIX;
    const std::string blob = *base64_decode(_dpapi_protect("refresh-token").substr(prefix.size()));
    std::string flipped_tail = blob;
    // XOR with a non-zero value is certain to change the byte, whatever it was.
    flipped_tail.back() = static_cast<char>(flipped_tail.back() ^ 0x5A);

    struct Case {
        const char* label;
        std::string stored;
    };
    // The values break at different stages: some are valid Base64 around unusable data, one has no
    // data, one is not Base64. All of them must end in the same message.
    const std::vector<Case> cases = {
        {"last byte changed", prefix + base64_encode(flipped_tail)},
        {"cut in half", prefix + base64_encode(blob.substr(0, blob.size() / 2))},
        {"nothing after the prefix", prefix},
        {"not Base64", prefix + "***not base64***"},
        {"Base64 of no protected blob", prefix + base64_encode("just some bytes")},
    };
    for (const Case& c : cases) {
        const std::string error = error_text([&] { _dpapi_unprotect(c.stored); });
        checker.check(error == DPAPI_UNPROTECT_FAILED, std::string("dpapi: damaged value fails, ") + c.label, error);
    }
}

// Values under the fallback prefix are plain Base64 of UTF-8 text. Broken ones must raise an
// error, while a text with no known prefix must quietly read as empty.
void check_fallback_and_foreign_forms(Checker& checker) {
    // Encodings made independently of this code.
    struct Vector {
        std::string token;
        std::string encoded;
    };
    // Fixed pairs, so the reader is not tested against an encoder from the same code. For "a", the
    // bits 01100001 split into 011000 and 010000, which are Y and Q, followed by two padding
    // signs.
    const std::vector<Vector> vectors = {
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"tökén-Ğİ", "dMO2a8Opbi3EnsSw"},
        {"eyJhbGciOiJIUzI1NiJ9.x_y-z", "ZXlKaGJHY2lPaUpJVXpJMU5pSjkueF95LXo="},
    };
    for (const Vector& v : vectors) {
        std::string read;
        const std::string error = error_text([&] { read = _dpapi_unprotect(FALLBACK_PREFIX + v.encoded); });
        checker.check(error == NO_ERROR_TEXT && read == v.token, "fallback: reads fallback:" + v.encoded, error);
    }
    checker.check(_dpapi_unprotect(FALLBACK_PREFIX).empty(), "fallback: nothing after the prefix is the empty token");

    struct Bad {
        const char* label;
        std::string stored;
    };
    // "YQ" lacks the padding to a multiple of four, and "YQ==YQ==" goes on after the end. The last
    // case is valid Base64 and fails only because its bytes FF FE cannot occur in UTF-8.
    const std::vector<Bad> bad = {
        {"not Base64", std::string(FALLBACK_PREFIX) + "@@@@"},
        {"missing padding", std::string(FALLBACK_PREFIX) + "YQ"},
        {"data after padding", std::string(FALLBACK_PREFIX) + "YQ==YQ=="},
        {"not UTF-8", std::string(FALLBACK_PREFIX) + base64_encode("\xff\xfe token")},
    };
    for (const Bad& b : bad) {
        const std::string error = error_text([&] { _dpapi_unprotect(b.stored); });
        checker.check(error != NO_ERROR_TEXT, std::string("fallback: fails when ") + b.label);
    }

    // The last two differ from the real prefix just by letter case or a leading space, so they pin
    // down that the prefix must match exactly.
    const std::vector<std::string> foreign = {"plain-token", "tlsec1:AAAA", "DPAPI:AAAA", " dpapi:AAAA"};
    for (const std::string& stored : foreign) {
        // Starts non-empty so that an empty result can come only from the call itself.
        std::string read = "unset";
        const std::string error = error_text([&] { read = _dpapi_unprotect(stored); });
        checker.check(error == NO_ERROR_TEXT && read.empty(), "foreign form reads as empty: " + stored, error + " / " + read);
    }
}

void check_open_folder(Checker& checker) {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    // The process id keeps folders of parallel runs apart, and the Turkish letters would be
    // damaged by a conversion through a narrow code page.
    const std::filesystem::path folder =
        std::filesystem::path(temp) / (L"Tessellor klasör Ğİ " + std::to_wstring(::GetCurrentProcessId()));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    checker.check(open_folder_in_shell(folder), "open folder: a folder with Turkish letters opens");
    checker.check(!open_folder_in_shell(folder / L"missing"), "open folder: a missing folder gives false");
    // The path exists but is a file. Handing it to the shell would start this program again, so
    // the call has to refuse it.
    checker.check(!open_folder_in_shell(own_executable()), "open folder: a program file is not started");
}

// A missing file gives a marker text rather than an empty string, so it cannot pass for an empty
// file.
std::string read_file(const std::filesystem::path& path) {
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (!file) return "<missing>";
    std::string content;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    std::fclose(file);
    return content;
}

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    // Gives up silently; a file that was not written shows up in the checks that look for it.
    if (!file) return;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

std::vector<std::wstring> names_in(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
    // Directory order is unspecified, so the names are sorted to be comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The system error code of the filesystem_error that fn raises; 0 without one.
int save_error_code(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::filesystem::filesystem_error& error) {
        return error.code().value();
    }
    return 0;
}

// One sequence on one folder: each step relies on the files left by those before it, so steps
// cannot be moved or removed alone.
void check_atomic_save(Checker& checker) {
    namespace fs = std::filesystem;
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    const fs::path folder = fs::path(temp) / (L"Tessellor kayıt Ğİ " + std::to_wstring(::GetCurrentProcessId()));
    // Neither the folder nor "veri" exists yet, so the first save has to create both levels.
    const fs::path target = folder / L"veri" / L"store_profile.json";

    save_file_atomically(target, "{\"language\": \"tr\"}\n");
    checker.check(read_file(target) == "{\"language\": \"tr\"}\n", "atomic save: creates the folders and the file");
    save_file_atomically(target, "ğüşıöç");
    // A single name in the folder means that the temporary file of the save is gone.
    checker.check(read_file(target) == "ğüşıöç" && names_in(target.parent_path()).size() == 1,
                  "atomic save: replaces the file and leaves no temporary file");

    // Three leftovers with different fates: one of the target's own, one of another file, and one
    // of the target's that is still in use. The next save may remove only the first.
    const fs::path leftover = target.parent_path() / L"store_profile.json.0123456789abcdef.tmp";
    const fs::path other = target.parent_path() / L"kestrova_session.json.0123456789abcdef.tmp";
    const fs::path running = target.parent_path() / L"store_profile.json.00000000000000aa.tmp";
    write_file(leftover, "old");
    write_file(other, "another file's save");
    write_file(running, "in progress");
    // Share mode 0 bars every other open of the file, including one for deletion. This makes it
    // look like a save still running, so the handle stays open until the check below is done.
    HANDLE held = ::CreateFileW(running.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    save_file_atomically(target, "third");
    checker.check(::GetFileAttributesW(leftover.c_str()) == INVALID_FILE_ATTRIBUTES,
                  "atomic save: a leftover of an interrupted save goes at the next save");
    checker.check(::GetFileAttributesW(other.c_str()) != INVALID_FILE_ATTRIBUTES &&
                      ::GetFileAttributesW(running.c_str()) != INVALID_FILE_ATTRIBUTES,
                  "atomic save: another file's and a running save's temporary files stay");
    ::CloseHandle(held);

    // A non-empty folder stands where the file should go, so it cannot be replaced. The error must
    // carry the system's code for that refusal, not one from cleaning up afterwards.
    const fs::path blocked = folder / L"blocked.json";
    fs::create_directories(blocked / L"inside");
    const int code = save_error_code([&] { save_file_atomically(blocked, "x"); });
    checker.check(code == ERROR_ACCESS_DENIED, "atomic save: a folder in the way fails with its own cause",
                  "code " + std::to_string(code));
    // The temporary file would have been next to the target, in this folder; only the two known
    // entries may remain.
    checker.check(names_in(folder) == std::vector<std::wstring>{L"blocked.json", L"veri"},
                  "atomic save: a failed save leaves no temporary file");

    // With the handle closed, the file that counted as running can go too. The leftovers lie one
    // level down, so the removal must descend into subfolders and still spare the real file.
    remove_interrupted_saves(folder);
    checker.check(::GetFileAttributesW(other.c_str()) == INVALID_FILE_ATTRIBUTES &&
                      ::GetFileAttributesW(running.c_str()) == INVALID_FILE_ATTRIBUTES && read_file(target) == "third",
                  "atomic save: the start removes every leftover below the data folder");

    std::FILE* log = open_private_append(folder / L"audit_log.jsonl");
    if (log) {
        std::fputs("one\n", log);
        std::fclose(log);
    }
    // Opened a second time on purpose: the first line survives only if opening an existing file
    // appends instead of truncating.
    log = open_private_append(folder / L"audit_log.jsonl");
    if (log) {
        std::fputs("two\n", log);
        std::fclose(log);
    }
    checker.check(read_file(folder / L"audit_log.jsonl") == "one\ntwo\n", "private append: lines are appended");
    std::error_code ignore;
    // The error code overload keeps a failed cleanup from throwing and ending the run.
    fs::remove_all(folder, ignore);
}

void check_wide_text(Checker& checker) {
    // The wide texts spell non-ASCII letters as escapes, so the expected UTF-16 values are stated
    // apart from the UTF-8 literals being converted.
    checker.check(widen("Tessellor zaten açık.\n\nİkinci") == L"Tessellor zaten a\u00e7\u0131k.\n\n\u0130kinci",
                  "wide text: UTF-8 becomes UTF-16");
    checker.check(narrow(L"\u011f\u00fc\u015f\u0131\u00f6\u00e7") == "ğüşıöç", "wide text: UTF-16 becomes UTF-8");
    // C3 opens a two-byte sequence, but 28 is "(" and not a continuation byte, which would lie
    // between 80 and BF.
    checker.check(!is_utf8("\xC3\x28") && is_utf8("çığ"), "wide text: ill-formed UTF-8 is recognised");
}

// The arguments of this process as the system splits its command line.
std::vector<std::wstring> own_arguments() {
    // Read from the wide command line because the narrow argv can lose letters that the code page
    // lacks. Entry 0 is the program.
    int count = 0;
    LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> out;
    for (int i = 0; i < count; ++i) out.emplace_back(list[i]);
    ::LocalFree(list);
    return out;
}

// What a started child reports: its working folder, then one argument a line.
void write_report(const std::filesystem::path& file, const std::vector<std::wstring>& arguments) {
    // Binary mode keeps each "\n" a single byte, so the lines read back have no trailing carriage
    // return.
    std::ofstream out(file, std::ios::binary);
    out << narrow(std::filesystem::current_path().wstring()) << "\n";
    for (const std::wstring& argument : arguments) out << narrow(argument) << "\n";
}

std::vector<std::string> read_report(const std::filesystem::path& file) {
    // Waits up to 100 times 100 ms, about ten seconds, because a detached child gives no handle to
    // wait on. If no report appears, the result is empty and the comparison fails.
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the child finish its writing
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    // An empty argument arrives as an empty line and is kept, while the final newline adds no
    // extra entry.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::filesystem::path fresh_temp_folder(const std::wstring& name) {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    const auto folder = std::filesystem::path(temp) / (name + L" " + std::to_wstring(::GetCurrentProcessId()));
    // Process ids are reused, so an earlier run may have left a folder of this name, with a stale
    // report inside.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Each entry strains one quoting rule. The empty one disappears unless quoted, and backslashes
// before a quote, whether in the text or the closing one, have to be doubled. Two backslashes and
// a quote must be written as five backslashes and a quote.
const std::vector<std::wstring> TRICKY_ARGUMENTS = {
    L"plain", L"with space", L"", L"say \"hi\"", L"C:\\Program Files\\Tessellor\\", L"back\\\\\"quote",
    L"T\u00fcrk\u00e7e \u011f\u0130\u015f", L"/LOG=\"C:\\a b\\update.log\"", L"tab\there"};

void check_command_line(Checker& checker) {
    const std::wstring line = command_line(L"C:\\Program Files\\x.exe", TRICKY_ARGUMENTS);
    int count = 0;
    // The system's own splitter is the judge here, so the test does not fix how the line is
    // quoted, only that it reads back unchanged.
    LPWSTR* list = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> back;
    for (int i = 0; i < count; ++i) back.emplace_back(list[i]);
    ::LocalFree(list);
    std::vector<std::wstring> expected = {L"C:\\Program Files\\x.exe"};
    expected.insert(expected.end(), TRICKY_ARGUMENTS.begin(), TRICKY_ARGUMENTS.end());
    checker.check(back == expected, "command line: every argument reads back whole", narrow(line));
}

void check_running_program(Checker& checker) {
    checker.check(running_executable() == std::filesystem::path(own_executable()), "program: the running executable");
    checker.check(current_process_id() == ::GetCurrentProcessId(), "program: the process id");
    // Holds because this test program has a different file name; the copy below, under the
    // installed name, must give the opposite answer.
    checker.check(!running_as_installed_windows_program(), "program: a build of another name is not the installed one");

    const auto folder = fresh_temp_folder(L"Tessellor installed");
    const auto installed = folder / INSTALLED_EXECUTABLE_NAME;
    std::filesystem::copy_file(own_executable(), installed);
    std::wstring command = L"\"" + installed.wstring() + L"\" --installed-check";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Stays at the largest DWORD, printed as 4294967295, if the child cannot start or does not
    // finish in time.
    DWORD status = static_cast<DWORD>(-1);
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        if (::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    checker.check(status == CHILD_INSTALLED, "program: Tessellor.exe is the installed program",
                  "child status " + std::to_string(status));
}

void check_detached_start(Checker& checker) {
    const auto folder = fresh_temp_folder(L"Tessellor \u00e7al\u0131\u015fma");
    const auto report = folder / L"report.txt";
    std::vector<std::wstring> arguments = {L"--report", report.wstring()};
    arguments.insert(arguments.end(), TRICKY_ARGUMENTS.begin(), TRICKY_ARGUMENTS.end());
    const std::string error = error_text([&] { start_detached(own_executable(), arguments, folder); });
    checker.check(error == NO_ERROR_TEXT, "detached start: the program starts", error);
    const std::vector<std::string> lines = read_report(report);
    // The child's lines are its working folder, its program path and then the arguments: 2 + 2 + 9
    // = 13 lines. The second one shows that the full path is passed as the program name.
    std::vector<std::string> expected = {narrow(folder.wstring()), narrow(own_executable())};
    for (const std::wstring& argument : arguments) expected.push_back(narrow(argument));
    checker.check(lines == expected, "detached start: the working folder and every argument arrive",
                  std::to_string(lines.size()) + " lines");

    const std::string missing =
        error_text([&] { start_detached(folder / L"missing.exe", {}, folder); });
    // Error 2 is the system's "file not found". A result of 0 from find means that the message
    // begins with this text.
    checker.check(missing.find("The update could not be started (error 2") == 0, "detached start: a missing program raises",
                  missing);
}

void check_powershell_start(Checker& checker) {
    const auto windows = fresh_temp_folder(L"Tessellor windows");
    // Has to come before the copy below puts a file into the folder, since afterwards the other
    // answer is correct.
    checker.check(windows_powershell(windows) == std::filesystem::path(L"powershell.exe"),
                  "powershell: without the file, the search path's powershell.exe");
    const auto shell = windows / L"System32" / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";
    std::filesystem::create_directories(shell.parent_path());
    // The copy recognises its role by its first argument, -NoProfile, which main handles in the
    // same way as --report.
    std::filesystem::copy_file(own_executable(), shell);
    checker.check(windows_powershell(windows) == shell, "powershell: the file in the Windows folder");

    // This program stands in for PowerShell and reports what it was given.
    const auto data_root = fresh_temp_folder(L"Tessellor veri");
    ::SetEnvironmentVariableW(L"WINDIR", windows.c_str());
    // The C runtime keeps its own copy of the environment, which SetEnvironmentVariableW does not
    // change, so readers of either one now see the new folder.
    _wputenv_s(L"WINDIR", windows.c_str());
    // The script need not exist: the program started here only reports its arguments and never
    // opens it.
    const std::filesystem::path script = data_root / L"updates" / L"apply_v0.60.0.ps1";
    const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Installer", "C:\\Kullan\u0131c\u0131\\Tessellor-Setup-v0.60.0.exe"}, {"ExpectedSha", std::string(64, 'a')},
        {"ExpectedVersion", "0.60.0"}, {"AppDir", "C:\\Program Files\\Tessellor\\"}, {"ParentPid", "4242"}};
    const std::string error = error_text([&] { start_powershell_script(script, parameters, data_root); });
    checker.check(error == NO_ERROR_TEXT, "powershell: the script is started", error);
    // The report has a relative name, so finding it under data_root already shows where the child
    // was started.
    const std::vector<std::string> lines = read_report(data_root / POWERSHELL_REPORT);
    std::vector<std::string> expected = {narrow(data_root.wstring()), narrow(shell.wstring()), "-NoProfile",
                                         "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File",
                                         narrow(script.wstring())};
    // Each pair becomes two arguments, so ParentPid with 4242 arrives as "-ParentPid" and then
    // "4242", in the order given.
    for (const auto& [name, value] : parameters) {
        expected.push_back("-" + name);
        expected.push_back(value);
    }
    checker.check(lines == expected, "powershell: started in the data root with the script and its parameters in order",
                  std::to_string(lines.size()) + " lines");
}

}  // namespace
}  // namespace tessellor::platform::win::checks

int main(int argc, char** argv) {
    using namespace tessellor::platform::win::checks;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The child roles are handled before any check runs; a child that went on to the checks would
    // start children of its own.
    if (!args.empty() && args[0] == "--second-copy") {
        // The lock is a temporary released at the end of this statement, which is enough because
        // the parent only needs the exit status.
        return tessellor::platform::acquire_single_instance() ? CHILD_FIRST_COPY : CHILD_REFUSED;
    }
    if (!args.empty() && args[0] == "--installed-check") {
        return tessellor::platform::running_as_installed_windows_program() ? CHILD_INSTALLED : CHILD_NOT_INSTALLED;
    }
    if (!args.empty() && (args[0] == "--report" || args[0] == "-NoProfile")) {
        const std::vector<std::wstring> wide = own_arguments();
        // Entry 0 is the program and 1 is --report, so 2 is the file; at() throws if it was not
        // given. The PowerShell role has no such argument and uses the fixed name.
        write_report(args[0] == "--report" ? std::filesystem::path(wide.at(2)) : std::filesystem::path(POWERSHELL_REPORT),
                     wide);
        return 0;
    }
    bool locale_only = false;
    std::string expected_locale;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--locale-only") locale_only = true;
        // The extra step over the value keeps it from being read as an option. Without a following
        // value the option is ignored.
        if (args[i] == "--expect-locale" && i + 1 < args.size()) expected_locale = args[++i];
    }

    Checker checker;
    // Runs first so that --locale-only can stop before any check that creates files.
    check_locale(checker, expected_locale);
    if (locale_only) return checker.finish();
    check_single_instance(checker);
    check_protect_round_trip(checker);
    check_damaged_dpapi(checker);
    check_fallback_and_foreign_forms(checker);
    check_open_folder(checker);
    check_atomic_save(checker);
    check_wide_text(checker);
    check_command_line(checker);
    check_running_program(checker);
    check_detached_start(checker);
    // Changes WINDIR for this process without setting it back, so a check placed after it would
    // run with the test folder in that variable.
    check_powershell_start(checker);
    return checker.finish();
}
