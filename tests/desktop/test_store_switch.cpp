// A switch from one store to another through the activation leaves nothing
// of the first store in the window's memory.
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Writes separate local caches for two shops, activates one after the other in the same window and
// searches all held text for the first shop's tag. The tag is part of ids and titles, so a single
// string search covers lists, indexes, pending edits, plans and the dashboard history. Each shop
// is activated through the same call, and its cached records arrive later through the event loop.
// The pointer here exists for its initializer, which registers the environment before the tests
// run; GoogleTest takes ownership of it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

struct Shop {
    std::string domain;
    std::string id;
    std::string shopify_id;
    std::string tag;  // every record of this shop carries it in its id and title
};

const Shop ALPHA{"alpha.myshopify.com", "shop-a", "gid://shopify/Shop/1", "alpha"};
const Shop BETA{"beta.myshopify.com", "shop-b", "gid://shopify/Shop/2", "beta"};

// The tenant is set first because the local store is chosen for the shop the window currently
// holds. With four products ALPHA gets alpha-0 to alpha-3, as many images, one collection and one
// audit line.
void fill_cache_of(ManagerApp& app, const Shop& shop, int products) {
    testing::verify_tenant(app, shop.domain, "user-1", shop.id);
    auto store = _local_store_for_app(app);
    CatalogRecords list, media;
    for (int i = 0; i < products; ++i) {
        const std::string n = shop.tag + "-" + std::to_string(i);
        list.push_back({{"id", "gid://shopify/Product/" + n}, {"title", n}});
        media.push_back({{"id", "gid://shopify/MediaImage/" + n}, {"alt", n}});
    }
    store->replace_all("products", list);
    store->replace_all("cleaner_products", list);
    store->replace_all("media", media);
    store->replace_all("collections", {{{"id", "gid://shopify/Collection/" + shop.tag}, {"title", shop.tag}}});
    AuditEntry line;
    line.time = "2026-12-21T10:00:00";
    line.shop = shop.domain;
    line.kind = "Senkronizasyon";
    // The tag goes into the title so that the dashboard history gives away a line of the wrong
    // shop.
    line.title = shop.tag;
    append_audit_line(app_paths().AUDIT_LOG_PATH, line);
}

bool activate(ManagerApp& app, const Shop& shop) {
    KestrovaAuthSession session;
    session.access_token = "access";
    session.expires_at = 4102444800.0;
    // The backend address is a loopback one, so the activation has to manage with the cache and
    // the shop details passed in below.
    auto client = std::make_shared<SecureBackendShopifyClient>(
        shop.domain, KestrovaBackend("https://127.0.0.1:9", "publishable"), session);
    const json::object info{{"myshopifyDomain", shop.domain}, {"id", shop.shopify_id}, {"name", shop.tag}};
    return _activate_secure_connection_for_app(app, shop.domain, {shop.id, shop.shopify_id}, nullptr, client, info,
                                               true, false);
}

// Every text of every record the window holds for the catalog.
std::string everything_held(const ManagerApp& app) {
    std::string all;
    for (const auto* list : {&app.products, &app.collections, &app.media_items, &app.seo_products, &app.cleaner_products}) {
        for (const auto& r : *list) all += json::dump_line(*r);
    }
    for (const auto* map : {&app.product_by_id, &app.collection_by_id, &app.media_by_id, &app.cleaner_by_id}) {
        // The key is added beside the record, so an index entry that kept an old id is found even
        // if its record was replaced.
        for (const auto& [id, r] : *map) all += id + json::dump_line(*r);
    }
    for (const auto* pending : {&app.collection_pending, &app.product_pending, &app.media_pending}) {
        all += json::dump_line(*pending);
    }
    for (const auto* plan : {&app.excel_plan, &app.product_excel_plan, &app.product_excel_review, &app.media_excel_plan,
                             &app.media_excel_review}) {
        all += json::dump_line(*plan);
    }
    if (app.cleaner_findings) {
        for (const auto& finding : *app.cleaner_findings) all += json::dump_line(to_dict(finding));
    }
    if (app.current_collection_id) all += *app.current_collection_id;
    // The history is read from the widget and not from the audit file, which rightly keeps the
    // lines of both shops.
    for (int i = 0; i < app.dashboard_history_tree->topLevelItemCount(); ++i) {
        all += app.dashboard_history_tree->topLevelItem(i)->text(2).toStdString();
    }
    return all;
}

TEST(StoreSwitch, NothingOfTheFirstStoreStaysInMemory) {
    testing::TempDataDir data;
    ManagerApp app;
    testing::BoxRecorder boxes;  // answers the switch warnings with yes
    // The counts differ on purpose: four or two products tell which shop's cache has been loaded.
    fill_cache_of(app, ALPHA, 4);
    fill_cache_of(app, BETA, 2);
    // Filling the caches left BETA as the window's shop. Dropping it lets the first activation
    // start from no shop; the user id is set again because the caches were written for "user-1".
    testing::drop_tenant(app);
    app._account_user_id.set("user-1");

    ASSERT_TRUE(activate(app, ALPHA));
    ASSERT_TRUE(testing::pump_until([&] { return app.products.size() == 4; }));
    const std::string pending_id = "gid://shopify/Product/alpha-0";
    // Unsaved edits, a plan and a selection exist in memory alone, so loading the new cache would
    // not overwrite them; the switch has to clear them itself.
    app.product_pending[pending_id] = json::object{{"id", pending_id}, {"title", "alpha yeni"}};
    app.collection_pending["gid://shopify/Collection/alpha"] = json::object{{"id", "alpha"}};
    app.product_excel_plan.push_back(json::object{{"id", pending_id}});
    app.current_collection_id = "gid://shopify/Collection/alpha";
    // Proves that the search can find the tag at all. Without this the checks after the switch
    // could pass on an empty window.
    ASSERT_NE(everything_held(app).find("alpha"), std::string::npos);

    ASSERT_TRUE(activate(app, BETA));
    EXPECT_EQ(everything_held(app).find("alpha"), std::string::npos);  // at once, before the new cache arrives
    ASSERT_TRUE(testing::pump_until([&] { return app.products.size() == 2; }));
    // Lets updates that are still queued run first, so a late one from ALPHA would be caught by
    // the second search.
    testing::pump();
    const std::string held = everything_held(app);
    EXPECT_EQ(held.find("alpha"), std::string::npos) << held;
    EXPECT_NE(held.find("beta"), std::string::npos);
    // BETA holds two products and two images where ALPHA has four of each, so a 2 comes from the
    // new cache.
    EXPECT_EQ(app.dashboard_metric_vars[1].get(), "2");
}

}  // namespace
}  // namespace tessellor
