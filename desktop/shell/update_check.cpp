// The update check and the banner.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/updater/update_handover.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/update_ui.h"

#include <QFrame>

#include <mutex>
#include <optional>

namespace tessellor {

namespace {

// Looks for a newer build on a worker thread and shows the result in the window's banner or in
// message boxes. The worker only fetches the manifest; a closure posted back to the window clears
// the busy flag and touches the widgets. The manifest stored with the banner is the one a later
// download starts from. The hand-over functions are kept apart from this, behind a lock, because
// the download worker reads them too.
std::mutex hand_over_lock;
UpdateHandOver hand_over_for_tests;

}  // namespace

void set_update_hand_over_for_tests(UpdateHandOver hand_over) {
    std::lock_guard lock(hand_over_lock);
    hand_over_for_tests = std::move(hand_over);
}

UpdateHandOver update_hand_over() {
    UpdateHandOver chosen;
    {
        std::lock_guard lock(hand_over_lock);
        chosen = hand_over_for_tests;
    }
    // Each empty member is filled on its own, so a test can replace launch and keep the real
    // installed_build. The lock is already released, and the caller works on its own copy.
    if (!chosen.installed_build) chosen.installed_build = [] { return platform::running_as_installed_windows_program(); };
    if (!chosen.launch) chosen.launch = launch_verified_installer;
    return chosen;
}

void _install_updater_for_app(ManagerApp& app) {
    // The callbacks hold the window by reference, so it must outlive them.
    app.hooks.silent_update_check = [&app] { _check_for_updates_for_app(app, true); };
    app.manual_update_check = [&app] { _check_for_updates_for_app(app, false); };
    app.hooks.start_update_download = [&app] { _start_update_download_for_app(app); };
}

RemoteUpdater _remote_updater_for_app(ManagerApp*) {
    const EnvironmentSettings& settings = env_settings();
    return RemoteUpdater(settings.TESSELLOR_UPDATE_MANIFEST_URL, settings.TESSELLOR_UPDATE_CHANNEL);
}

void _check_for_updates_for_app(ManagerApp& app, bool silent) {
    // The flag needs no lock as long as checks start on the window thread, where the posted
    // closure also clears it.
    if (app.update_check_busy) return;
    app.update_check_busy = true;
    run_worker([&app, silent] {
        std::optional<UpdateManifest> found;
        bool failed = false;
        try {
            // Building the updater can throw as well, so it belongs inside the try; an escaping
            // exception would skip the post below and leave the flag set, blocking later checks.
            found = _remote_updater_for_app().check(APP_VERSION);
        } catch (...) {
            failed = true;  // network, manifest, channel, version or address: the windows say it in their words
        }
        post_to_window(app, [&app, silent, found, failed] {
            app.update_check_busy = false;
            if (failed) {
                // A failed check leaves the banner as it was, since it says nothing about newer
                // builds.
                if (!silent) showwarning(&app, "update.title", "update.check_failed");
            } else if (found) {
                _show_update_banner_for_app(app, *found);
            } else {
                _hide_update_banner_for_app(app);
                if (!silent) showinfo(&app, "update.title", "update.up_to_date");
            }
        });
    });
}

void _show_update_banner_for_app(ManagerApp& app, const UpdateManifest& manifest) {
    app.update_manifest = manifest;
    app.update_banner_var.set(ui_text("update.available", {{"version", manifest.version}}));
    if (app.update_banner) app.update_banner->show();
}

void _hide_update_banner_for_app(ManagerApp& app) {
    if (app.update_banner) app.update_banner->hide();
}

}  // namespace tessellor
