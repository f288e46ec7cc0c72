// The running program and the update hand-over on Linux: the program is
// never the installed Windows build, and there is no PowerShell to start.
#include "catalog_core/platform/platform.h"

#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace tessellor::platform {

std::filesystem::path running_executable() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

unsigned long current_process_id() { return static_cast<unsigned long>(::getpid()); }

bool running_as_installed_windows_program() { return false; }

void start_powershell_script(const std::filesystem::path&, const std::vector<std::pair<std::string, std::string>>&,
                             const std::filesystem::path&) {
    throw std::runtime_error("Windows PowerShell is not available on this system.");
}

}  // namespace tessellor::platform
