// Renders the SEO centre with a small scored catalog, in Turkish and in
// English, to PNG files in the build folder so that the page can be looked at,
// and checks that the command row fits the smallest window.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/seo/seo_center.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/seo_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// The label shows its whole text inside the page.
void expect_whole(ManagerApp& app, const char* name, int width) {
    auto* label = app.seo_tab->findChild<QLabel*>(name);
    ASSERT_TRUE(label) << name;
    const int right = label->mapTo(app.seo_tab, QPoint(label->width(), 0)).x();
    EXPECT_LE(right, app.seo_tab->width()) << name << " at " << width;
    if (label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " at " << width;
    } else {
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << name << " at " << width;
    }
}

TEST(SeoCenterScreenshots, ThePageWithScoredRecordsInBothLanguages) {
    for (const char* language : {"tr", "en"}) {
        for (const auto& [width, height] : {std::pair{1180, 760}, std::pair{1440, 900}}) {
            testing::TempDataDir data;
            i18n::configure(app_paths().LOCALES_DIR, language);
            save_store_profile(json::object{{"language", language}});
            ManagerApp app;
            app.resize(width, height);
            app.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
            app.products = {testing::full_product(), testing::empty_product(), testing::middling_product()};
            app.collections = {testing::full_collection(), testing::empty_collection()};
            app._select_nav(4);
            _refresh_seo_center(app);
            ASSERT_TRUE(testing::pump_until([&] { return !app._seo_refresh_running; }, 20000));
            testing::pump();
            EXPECT_EQ(app.seo_stats_vars.front().get(), "58/100");
            // The command row's labels are not cut, also at the smallest size.
            expect_whole(app, "seoSyncLabel", width);
            expect_whole(app, "seoHint", width);
            testing::save_screenshot(&app, std::string("seo_page_") + language + "_" + std::to_string(width));
        }
    }
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor
