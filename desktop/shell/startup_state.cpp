#include "desktop/shell/startup_state.h"

#include "desktop/shell/foundation_bridge.h"

namespace tessellor {

StartupState::StartupState() {
    _cache_reset_ran = shell_bridge::run_tenant_cache_reset();
    _startup_profile = shell_bridge::load_profile();
    _startup_language = shell_bridge::apply_start_language(_startup_profile);
    // The translating widgets, boxes and dialogs are factory functions
    // (i18n_widgets.h, message_boxes.h): nothing to install per process.
}

}  // namespace tessellor
