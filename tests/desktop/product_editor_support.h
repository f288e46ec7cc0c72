#pragma once
// A window connected to the fake service with the product editor built, the
// fake's products stored, and helpers to select a product, hold a read in
// flight, and read what the editor shows.

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/pending/record_overlay.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/store/catalog_cache.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/product_editor_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tessellor::testing {

inline constexpr const char* GRAPHQL_READ_PATH = "/functions/v1/shopify-graphql-read";

// Reads of the named operations wait until released (the window goes on).
class HeldReads {
public:
    explicit HeldReads(FakeBackend& fake) : fake_(fake) {
        fake_.set_request_hook([this](const LoggedRequest& request) {
            if (request.path != GRAPHQL_READ_PATH) return;
            const std::string operation = graphql_operation_name(json::get_string(request.json_body(), "query"));
            std::unique_lock lock(mutex_);
            if (!held_.count(operation)) return;
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_.count(operation); });
            --waiting_;
        });
    }
    ~HeldReads() {
        release_all();
        fake_.set_request_hook({});
    }
    void hold(const std::string& operation) {
        std::lock_guard lock(mutex_);
        held_.insert(operation);
    }
    void release_all() {
        std::lock_guard lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    int waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    FakeBackend& fake_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> held_;
    int waiting_ = 0;
};

// The operations of the GraphQL reads sent since the log was last cleared.
inline std::vector<std::string> reads_sent(const FakeBackend& fake) {
    std::vector<std::string> out;
    for (const auto& r : fake.requests_to(GRAPHQL_READ_PATH)) {
        out.push_back(graphql_operation_name(json::get_string(r.json_body(), "query")));
    }
    return out;
}

// The shown texts of a list, top to bottom (column 0 of a tree).
inline std::vector<std::string> list_texts(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(ss(list->item(i)->text()));
    return out;
}
inline std::vector<std::string> tree_texts(const QTreeWidget* tree, int column = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out.push_back(ss(tree->topLevelItem(i)->text(column)));
    return out;
}

// A window on the fake's shop: the Product Center with its editor, the
// products stored and listed. The list's keeper selects its first row when
// the list is built; a product of no score stands there, so that the
// products of a test are selected (and their details read) by the test.
class EditorWindow {
public:
    static constexpr const char* FIRST_ROW_PRODUCT = "gid://shopify/Product/1";

    // The window speaks Turkish unless told otherwise, whatever the
    // environment says (the data folder of the test must exist already).
    explicit EditorWindow(FakeBackendFixture& backend, const std::string& language = "tr") : fake(backend.fake) {
        save_store_profile(json::object{{"language", language}});
        app = std::make_unique<ManagerApp>();
        app->_account_user_id.set(FAKE_USER_ID);
        app->_active_shop_id.set(FAKE_SHOP_ID);
        app->client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        app->shop_info.set(json::object{{"name", "Demo"}});
        app->_select_nav(1);
    }

    // Stores the products (in the fake's record shape) as the window's
    // catalog, after the product of no score, and waits for the list and the
    // first row's detail read; the request log is cleared after it.
    void store(const std::vector<json::object>& records) {
        RecordList shared{record(json::object{{"id", FIRST_ROW_PRODUCT}, {"title", ""}})};
        for (const auto& r : records) shared.push_back(record(r));
        install_catalog_list(app->products, &app->product_by_id, std::move(shared));
        refresh_product_list(*app);
        EXPECT_TRUE(pump_until([&] { return !product_list_refreshing(*app) && app->_product_detail_loading.empty(); },
                               10000));
        pump();
        fake.clear_log();
    }

    // Selects the product's row as a click would: the editor fills and reads its detail.
    void select(const std::string& id) {
        ASSERT_TRUE(app->product_page->selection->select(id)) << id;
    }

    ProductEditor& editor() { return *app->product_editor; }
    bool detail_ready() const { return app->product_detail_status_var.get() == "Ürün ayrıntıları hazır."; }

    FakeBackend& fake;
    std::unique_ptr<ManagerApp> app;
};

}  // namespace tessellor::testing
