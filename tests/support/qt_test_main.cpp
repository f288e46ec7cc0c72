// Entry of the interface tests: one offscreen QApplication for the whole run.
#include "catalog_core/taxonomy/taxonomy_download.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The window's start-up warm-up may load the taxonomy: tests never reach
    // the internet, so a download goes to a closed port on loopback.
    tessellor::set_taxonomy_download_settings_for_tests({"https://127.0.0.1:9", {}});
    // Likewise the window's silent update check (tests that check against the
    // fake set their own address).
    setenv("TESSELLOR_UPDATE_MANIFEST_URL", "https://127.0.0.1:9/latest.json", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
