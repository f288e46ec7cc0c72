#pragma once
// The hand-over to a verified installer: the apply script is written to the
// updates folder and Windows PowerShell starts it detached; the program is
// then expected to close, since the script waits 30 seconds for it.

#include "catalog_core/updater/update_manifest.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessellor {

inline constexpr const char* INSTALLED_ONLY_MESSAGE =
    "Automatic installation is available only in the installed Windows build.";

// "Updater_before_v" + version + "_" + stamp in the backups folder of the data root.
std::filesystem::path update_backup_dir(const std::filesystem::path& data_root, const std::string& version,
                                        const std::string& stamp);
// "apply_v" + version + ".ps1" in the updates folder of the data root.
std::filesystem::path apply_script_path(const std::filesystem::path& data_root, const std::string& version);

// The script's named parameters, in order, for this program and installer.
std::vector<std::pair<std::string, std::string>> apply_script_parameters(
    const std::filesystem::path& installer, const UpdateManifest& manifest, const std::filesystem::path& program,
    const std::filesystem::path& backup_dir, unsigned long parent_pid);

// Refuses with UpdateError(INSTALLED_ONLY_MESSAGE) before writing anything
// unless this is the installed Windows program; otherwise writes the script
// and starts it, returning at once. Raises the failure of either step.
void launch_verified_installer(const std::filesystem::path& installer, const UpdateManifest& manifest,
                               const std::filesystem::path& data_root);

}  // namespace tessellor
