#pragma once
// The preferences record: the one JSON object of store_profile.json
// (language, startup_page, last_nav_target, load_cache_on_start, output_dir,
// and any other key, which every write carries along unchanged).

#include "catalog_core/base/json_io.h"

namespace tessellor {

// The stored record; an empty record when the file is absent, unreadable,
// not JSON (invalid UTF-8 and truncated files included) or not an object.
// A file that holds no record is kept beside as store_profile.json.damaged
// (replacing an older such copy) before any save replaces it.
json::object load_store_profile() noexcept;

// Writes the whole record, creating the data folder when needed. The file is
// replaced atomically (temporary file, flush, rename), so a failed or
// interrupted write leaves the previous preferences intact. Throws the file
// system's error (std::filesystem::filesystem_error).
void save_store_profile(const json::object& profile);

}  // namespace tessellor
