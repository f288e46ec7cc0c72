// The Linux side of the platform services. There is no named mutex: every
// start is the first copy. Token protection lives in token_protection_linux.cpp.
#include "catalog_core/platform/platform.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tessellor::platform {

namespace {
constexpr std::chrono::seconds OPENER_ANSWER_WAIT{5};
}

std::shared_ptr<void> acquire_single_instance() {
    // A plain marker: the caller holds it like the Windows handle.
    return std::make_shared<int>(0);
}

void show_native_info_box(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

std::string user_default_locale_name() { return {}; }

bool open_folder_in_shell(const std::filesystem::path& folder) {
    // The folder is its own argument; no shell ever sees it.
    std::string program = "xdg-open";
    std::string argument = folder.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open ends at once when it finds no program for the folder, with a
    // status that says so. One that is still running after a few seconds has
    // handed the folder to a file manager: it is reaped when it ends, so it
    // never lingers as a zombie.
    const auto deadline = std::chrono::steady_clock::now() + OPENER_ANSWER_WAIT;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace tessellor::platform
