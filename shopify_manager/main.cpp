// Entry of the program: the start-up gate, the single-instance lock, the
// localisation, the main window and the event loop.
#include "catalog_core/base/constants.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/process_locale.h"
#include "desktop/shell/restart.h"
#include "shopify_manager/startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    using namespace tessellor;
    install_core_hooks();
    if (auto error = build_record_error()) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    prepare_settings_and_localisation();

    auto instance = platform::acquire_single_instance();
    if (!instance) {
        platform::show_native_info_box(SECOND_COPY_CAPTION, SECOND_COPY_TEXT);
        return 0;
    }

    QApplication app(argc, argv);
    // Qt took the whole locale from the environment; numbers stay C.
    use_c_numbers_in_process_locale();
    // Never destroyed: workers may still hold the window when the loop ends,
    // and the process leaves through quick_exit below.
    auto* window = new ManagerApp;
    window->show();
    app.exec();
    // Changes of the preferences that still wait for their quiet time.
    _flush_preferences_for_app(*window);

    if (restart_requested()) {
        // The new copy starts once this one has let go of the single-instance lock.
        instance.reset();
        finish_requested_restart();
    }
    // Detached workers may still run: leave without destroying shared state.
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(0);
}
