#include "desktop/shell/foundation_bridge.h"

#include "catalog_core/constants.h"

namespace tessellor::shell_bridge {

// Interim forms until the core's preferences and language modules are in:
// the preferences file read and written whole, Turkish as the only language.

json::object load_profile() { return json::read_object_file(app_paths().STORE_PROFILE_PATH); }

void save_profile(const json::object& profile) { json::write_json_atomic(app_paths().STORE_PROFILE_PATH, profile); }

bool run_tenant_cache_reset() { return false; }

std::string choose_and_activate_start_language(const std::string&) { return "tr"; }

std::vector<std::string> language_display_values() { return {language_display("tr")}; }

std::string language_display(const std::string& code) { return code == "tr" ? "Türkçe" : code; }

std::string language_code_from_display(const std::string& display, const std::string& fallback) {
    return display == language_display("tr") ? "tr" : fallback;
}

}  // namespace tessellor::shell_bridge

namespace tessellor::shell_bridge {

// The run-time layer's start-up hook is not in the core yet: nothing attaches.
void notify_native_window_created(QWidget&) {}

}  // namespace tessellor::shell_bridge

#include "catalog_core/text/normalizers.h"

namespace tessellor::shell_bridge {

std::string normalize_label(const std::string& text) { return tessellor::normalize_label(text); }

std::string normalize_excel_text(const std::string& text) { return tessellor::normalize_excel_text(text); }

}  // namespace tessellor::shell_bridge
