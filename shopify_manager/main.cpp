// Entry of the program: the start-up gate, the single-instance lock, the
// localisation, the main window and the event loop.
#include "catalog_core/constants.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/ui_text.h"
#include "shopify_manager/startup.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace tessellor;
    install_core_hooks();
    if (auto error = build_record_error()) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    prepare_settings_and_localisation();

    const auto instance = platform::acquire_single_instance();
    if (!instance) {
        platform::show_native_info_box(SECOND_COPY_CAPTION, SECOND_COPY_TEXT);
        return 0;
    }

    QApplication app(argc, argv);
    // Placeholder main window until ManagerApp is in place.
    QLabel window(QString::fromUtf8(ui_text(APP_TITLE).c_str()));
    window.setWindowTitle(QString::fromUtf8(ui_text(APP_TITLE).c_str()));
    window.resize(480, 200);
    window.show();
    app.exec();

    // Detached workers may still run: leave without destroying shared state.
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(0);
}
