// Renders the bulk find-and-replace page with a preview to PNG files
// (build/screenshots/) so that it can be compared with its layout.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/tools_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Takes one picture before the read and one with a filled preview. An ASSERT that fails in here
// ends only this call, so the other language is still rendered.
void shoot_in(const std::string& language, const std::string& suffix) {
    testing::ToolsStore store;
    using testing::fake_product;
    store.set_catalog(json::array{
        fake_product(1, "Kalıcı Oje Kırmızı 10 ml", {"oje"}),
        fake_product(2, "Kalıcı Oje Pembe 10 ml", {"oje"}),
        fake_product(3, "Base Coat 10 ML", {"bakım"}),
        fake_product(4, "Top Coat Parlak 15 ml", {"bakım"}),
        fake_product(5, "Tırnak Törpüsü", {"aksesuar"}),
    });
    // The language is set and saved before the window is built, so that its widgets are created
    // with the right texts.
    i18n::configure(app_paths().LOCALES_DIR, language);
    save_store_profile(json::object{{"language", language}});
    ManagerApp app;
    testing::BoxRecorder boxes;
    store.connect(app);
    app.resize(1360, 820);
    app.show();
    // The window must really be on screen and laid out before a picture is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app._select_nav(8);
    BulkPage& page = *app.bulk_page;
    testing::pump();
    testing::save_screenshot(&app, "bulk_page_empty" + suffix);
    page.fetch_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return !page.fetch.running; }, 10000));
    page.replace_entry->setText("10 ml (yeni)");
    page.find_entry->setText("10 ml");
    ASSERT_TRUE(testing::pump_until([&] { return !page.preview_running; }, 10000));
    // The second row loses its tick, so the picture shows both states of the mark and a selected
    // count below the total.
    page.preview_model->toggle_tick(page.preview_model->id_at(1));
    testing::pump();
    testing::save_screenshot(&app, "bulk_page" + suffix);
}

TEST(BulkScreenshots, PageWithAPreviewInTurkishAndEnglish) {
    // The suffix keeps the two languages from writing over each other's files.
    shoot_in("tr", "");
    shoot_in("en", "_en");
}

}  // namespace
}  // namespace tessellor
