#pragma once
// The one writer of the preferences (store_profile.json) while the window
// lives. Every change goes into the window's record at once; the file is
// written after a short quiet time (a burst of page switches costs one save,
// never a flush to the disk on every click) and when the program ends.
// Commands that must report a failed save write at once instead.

#include "catalog_core/base/json_io.h"

#include <string>

namespace tessellor {

class ManagerApp;

// How long the record waits for further changes before it is written.
inline constexpr int PREFERENCES_SAVE_DELAY_MS = 600;

// Sets key in the window's record and marks the record changed; it is
// written PREFERENCES_SAVE_DELAY_MS after the last such change. A failed
// save is ignored and tried again at the next one (the record keeps the value).
void _set_preference_for_app(ManagerApp& app, const std::string& key, json::value value);

// Sets key in the window's record and writes the whole record now. Throws
// the file system's error; the record keeps the new value all the same and
// stays marked changed.
void _save_preference_now_for_app(ManagerApp& app, const std::string& key, json::value value);

// Writes the record when it is marked changed (at the end of the quiet time
// and when the program ends); false when the save failed. Never throws.
bool _flush_preferences_for_app(ManagerApp& app) noexcept;

}  // namespace tessellor
