#include "catalog_core/base/store_profile.h"

#include "catalog_core/base/constants.h"

namespace tessellor {

namespace {

// A file that holds no preferences record (cut short, not JSON, not an
// object) is moved aside as store_profile.json.damaged, replacing an older
// copy, so the next save never overwrites what it held.
void keep_damaged_file(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::filesystem::rename(path, path.string() + ".damaged", ec);
}

}  // namespace

json::object load_store_profile() noexcept {
    const auto& path = app_paths().STORE_PROFILE_PATH;
    json::value v = json::read_file(path);
    if (v.is_object()) return std::move(v.get_object());
    keep_damaged_file(path);
    return {};
}

void save_store_profile(const json::object& profile) {
    json::write_json_atomic(app_paths().STORE_PROFILE_PATH, profile);
}

}  // namespace tessellor
