#pragma once
// A window connected to the fake service's shop with a generated catalog
// whose image addresses point at a loopback image server, for the tests of
// the Media Center, its thumbnails and its image apply run.

#include "catalog_core/base/json_access.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/product_center_support.h"
#include "tests/support/test_image_server.h"

#include <string>
#include <vector>

namespace tessellor::testing {

// The file name of a generated image address ("…/files/name.jpg?v=1").
inline std::string generated_file_name(const std::string& url) {
    std::string path = url.substr(0, url.find('?'));
    return path.substr(path.rfind('/') + 1);
}

// Every image address of the catalog on the image server, under
// "/files/<file name>" with the same query.
inline void point_images_at(FakeCatalog& catalog, const TestImageServer& server) {
    const auto repoint = [&](json::object& node) {
        json::object& image = node["image"].as_object();
        const std::string url = json::get_string(image, "url");
        const auto query = url.find('?');
        image["url"] = server.url("/files/" + generated_file_name(url)) +
                       (query == std::string::npos ? std::string() : url.substr(query));
    };
    for (auto& product : catalog.products) {
        for (auto& node : product.as_object()["media"].as_array()) repoint(node.as_object());
    }
    for (auto& node : catalog.images) repoint(node.as_object());
}

class MediaCenterFixture : public ::testing::Test {
protected:
    explicit MediaCenterFixture(int products = 6) {
        {
            auto guard = backend.fake.lock();
            FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
            fill_generated_catalog(catalog, {.products = products, .variants = 1, .images = 2, .collections = 1});
            point_images_at(catalog, images);
        }
        app.media_thumbnail_limits.ca_file = images.ca_file();
    }

    void connect(ManagerApp& window) { connect_to_fake_shop(window, backend); }
    MediaCenterPage& page() { return *app.media_page; }

    // Runs queued calls until no busy window is open and the list is built.
    bool settle(int timeout_ms = 20000) {
        return pump_until([&] { return !_busy_operation_running_for_app(app) && !media_list_refreshing(app); },
                          timeout_ms);
    }
    bool sync() {
        page().sync_button->click();
        return settle();
    }
    std::vector<std::string> shown() const { return app.media_page->proxy->shown_ids(); }
    const MediaListRow& row(const std::string& id) { return page().model->row(page().model->row_of(id)); }

    const ActivityRow* last_row() {
        std::lock_guard guard(app.activity_lock);
        if (app.activity_rows.empty()) return nullptr;
        return app.activity_rows.find(app.activity_rows.ids().back());
    }

    TempDataDir data;
    FakeBackendFixture backend;
    TestImageServer images;
    ManagerApp app;
};

}  // namespace tessellor::testing
