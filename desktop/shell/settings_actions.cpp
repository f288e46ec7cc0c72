/*
 * Carries out the settings page's commands, turning exceptions from saving or from creating the
 * data folder into error boxes. choose_output stores its folder through _save_preference_for_app,
 * as the page's own handlers do for their values. The two start page functions map between the
 * stored word and the text shown in the current language.
 */
#include "desktop/shell/settings_actions.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"

#include <QDir>

#include <filesystem>

namespace tessellor {

bool _save_preference_for_app(ManagerApp& app, const std::string& key, json::value value) {
    try {
        _save_preference_now_for_app(app, key, std::move(value));
        return true;
    } catch (const std::exception& e) {
        showerror(&app, "Ayarlar", e.what());
        return false;
    }
}

void _open_data_folder_for_app(ManagerApp& app) {
    const auto folder = app_paths().DATA_DIR;
    try {
        platform::create_private_directories(folder);
    } catch (const std::exception& e) {
        showerror(&app, "Ayarlar", e.what());
        return;
    }
    // The opener answers on a worker; its refusal comes back as the error box.
    run_worker([&app, folder] {
        if (platform::open_folder_in_shell(folder)) return;
        // The box must open on the window thread, so the refusal is posted there with its own copy
        // of the path.
        post_to_window(app, [&app, path = folder.string()] {
            showerror(&app, "Ayarlar", ui_text("settings.local.open_failed", {{"path", path}}));
        });
    });
}

void choose_output(ManagerApp& app) {
    const std::string current = app.output_var.get();
    const std::string start = current.empty() ? ss(QDir::homePath()) : current;
    const std::string chosen = askdirectory(&app, "settings.output.dialog", start);
    if (chosen.empty()) return;
    // Setting the variable updates the path label on the settings page; a failed save below does
    // not undo it.
    app.output_var.set(chosen);
    app.output_dir = chosen;
    _save_preference_for_app(app, "output_dir", json::value(chosen.c_str()));
}

std::string startup_page_value_for_display(const std::string& shown) {
    // Only the exact translated text gives "last"; text from another language falls back to
    // "dashboard".
    return shown == ui_text("settings.startup.last") ? "last" : "dashboard";
}

std::string startup_page_display(const std::string& stored) {
    return ui_text(stored == "last" ? "settings.startup.last" : "settings.startup.dashboard");
}

}  // namespace tessellor
