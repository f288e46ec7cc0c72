/*
 * Passes the shell's calls on to the core and keeps no state of its own. The profile belongs to
 * the caller: it is loaded and saved by separate calls, and choosing the start language works on
 * the caller's record in place.
 */
#include "desktop/shell/foundation_bridge.h"

#include "catalog_core/base/data_folder.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/language_detection.h"
#include "catalog_core/i18n/language_display.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/base/tenant_cache_reset.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/ui/performance_runtime.h"

#include <QWidget>

namespace tessellor::shell_bridge {

json::object load_profile() { return load_store_profile(); }

void save_profile(const json::object& profile) { save_store_profile(profile); }

bool run_tenant_cache_reset() { return _run_v053_tenant_cache_migration(); }

// The tessellor:: qualifier is needed here and in the other wrappers that share a core function's
// name: the bare name would find the wrapper itself, which would then call itself without end.
void prepare_data_folder() { tessellor::prepare_data_folder(); }

std::string apply_start_language(json::object& profile) { return tessellor::apply_start_language(profile); }

std::string damaged_language_pack() { return i18n::damaged_pack(); }

std::vector<std::string> language_display_values() { return _language_display_values(); }

std::string language_display(const std::string& code) { return _language_display(code); }

std::string language_code_from_display(const std::string& display, const std::string& fallback) {
    return _language_code_from_display(display, fallback);
}

// The order counts: winId() creates the native window if there is none yet, and only then is the
// performance layer told of it.
void notify_native_window_created(QWidget& window) {
    window.winId();  // make sure the native window exists
    perf::notify_root_window_created(window);
}

std::string normalize_label(const std::string& text) { return tessellor::normalize_label(text); }

std::string normalize_excel_text(const std::string& text) { return tessellor::normalize_excel_text(text); }

}  // namespace tessellor::shell_bridge
