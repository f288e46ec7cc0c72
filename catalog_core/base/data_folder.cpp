/*
 * Tightens access from the outside in, the data root before the data folder and its files, and
 * clears interrupted saves last. A folder that is missing ends the work at that point.
 */
#include "catalog_core/base/data_folder.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/platform/platform.h"

#include <system_error>

namespace tessellor {

void prepare_data_folder() noexcept {
    try {
        const AppPaths& paths = app_paths();
        std::error_code ec;
        if (!std::filesystem::is_directory(paths.DATA_ROOT, ec)) return;
        platform::restrict_to_user(paths.DATA_ROOT);
        if (!std::filesystem::is_directory(paths.DATA_DIR, ec)) return;
        platform::restrict_to_user(paths.DATA_DIR);
        for (std::filesystem::directory_iterator it(paths.DATA_DIR, ec), end; !ec && it != end; it.increment(ec)) {
            // Kept apart from ec, so an entry whose type can't be read is skipped instead of
            // ending the loop.
            std::error_code type_ec;
            if (it->is_regular_file(type_ec)) platform::restrict_to_user(it->path());
        }
        platform::remove_interrupted_saves(paths.DATA_DIR);
    } catch (...) {
        // Start-up goes on; the next start tries again.
    }
}

}  // namespace tessellor
