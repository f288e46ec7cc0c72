#pragma once
// The shell's one meeting point with the preferences, the one-time cache reset
// and the language lookup of the core, so that the window calls them in one
// place only.

#include "catalog_core/base/json_io.h"

#include <string>
#include <vector>

namespace tessellor::shell_bridge {

json::object load_profile();
// Throws the file system's error.
void save_profile(const json::object& profile);
// True only when the reset ran and wrote its marker.
bool run_tenant_cache_reset();
// The data folder made private and cleared of leftovers of interrupted saves.
void prepare_data_folder();

// Chooses the start language, writes it into the record (saved when it
// differs; a failed save is ignored) and activates it. Returns the code.
std::string apply_start_language(json::object& profile);

// The file name of the chosen language pack that was damaged (Turkish shows
// instead); empty when the chosen pack loaded.
std::string damaged_language_pack();

std::vector<std::string> language_display_values();
std::string language_display(const std::string& code);
std::string language_code_from_display(const std::string& display, const std::string& fallback);

}  // namespace tessellor::shell_bridge

class QWidget;

namespace tessellor::shell_bridge {

// Tells the performance run-time layer that the main window's native window
// exists (before any page is built); its failures never reach the window.
void notify_native_window_created(QWidget& window);

}  // namespace tessellor::shell_bridge

namespace tessellor::shell_bridge {

// Text normal forms the shell needs (label keys for hint rules and sorting).
std::string normalize_label(const std::string& text);
std::string normalize_excel_text(const std::string& text);

}  // namespace tessellor::shell_bridge
