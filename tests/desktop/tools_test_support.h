#pragma once
// The fixture of the tags centre and bulk page tests: a fake store the window
// is connected to, its products and collections, answers for the text
// prompts, and a hand in the modal windows the pages open.

#include "catalog_core/base/json_access.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessellor::testing {


inline json::object fake_product(int n, const std::string& title, json::array tags) {
    return json::object{{"id", product_gid(n)},       {"title", title},
                        {"handle", "urun-" + std::to_string(n)}, {"tags", std::move(tags)},
                        {"vendor", "Marka"},          {"status", "ACTIVE"},
                        {"seo", json::object{{"title", title + " SEO"}, {"description", "Açıklama"}}},
                        {"updatedAt", "2026-01-01T00:00:00Z"}};
}

inline json::object fake_collection(int n, const std::string& title, const std::string& seo_title) {
    return json::object{{"id", collection_gid(n)},
                        {"title", title},
                        {"handle", "koleksiyon-" + std::to_string(n)},
                        {"descriptionHtml", "<p>Açıklama</p>"},
                        {"seo", json::object{{"title", seo_title}, {"description", "Meta"}}},
                        {"updatedAt", "2026-01-01T00:00:00Z"}};
}

// A fake store and the window's connection to it.
struct ToolsStore {
    TempDataDir data;
    FakeBackendFixture backend;

    void set_catalog(json::array products, json::array collections = {}, const std::string& shop = FAKE_SHOP) {
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(shop);
        catalog.products = std::move(products);
        catalog.collections = std::move(collections);
    }

    // The window takes the fake's shop as its verified, connected store.
    void connect(ManagerApp& app, const std::string& shop = FAKE_SHOP, const std::string& shop_id = FAKE_SHOP_ID) {
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(shop_id);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(shop, backend.client(std::chrono::milliseconds(5000)),
                                                                    backend.sign_in()));
        app.shop_info.set(json::object{{"name", shop}});
    }

    // The logged requests of one operation (reads by document name, writes by operation).
    std::vector<LoggedRequest> requests_of(const std::string& path, const std::string& operation) const {
        std::vector<LoggedRequest> out;
        for (const auto& r : backend.fake.requests_to(path)) {
            const json::object body = r.json_body();
            const std::string name = path == READ_PATH ? graphql_operation_name(json::get_string(body, "query"))
                                                       : json::get_string(body, "operation");
            if (name == operation) out.push_back(r);
        }
        return out;
    }
};

// Runs fn on the next modal window of type T once it is shown (inside the
// loop that waits for it).
template <class T>
void when_modal(std::function<void(T&)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn = std::move(fn)] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        fn(*dialog);
    });
    timer->start();
}

// The texts of the boxes shown, in order.
inline std::vector<std::string> box_messages(const BoxRecorder& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes.boxes()) out.push_back(b.message);
    return out;
}

}  // namespace tessellor::testing
