/*
 * Hands a downloaded installer over to a PowerShell script that outlives this program.
 * launch_verified_installer() composes the paths, has the script written and starts it with the
 * values from apply_script_parameters(). The installer is not hashed again here, so it should come
 * from a completed download; its expected digest is passed on to the script.
 */
#include "catalog_core/updater/update_handover.h"

#include "catalog_core/base/time_stamps.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/updater/apply_script.h"
#include "catalog_core/updater/update_error.h"
#include "catalog_core/updater/update_version.h"

namespace tessellor {
namespace fs = std::filesystem;

fs::path update_backup_dir(const fs::path& data_root, const std::string& version, const std::string& stamp) {
    return data_root / "backups" / ("Updater_before_v" + version + "_" + stamp);
}

// The name depends on the version alone, so another attempt at the same version overwrites the
// earlier script.
fs::path apply_script_path(const fs::path& data_root, const std::string& version) {
    return data_root / "updates" / ("apply_v" + version + ".ps1");
}

std::vector<std::pair<std::string, std::string>> apply_script_parameters(const fs::path& installer,
                                                                         const UpdateManifest& manifest,
                                                                         const fs::path& program,
                                                                         const fs::path& backup_dir,
                                                                         unsigned long parent_pid) {
    // The names are the script's parameter names and must change together with it. The process id
    // tells the script which program to wait for.
    return {{"Installer", installer.string()},
            {"ExpectedSha", manifest.installer_sha256},
            {"ExpectedVersion", _validated_version(manifest.version)},
            {"AppDir", program.parent_path().string()},
            {"AppExe", program.string()},
            {"BackupDir", backup_dir.string()},
            {"ParentPid", std::to_string(parent_pid)}};
}

void launch_verified_installer(const fs::path& installer, const UpdateManifest& manifest, const fs::path& data_root) {
    if (!platform::running_as_installed_windows_program()) throw UpdateError(INSTALLED_ONLY_MESSAGE);
    // Validated before any path is built, because the version becomes part of a folder name and a
    // file name.
    const std::string version = _validated_version(manifest.version);
    const fs::path program = platform::running_executable();
    // Only the path is composed here; the folder is not created by this function.
    const fs::path backup_dir = update_backup_dir(data_root, version, local_file_stamp_now());
    const fs::path script = write_apply_helper(apply_script_path(data_root, version));
    // The installer path is made absolute because a relative one would be resolved against the new
    // process's working directory.
    platform::start_powershell_script(
        script, apply_script_parameters(fs::absolute(installer), manifest, program, backup_dir, platform::current_process_id()),
        data_root);
}

}  // namespace tessellor
