/*
 * Prepares the process before a window exists: main installs the hooks, then tests the build
 * record, and reads settings and localisation only when that test returned no error.
 */
#include "shopify_manager/startup.h"

#include "catalog_core/base/build_info.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/dynamic_ui_patterns.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/ui/performance_runtime.h"
#include "catalog_core/ui/workbook_window_look.h"

#include <exception>

namespace tessellor {

void install_core_hooks() {
    excel_ui::install_excel_dialog_autostyle();
    perf::install_performance_bindings();
    perf::install_safe_performance_runtime();
    // Every SEO score of a product or image goes through the memo from here on.
    install_score_caches();
}

// BUILD_INFO() is called only for the exception it may throw; its text is handed back, and main
// prints it and exits with 1.
std::optional<std::string> build_record_error() {
    try {
        (void)BUILD_INFO();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

void prepare_settings_and_localisation() {
    (void)env_settings();
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    compile_dynamic_ui_patterns();
}

}  // namespace tessellor
