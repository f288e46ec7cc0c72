#pragma once
// The backup an apply run writes before its first write: a JSON file in the
// tenant's backup folder that no later run overwrites. The name is claimed
// first by creating it exclusively ("{stem}.json", then "{stem}_2.json",
// "{stem}_3.json", ... when a run in the same second holds it), then the
// content goes to a temporary file renamed over it; a failed write removes
// the claimed name again.

#include "catalog_core/base/json_io.h"

#include <filesystem>
#include <string_view>

namespace tessellor {

// The file written (indented by 2, non-ASCII as it is); throws what the
// folder or the file refuses.
std::filesystem::path write_apply_backup(const std::filesystem::path& folder, std::string_view stem,
                                         const json::value& content);

}  // namespace tessellor
