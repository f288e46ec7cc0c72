// Renders the cleaner's own data sync to PNG files (build/screenshots/) in
// Turkish and English: its busy window over the page while the collections
// are asked for, the activity rows it leaves, and the page with the new findings.
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/tools/cleaner_commands.h"
#include "tests/desktop/cleaner_store_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/support/catalog_generator.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;

// The texts the busy window shows, joined.
std::string busy_texts(QWidget* window) {
    std::string texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) texts += label->text().toStdString() + "\n";
    return texts;
}

class CleanerSyncScreenshots : public CleanerStoreTest {
protected:
    void shoot_in(const std::string& language) {
        {
            auto guard = backend.fake.lock();
            fill_generated_catalog(backend.fake.catalog(FAKE_SHOP),
                                   {.products = 24, .variants = 2, .images = 1, .collections = 4,
                                    .fill_image_records = false});
        }
        i18n::configure(app_paths().LOCALES_DIR, language);
        save_store_profile(json::object{{"language", language}});
        const std::string prefix = "cleaner_sync_" + language + "_";
        ManagerApp app;
        connect(app);
        app.resize(1280, 800);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        app._select_nav(7);

        const auto collections_asked = delay_reads_of("ManagerCollections", 1500);
        cleaner_page(app).sync_btn->click();
        ASSERT_TRUE(pump_until([&] { return collections_asked->load(); }, 20000));
        pump_until([] { return false; }, 200);  // the products' last report arrives
        ASSERT_NE(app._busy_progress_win.data(), nullptr);
        // The window's title and the products' last report, in the interface language.
        EXPECT_EQ(app._busy_progress_win->windowTitle().toStdString(), ui_text("Katalog Taranıyor"));
        EXPECT_NE(busy_texts(app._busy_progress_win.data()).find(ui_text("cleaner.phase.products") + " • "), std::string::npos)
            << busy_texts(app._busy_progress_win.data());
        save_screenshot(app._busy_progress_win.data(), prefix + "busy");
        save_screenshot_over(&app, app._busy_progress_win.data(), prefix + "page_with_busy");

        ASSERT_TRUE(wait_until_idle(app));
        ASSERT_TRUE(wait_for_cleaner_list(app));
        EXPECT_TRUE(boxes.boxes().empty());
        pump();
        save_screenshot(&app, prefix + "page_after");
        app._show_activity_window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.activity_window.data()));
        pump();
        save_screenshot(app.activity_window.data(), prefix + "activity");
        const ActivityRow row = last_activity(app);
        EXPECT_EQ(row.task, ui_text("cleaner.activity.sync"));
        EXPECT_EQ(row.detail, ui_text("cleaner.sync.summary.no_images", {{"products", "24"}, {"collections", "4"}}));
        app.activity_window->close();
    }
};

// Each language in a fresh data folder, so both runs read the whole catalog.
TEST_F(CleanerSyncScreenshots, TheSyncsWindowsInTurkish) { shoot_in("tr"); }

TEST_F(CleanerSyncScreenshots, TheSyncsWindowsInEnglish) {
    shoot_in("en");
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor
