#pragma once
// The update service: reads the manifest over HTTPS, compares its version
// with the running one and downloads the installer, checking its size and
// SHA-256 digest while the bytes stream in. Holds no state beyond its
// settings, so each check or download makes a new one on its worker.

#include "catalog_core/updater/update_manifest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessellor {

inline constexpr const char* UPDATE_USER_AGENT = "Tessellor-Desktop-Updater";
inline constexpr std::size_t UPDATE_DOWNLOAD_BLOCK_BYTES = 1048576;

// After every block of the download: bytes received so far (at most the
// expected size) and the expected size. A callback that raises (the window's
// cancel raises OperationCancelled) stops the download like any failure.
using UpdateProgress = std::function<void(std::int64_t received, std::int64_t expected)>;

// "Tessellor-Setup-v" + version + ".exe".
std::string installer_file_name(const std::string& version);

class RemoteUpdater {
public:
    // Raises UpdateError "Update manifest URL must use HTTPS." for any other
    // address. An empty channel means "desktop-beta"; the time-out is at least 5 s.
    explicit RemoteUpdater(std::string manifest_url, std::string channel = "desktop-beta", int timeout = 20);

    const std::string& manifest_url() const { return manifest_url_; }
    const std::string& channel() const { return channel_; }
    int timeout() const { return timeout_; }

    // The validated manifest of this channel; raises UpdateError (or a
    // transport failure other than an unreachable service).
    UpdateManifest fetch_manifest() const;
    // The manifest when it offers a newer build than current_version.
    std::optional<UpdateManifest> check(const std::string& current_version) const;
    // Downloads into target_dir under a ".part" name, renamed to the
    // installer's name only once size and digest match; on any failure or
    // stop the partial file is gone. Returns the installer's path.
    std::filesystem::path download_installer(const UpdateManifest& manifest, const std::filesystem::path& target_dir,
                                             const UpdateProgress& progress = {}) const;

private:
    std::string manifest_url_;
    std::string channel_;
    int timeout_;
};

}  // namespace tessellor
