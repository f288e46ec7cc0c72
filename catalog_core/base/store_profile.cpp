#include "catalog_core/base/store_profile.h"

#include "catalog_core/base/constants.h"

namespace tessellor {

json::object load_store_profile() noexcept { return json::read_object_file(app_paths().STORE_PROFILE_PATH); }

void save_store_profile(const json::object& profile) {
    json::write_json_atomic(app_paths().STORE_PROFILE_PATH, profile);
}

}  // namespace tessellor
