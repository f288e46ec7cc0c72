// The store-session reset drops every trace of the previous store.
#include "desktop/shell/manager_app.h"
#include "desktop/store/store_session.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::record;

// Fills a window with data of one store, runs the reset and checks that the store's records,
// plans, indexes, selections and caches are empty. The update callbacks are replaced by recorders,
// so the order in which the reset refreshes the controls can be checked too. One recorder throws
// on purpose to show that the reset carries on. A second test runs the reset without setting any
// callback.
TEST(StoreSessionReset, EmptiesEveryFieldOfTheStoreAndUpdatesTheControls) {
    testing::TempDataDir data;
    ManagerApp app;
    // One small record serves as the filling for nearly all fields: the reset is judged by
    // emptiness, not by content.
    const json::object entry{{"id", "gid://shopify/Product/1"}};
    app.collection_pending["gid://shopify/Collection/1"] = entry;
    app.product_pending["gid://shopify/Product/1"] = entry;
    app.media_pending["gid://shopify/MediaImage/1"] = entry;
    for (auto* plan : {&app.excel_plan, &app.product_excel_plan, &app.product_excel_review, &app.media_excel_plan,
                       &app.media_excel_review}) {
        plan->push_back(entry);
    }
    // The 1 is the length: a list holding one default finding, so there is something to drop.
    app.cleaner_findings = std::make_shared<const std::vector<CleanerFinding>>(1);
    for (auto* list : {&app.products, &app.collections, &app.media_items, &app.seo_products, &app.cleaner_products}) {
        *list = {record(entry)};
    }
    for (auto* map : {&app.product_by_id, &app.collection_by_id, &app.media_by_id, &app.cleaner_by_id}) {
        (*map)["gid://shopify/Product/1"] = record(entry);
    }
    app._dashboard_seo_count_cache = 4;
    app.current_collection_id = "gid://shopify/Collection/1";
    app.original_current = entry;
    // Set to show the opposite of the rest: this value has to survive the reset.
    app.rule_schema = json::object{{"TAG", json::object{}}};
    app.product_editor_cache.put("gid://shopify/Product/1", entry);
    app.product_category_field_cache.put("gid://shopify/TaxonomyCategory/aa", json::object{{"definitions", json::array{}}});
    app.product_category_field_edits.put("gid://shopify/Product/1", json::array{entry});
    app.product_collection_choices.set(json::array{json::object{{"id", "gid://shopify/Collection/1"}}});
    app.product_collection_choices_loaded = true;

    std::vector<std::string> updated;
    app.update_pending_controls = [&](const std::string& kind) {
        // Recorded before the throw below, so the failing "product" call still appears in the list
        // of updates.
        updated.push_back(kind);
        if (kind == "product") throw std::runtime_error("page not built");  // one failing update stops nothing
    };
    app.update_pending_collection_ui = [&] { updated.push_back("collection summary"); };

    // Runs on a full window with a callback that fails at its first kind; a reset that let the
    // exception out would end the test here.
    _reset_store_session_state_for_app(app);

    EXPECT_TRUE(app.collection_pending.empty() && app.product_pending.empty() && app.media_pending.empty());
    for (auto* plan : {&app.excel_plan, &app.product_excel_plan, &app.product_excel_review, &app.media_excel_plan,
                       &app.media_excel_review}) {
        EXPECT_TRUE(plan->empty());
    }
    // Both a null pointer and an empty list count as no findings, so the check does not tie the
    // reset to one of them.
    EXPECT_TRUE(!app.cleaner_findings || app.cleaner_findings->empty());
    for (auto* list : {&app.products, &app.collections, &app.media_items, &app.seo_products, &app.cleaner_products}) {
        EXPECT_TRUE(list->empty());
    }
    for (auto* map : {&app.product_by_id, &app.collection_by_id, &app.media_by_id, &app.cleaner_by_id}) {
        EXPECT_TRUE(map->empty());
    }
    EXPECT_FALSE(app._dashboard_seo_count_cache.has_value());
    EXPECT_FALSE(app.current_collection_id.has_value());
    EXPECT_FALSE(app.original_current.has_value());
    // "media" and "collection" after "product" prove that the exception was caught per update. The
    // collection summary comes last, after the three kinds.
    EXPECT_EQ(updated, (std::vector<std::string>{"product", "media", "collection", "collection summary"}));
    EXPECT_FALSE(app.rule_schema.empty());  // replaced by the next snapshot, not by the reset
    // The catalog views are marked for redrawing, so that none keeps showing rows of the dropped
    // store.
    EXPECT_EQ(app._catalog_view_dirty.size(), 5u);
    // Another store's details, collections and category fields never reach its editor.
    EXPECT_TRUE(app.product_editor_cache.empty());
    EXPECT_TRUE(app.product_category_field_cache.empty());
    EXPECT_TRUE(app.product_category_field_edits.empty());
    // The choices and their loaded flag go together: a flag left true over an empty list would
    // read as a store without collections.
    EXPECT_TRUE(app.product_collection_choices.get().empty());
    EXPECT_FALSE(app.product_collection_choices_loaded);
}

TEST(StoreSessionReset, CompletesWhenNoPageRegisteredItsControls) {
    testing::TempDataDir data;
    ManagerApp app;
    app.products = {record({{"id", "1"}})};
    // The test sets neither update callback here, so the reset has to get through with whatever
    // the window itself registered and still empty the products.
    _reset_store_session_state_for_app(app);
    EXPECT_TRUE(app.products.empty());
}

}  // namespace
}  // namespace tessellor
