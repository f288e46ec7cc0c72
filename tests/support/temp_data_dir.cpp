/*
 * Makes uniquely named folders and removes them with their owner. TempDataDir also points
 * LOCALAPPDATA at its folder and reloads the settings after each change of the variable.
 */
#include "tests/support/temp_data_dir.h"

#include "catalog_core/base/constants.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tessellor::testing {
namespace {

// mkdtemp writes the unique name over the X's in place, so pattern ends up as the real path.
std::filesystem::path make_temp_dir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

TempDataDir::TempDataDir() : root_(make_temp_dir("tessellor-data-")) {
    // Copied, because setenv may invalidate the pointer; the flag tells an unset variable from an
    // empty one.
    if (const char* prev = std::getenv("LOCALAPPDATA")) {
        had_previous_ = true;
        previous_ = prev;
    }
    ::setenv("LOCALAPPDATA", root_.c_str(), 1);
    reload_settings_for_tests();
}

TempDataDir::~TempDataDir() {
    if (had_previous_) ::setenv("LOCALAPPDATA", previous_.c_str(), 1);
    else ::unsetenv("LOCALAPPDATA");
    reload_settings_for_tests();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

TempDir::TempDir() : path_(make_temp_dir("tessellor-tmp-")) {}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace tessellor::testing
