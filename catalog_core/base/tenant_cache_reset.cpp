#include "catalog_core/base/tenant_cache_reset.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_io.h"

#include <system_error>

namespace tessellor {
namespace {

void remove_with_companions(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;  // missing files and failures alike: go on with the next
        std::filesystem::remove(std::filesystem::path(file.string() + suffix), ec);
    }
}

}  // namespace

bool _run_v053_tenant_cache_migration() {
    const AppPaths& paths = app_paths();
    std::error_code ec;
    if (std::filesystem::exists(paths.TENANT_CACHE_RESET_MARKER, ec)) return false;
    try {
        json::write_file_atomic(paths.TENANT_CACHE_RESET_MARKER, APP_VERSION);
    } catch (const std::exception&) {
        return false;  // nothing deleted; the reset runs again at the next start
    }
    for (const auto* file : {&paths.LOCAL_CATALOG_DB_PATH, &paths.WORKBOX_PATH, &paths.AUDIT_LOG_PATH}) {
        remove_with_companions(*file);
    }
    return true;
}

}  // namespace tessellor
