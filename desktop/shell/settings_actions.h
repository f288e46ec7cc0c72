#pragma once
// The commands of the settings page.

#include "catalog_core/base/json_io.h"

#include <string>

namespace tessellor {

class ManagerApp;

// Copies the preferences record, sets key, puts the copy in place and saves
// it whole. A failed save shows the "Ayarlar" error box; the in-memory record
// keeps the new value. True when saved.
bool _save_preference_for_app(ManagerApp& app, const std::string& key, json::value value);

// Opens the data folder (DATA_DIR), creating it first; a failure shows the
// "Ayarlar" error box.
void _open_data_folder_for_app(ManagerApp& app);

// The folder dialog of the output folder, starting at output_var (the home
// folder when empty). A chosen folder sets output_var and output_dir and is
// stored as output_dir; cancelling changes nothing.
void choose_output(ManagerApp& app);

// The start page as stored ("last" or "dashboard") for a shown choice, and
// the shown choice (translated) for a stored value.
std::string startup_page_value_for_display(const std::string& shown);
std::string startup_page_display(const std::string& stored);

}  // namespace tessellor
