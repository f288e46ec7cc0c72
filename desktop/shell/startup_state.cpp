#include "desktop/shell/startup_state.h"

#include "catalog_core/json_access.h"
#include "desktop/shell/foundation_bridge.h"

namespace tessellor {

StartupState::StartupState() {
    _cache_reset_ran = shell_bridge::run_tenant_cache_reset();
    _startup_profile = shell_bridge::load_profile();
    const std::string stored = json::get_string(_startup_profile, "language");
    _startup_language = shell_bridge::choose_and_activate_start_language(stored);
    const auto* raw = json::find(_startup_profile, "language");
    if (!raw || !raw->is_string() || raw->get_string() != _startup_language) {
        _startup_profile["language"] = _startup_language;
        try {
            shell_bridge::save_profile(_startup_profile);
        } catch (...) {
            // The window keeps the corrected record; the next change saves it.
        }
    }
    // The translating widgets, boxes and dialogs are factory functions
    // (i18n_widgets.h, message_boxes.h): nothing to install per process.
}

}  // namespace tessellor
