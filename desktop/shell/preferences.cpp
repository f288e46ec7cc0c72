/*
 * Changes app.store_profile in memory and decides when it is saved. Both setters go through
 * set_in_record, which marks the record changed; write_record clears the mark only after the save
 * has returned, so a failed save stays pending.
 */
#include "desktop/shell/preferences.h"

#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/manager_app.h"

#include <QTimer>

namespace tessellor {
namespace {

void set_in_record(ManagerApp& app, const std::string& key, json::value value) {
    // The change is made on a copy, so an exception while inserting leaves the record whole.
    json::object copy = app.store_profile;
    copy[key] = std::move(value);
    app.store_profile = std::move(copy);
    app._preferences_changed = true;
}

void write_record(ManagerApp& app) {
    shell_bridge::save_profile(app.store_profile);
    app._preferences_changed = false;
}

}  // namespace

void _set_preference_for_app(ManagerApp& app, const std::string& key, json::value value) {
    set_in_record(app, key, std::move(value));
    // Created at the first change and owned by the window, so the captured reference stays valid.
    if (!app._preferences_timer) {
        app._preferences_timer = new QTimer(&app);
        app._preferences_timer->setSingleShot(true);
        app._preferences_timer->setInterval(PREFERENCES_SAVE_DELAY_MS);
        QObject::connect(app._preferences_timer, &QTimer::timeout, &app, [&app] { _flush_preferences_for_app(app); });
    }
    app._preferences_timer->start();  // a later change starts the quiet time anew
}

void _save_preference_now_for_app(ManagerApp& app, const std::string& key, json::value value) {
    set_in_record(app, key, std::move(value));
    // A running timer is left alone; it then finds nothing marked and writes nothing.
    write_record(app);
}

bool _flush_preferences_for_app(ManagerApp& app) noexcept {
    if (!app._preferences_changed) return true;
    try {
        write_record(app);
        return true;
    } catch (...) {
        return false;  // the record keeps its values; the next save writes them
    }
}

}  // namespace tessellor
