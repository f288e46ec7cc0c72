// The demo store of scripts/demo: its seed loads into the fake service, the
// demo account signs in, its one active shop connects by itself, the whole
// catalog synchronises, and adding the shop again through the connect dialog
// completes the authorisation without a browser. The pages are rendered to
// build/screenshots/demo_*.png.
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/store_profile.h"
#include "desktop/store/full_sync.h"
#include "tests/desktop/account_test_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QStackedWidget>
#include <QTreeWidget>
#include <QTest>

#include <cstdio>
#include <filesystem>

namespace tessellor::testing {
namespace {

constexpr const char* DEMO_EMAIL = "demo@kestrova.test";
constexpr const char* DEMO_PASSWORD = "tessellor-demo";
constexpr const char* DEMO_SHOP = "tessellor-demo.myshopify.com";

class DemoStore : public AccountWindowTest {
protected:
    TempDir work;

    void load_demo_seed() {
        const auto seed = work.path() / "seed.json";
        const std::string command = std::string("/usr/bin/python3 '") + TL_SOURCE_DIR +
                                    "/scripts/tools/make_demo_seed.py' '" + seed.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const json::value parsed = json::read_file(seed);
        ASSERT_TRUE(parsed.is_object());
        backend.fake.load_seed(parsed.get_object());
    }

    void shoot(ManagerApp& w, int sidebar_id, const std::string& name) {
        w._select_nav(sidebar_id);
        pump();
        save_screenshot(&w, name);
    }
};

TEST_F(DemoStore, TheDemoAccountConnectsItsShopAndSynchronisesTheCatalog) {
    load_demo_seed();
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp& w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    sign_in_through_dialog(DEMO_EMAIL, DEMO_PASSWORD);
    ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
    EXPECT_EQ(w.shop_var.get(), DEMO_SHOP);
    EXPECT_EQ(w.account_shops_tree->topLevelItemCount(), 2);  // the disabled shop is listed too

    _settings_sync_all_for_app(w);
    ASSERT_TRUE(pump_until([&] { return w.products.size() >= 300 && !w.collections.empty(); }, 20000));
    close_dialogs();
    EXPECT_FALSE(w.media_items.empty());
    shoot(w, 6, "demo_account");
    shoot(w, 1, "demo_products");
    shoot(w, 3, "demo_collections");
    shoot(w, 0, "demo_dashboard");

    // The demo's authorisation completes by itself after a short wait.
    visit_on_open = false;
    OAuthPlaySettings play;
    play.auto_complete_ms = 100;
    oauth_play(backend.fake).configure(play);
    _connect_shopify_secure_for_app(w);
    QDialog* d = dialog("connection.account_title");
    ASSERT_NE(d, nullptr);
    type(d, "password", DEMO_PASSWORD);
    press(d, "continue");
    ASSERT_TRUE(pump_until([&] { return connected() && dialog("connection.account_title") == nullptr; }, 5000))
        << status_of(dialog("connection.account_title"));
    EXPECT_EQ(oauth_play(backend.fake).visited(), 0);
}

}  // namespace
}  // namespace tessellor::testing
