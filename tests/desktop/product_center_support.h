#pragma once
// A window connected to the fake service's shop with a generated catalog,
// for the tests of the Product Center and its apply runs.

#include "catalog_core/base/constants.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <QPushButton>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tessellor::testing {

// Connects the window to the fake's shop as a completed activation would.
inline void connect_to_fake_shop(ManagerApp& window, FakeBackendFixture& backend) {
    window._account_user_id.set(FAKE_USER_ID);
    window._active_shop_id.set(FAKE_SHOP_ID);
    window.client.set(std::make_shared<SecureBackendShopifyClient>(
        FAKE_SHOP, backend.client(std::chrono::milliseconds(5000)), backend.sign_in()));
    window.shop_info.set(json::object{{"name", "Demo"}});
}

class ProductCenterFixture : public ::testing::Test {
protected:
    explicit ProductCenterFixture(int products = 12) {
        auto guard = backend.fake.lock();
        fill_generated_catalog(backend.fake.catalog(FAKE_SHOP),
                               {.products = products, .variants = 2, .images = 2, .collections = 2});
    }

    void connect(ManagerApp& window) { connect_to_fake_shop(window, backend); }

    ProductCenterPage& page() { return *app.product_page; }

    // Runs queued calls until no busy window is open and the list is built.
    bool settle(int timeout_ms = 20000) {
        if (!pump_until([&] { return !_busy_operation_running_for_app(app) && !product_list_refreshing(app); },
                        timeout_ms)) {
            return false;
        }
        pump();  // the status line of a finished run is set by a queued call
        return true;
    }

    // The synchronisation of the page, run to its end.
    bool sync() {
        page().sync_button->click();
        return settle();
    }

    std::vector<std::string> shown() const { return app.product_page->proxy->shown_ids(); }

    const ActivityRow* last_row() {
        std::lock_guard guard(app.activity_lock);
        if (app.activity_rows.empty()) return nullptr;
        return app.activity_rows.find(app.activity_rows.ids().back());
    }

    TempDataDir data;
    FakeBackendFixture backend;
    ManagerApp app;
};

}  // namespace tessellor::testing
