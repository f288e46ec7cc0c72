#pragma once
// The updater in the main window: the silent check at start and the settings
// page's check, the banner under the connection strip, and the download
// window that verifies the installer and hands over to it. Window thread only.

#include "catalog_core/updater/remote_updater.h"

#include <filesystem>
#include <functional>

namespace tessellor {

class ManagerApp;

// Registers the start-up check, the settings page's check button and the
// banner's install button with the shell. The main window calls it before
// it builds its pages.
void _install_updater_for_app(ManagerApp& app);

// An updater for TESSELLOR_UPDATE_MANIFEST_URL and TESSELLOR_UPDATE_CHANNEL;
// raises UpdateError when the address is not HTTPS.
RemoteUpdater _remote_updater_for_app(ManagerApp* app = nullptr);

// One check on a worker (none while one runs). A newer build shows the
// banner; none hides it. Only a check that is not silent reports "up to
// date" or a failure in a message box.
void _check_for_updates_for_app(ManagerApp& app, bool silent = true);

void _show_update_banner_for_app(ManagerApp& app, const UpdateManifest& manifest);
void _hide_update_banner_for_app(ManagerApp& app);

// The banner's button: outside the installed Windows program a notice;
// otherwise the confirmation, the question about pending changes, the
// download window, and on success the hand-over and the end of the program.
void _start_update_download_for_app(ManagerApp& app);

// What the hand-over needs of the system; tests replace it (a default-made
// value restores the real one).
struct UpdateHandOver {
    std::function<bool()> installed_build;
    std::function<void(const std::filesystem::path& installer, const UpdateManifest& manifest,
                       const std::filesystem::path& data_root)>
        launch;
};
void set_update_hand_over_for_tests(UpdateHandOver hand_over);
UpdateHandOver update_hand_over();

}  // namespace tessellor
