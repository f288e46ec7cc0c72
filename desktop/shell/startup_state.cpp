#include "desktop/shell/startup_state.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/foundation_bridge.h"

namespace tessellor {

StartupState::StartupState() {
    shell_bridge::prepare_data_folder();
    _cache_reset_ran = shell_bridge::run_tenant_cache_reset();
    _startup_profile = shell_bridge::load_profile();
    _startup_language = shell_bridge::apply_start_language(_startup_profile);
    const std::string damaged = shell_bridge::damaged_language_pack();
    if (!damaged.empty()) {
        // Turkish is active now, so the note needs no pack of its own.
        _startup_notes.push_back(
            ui_text("Dil paketi okunamadı ({file}); arayüz Türkçe gösteriliyor.", {{"file", damaged}}));
    }
    // The translating widgets, boxes and dialogs are factory functions
    // (i18n_widgets.h, message_boxes.h): nothing to install per process.
}

}  // namespace tessellor
