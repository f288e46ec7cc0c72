#include "shopify_manager/startup.h"

#include "catalog_core/base/build_info.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/dynamic_ui_patterns.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/ui/performance_runtime.h"
#include "catalog_core/ui/workbook_window_look.h"

#include <exception>

namespace tessellor {

void install_core_hooks() {
    excel_ui::install_excel_dialog_autostyle();
    perf::install_performance_bindings();
    perf::install_safe_performance_runtime();
}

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
