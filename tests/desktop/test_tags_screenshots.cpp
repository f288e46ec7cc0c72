// Renders the tags centre, its product picker and its merge window to PNG
// files (build/screenshots/) so that they can be compared with their layouts.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tag_merge_dialog.h"
#include "desktop/tools/tag_picker.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/tools_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

json::array shop_products() {
    using testing::fake_product;
    return json::array{
        fake_product(1, "Kalıcı Oje Kırmızı", {"oje", "kırmızı", "yaz"}),
        fake_product(2, "Kalıcı Oje Pembe", {"oje", "pembe", "yaz", "indirim"}),
        fake_product(3, "Base Coat", {"oje", "bakım"}),
        fake_product(4, "Top Coat Parlak", {"oje", "bakım", "indirim"}),
        fake_product(5, "Tırnak Törpüsü", {"aksesuar"}),
        fake_product(6, "Oje Seti 6'lı", {"oje", "set", "Yaz"}),
        fake_product(7, "Aseton İçermeyen Çıkarıcı", {"bakım", "aksesuar"}),
    };
}

// The ASSERT macros need a void function and leave only this one, so a failed first language does
// not stop the second.
void shoot_in(const std::string& language, const std::string& suffix) {
    testing::ToolsStore store;
    store.set_catalog(shop_products());
    // The language is configured and saved before the app is constructed, because its widgets are
    // built with their texts.
    i18n::configure(app_paths().LOCALES_DIR, language);
    save_store_profile(json::object{{"language", language}});
    ManagerApp app;
    testing::BoxRecorder boxes;
    testing::DialogScript prompts;
    store.connect(app);
    app.resize(1360, 820);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app._select_nav(9);
    TagsPage& page = *app.tags_page;
    page.fetch_btn->click();
    // The fetch goes on after the click returns; selecting a tag has to wait for its result.
    ASSERT_TRUE(testing::pump_until([&] { return !page.fetch.running; }, 10000));
    select_tag(app, "indirim");
    // The answer is queued before the click that asks for it. Products 2 and 4 carry "indirim", so
    // the rename concerns two products.
    prompts.answers.push_back("kampanya");
    page.rename_btn->click();
    select_tag(app, "oje");
    testing::pump();
    testing::save_screenshot(&app, "tags_page" + suffix);

    select_tag(app, "set");
    // Set up before the click below, since the callback is what closes the modal window.
    testing::when_modal<TagPickerDialog>([&app, suffix](TagPickerDialog& picker) {
        picker.toggle_row(1);
        picker.toggle_row(3);
        testing::pump();
        testing::save_screenshot_over(&app, &picker, "tags_product_picker" + suffix);
        picker.reject();
    });
    page.add_products_btn->click();

    // "Yaz" on product 6 differs only in case from "yaz" on products 1 and 2.
    select_tag(app, "Yaz");
    testing::when_modal<TagMergeDialog>([&app, suffix](TagMergeDialog& dialog) {
        testing::pump();
        testing::save_screenshot_over(&app, &dialog, "tags_merge" + suffix);
        dialog.reject();
    });
    page.merge_btn->click();
}

TEST(TagsScreenshots, PagePickerAndMergeWindowInTurkishAndEnglish) {
    shoot_in("tr", "");
    // The suffix gives this run its own names, such as tags_page_en, so the first run's pictures
    // survive.
    shoot_in("en", "_en");
}

}  // namespace
}  // namespace tessellor
