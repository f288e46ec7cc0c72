// Runs the built program from a copied program folder whose VERSION.txt is
// missing, blank or unreadable: it must stop before touching anything.
#include "catalog_core/base/constants.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// An exit status lies between 0 and 255, so -1 cannot be mistaken for one; it marks a program that
// was ended by a signal.
struct RunResult {
    int exit_code = -1;
    std::string stderr_text;
};

// Runs program with a small environment and collects its standard error.
// A program that does not end within the safety limit is killed and fails.
RunResult run_program(const fs::path& program, const fs::path& data_parent, const fs::path& home) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard error becomes the write end of the pipe, and the read end, which only
    // the parent uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // Standard output is discarded, so it can neither mix with the collected text nor fill a pipe
    // nobody reads.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string env_data = "LOCALAPPDATA=" + data_parent.string();
    const std::string env_home = "HOME=" + home.string();
    std::string env_qpa = "QT_QPA_PLATFORM=offscreen";
    // The child gets these three variables and nothing from the test's own environment. The array
    // holds bare pointers, so the strings above must live until posix_spawn returns, and the null
    // entry ends the list.
    std::vector<char*> envp = {const_cast<char*>(env_data.c_str()), const_cast<char*>(env_home.c_str()),
                               env_qpa.data(), nullptr};
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn takes the path as it is, without searching PATH, and returns its error code
    // directly.
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) throw std::runtime_error("spawn failed");
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);

    RunResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buf[512];
    // Each round empties the pipe before asking whether the child has ended, because a child
    // blocked on a full pipe would never exit. The read end is non-blocking, so the inner loop
    // stops when there is nothing to read for now.
    while (true) {
        ssize_t n;
        while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) result.stderr_text.append(buf, static_cast<size_t>(n));
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "program did not stop";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The child may have written between the last read and its exit; that text is still in the
    // pipe and is fetched here.
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) result.stderr_text.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Folder creates a directory named VERSION.txt: the path exists but cannot be read as text,
// whatever rights the test runs with.
enum class VersionFile { Missing, Blank, OnlyLineBreak, Folder };

struct GateCase {
    const char* label;
    VersionFile version;
    std::string expected_stderr;  // empty: any text naming VERSION.txt
};

TEST(StartupGate, StopsWithoutAUsableVersionFile) {
    // The test needs the built program and its locales folder beside the test executable, and
    // stops here if the program is absent.
    const fs::path built = executable_dir() / "tessellor";
    ASSERT_TRUE(fs::exists(built)) << built;
    const GateCase cases[] = {
        {"missing", VersionFile::Missing, ""},
        {"blank", VersionFile::Blank, "VERSION.txt is empty.\n"},
        {"line break", VersionFile::OnlyLineBreak, "VERSION.txt is empty.\n"},
        {"unreadable", VersionFile::Folder, ""},
    };
    for (const auto& c : cases) {
        // Fresh folders for each case keep the version file or data of one case out of the next.
        testing::TempDir program_dir;
        testing::TempDir data_parent;
        fs::copy_file(built, program_dir.path() / "tessellor");
        fs::copy(executable_dir() / "locales", program_dir.path() / "locales", fs::copy_options::recursive);
        const fs::path version = program_dir.path() / "VERSION.txt";
        // Missing matches none of these three lines, so the folder is left without the file. Blank
        // holds spaces and a tab, which must count as empty.
        if (c.version == VersionFile::Blank) std::ofstream(version) << " \t \n";
        if (c.version == VersionFile::OnlyLineBreak) std::ofstream(version) << "\n";
        if (c.version == VersionFile::Folder) fs::create_directory(version);

        const RunResult result = run_program(program_dir.path() / "tessellor", data_parent.path(), data_parent.path());
        EXPECT_NE(result.exit_code, 0) << c.label;
        // For a missing or unreadable file the wording is left open, but it must name the file and
        // must not call it empty, which keeps these cases apart from the blank ones.
        if (c.expected_stderr.empty()) {
            EXPECT_NE(result.stderr_text.find("VERSION.txt"), std::string::npos) << c.label << ": " << result.stderr_text;
            EXPECT_EQ(result.stderr_text.find("is empty"), std::string::npos) << c.label;
        } else {
            EXPECT_EQ(result.stderr_text, c.expected_stderr) << c.label;
        }
        // LOCALAPPDATA and HOME both point to this folder, so a data folder made under either
        // would show up here.
        EXPECT_TRUE(fs::is_empty(data_parent.path())) << c.label << ": a data folder was created";
    }
}

}  // namespace
}  // namespace tessellor
