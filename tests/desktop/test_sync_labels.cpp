// Last-sync labels and the one-line summary of a synchronisation.
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog_view/sync_time.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/sync_labels.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

TEST(SyncStatsText, IncrementalAndFullSummaries) {
    const auto incremental = [](const char* total, const char* n, const char* c, const char* d) {
        return ui_text("runtime.sync_stats_incremental",
                       {{"total", total}, {"noun", ui_text("ürün")}, {"new", n}, {"changed", c}, {"deleted", d}});
    };
    const auto full = [](const char* total) {
        return ui_text("runtime.sync_stats_full", {{"noun", ui_text("ürün")}, {"total", total}});
    };
    // Absent figures have defaults: the incremental form counts a missing total as 0, while the
    // full form takes its new figure instead, so a full run with only new = 7 reads as 7. Stats
    // without a mode are read as full, which gives 0 for the empty object.
    const std::pair<json::object, std::string> cases[] = {
        {{{"mode", "incremental"}, {"total", 40}, {"new", 2}, {"changed", 3}, {"deleted", 1}}, incremental("40", "2", "3", "1")},
        {{{"mode", "incremental"}, {"new", 2}}, incremental("0", "2", "0", "0")},  // no total: 0
        {{{"mode", "full"}, {"total", 12}, {"new", 12}}, full("12")},
        {{{"mode", "full"}, {"new", 7}}, full("7")},  // no total: its new figure
        {{}, full("0")},
    };
    for (const auto& [stats, expected] : cases) EXPECT_EQ(_sync_stats_text(stats, "ürün"), expected) << json::dump_line(stats);
    // A missing text would come back as its key on both sides and let every comparison above pass,
    // so this checks that the sentence does not start with the key's prefix.
    EXPECT_NE(incremental("1", "1", "0", "0").find("runtime."), 0u);  // the packs hold the text
}

TEST(SyncLabels, EachLabelShowsItsKindAndTheSeoLabelTheNewest) {
    testing::TempDataDir data;
    ManagerApp app;
    // These three variables are held by pointer and have to be created before the refresh can fill
    // them; the settings variables are plain members of the app.
    app.product_sync_var = std::make_unique<TextVar>();
    app.seo_sync_var = std::make_unique<TextVar>();
    app.collection_sync_var = std::make_unique<TextVar>();
    _refresh_sync_status_labels(app);  // no tenant store
    const std::string never = ui_text("sync.last", {{"time", ui_text("sync.never")}});
    EXPECT_EQ(app.product_sync_var->get(), never);
    EXPECT_EQ(app.settings_sync_product_var.get(), "—");

    testing::verify_tenant(app, "alpha.myshopify.com");
    auto store = _local_store_for_app(app);
    // The seo_products state is written before the products state, so the SEO label has to look at
    // both kinds to find the newest.
    store->set_sync_state("seo_products", 1);
    store->set_sync_state("products", 3);
    const auto stamp = [&](const char* kind) { return json::get_string(store->sync_state(kind), "last_synced_at"); };
    const std::string product_time = stamp("products");
    // The stamps are compared as text, which relies on a format that sorts in time order.
    const std::string newest = std::max(product_time, stamp("seo_products"));
    _refresh_sync_status_labels(app);
    const auto label = [](const std::string& time) { return ui_text("sync.last", {{"time", _format_sync_time(time)}}); };
    EXPECT_EQ(app.product_sync_var->get(), label(product_time));
    EXPECT_EQ(app.seo_sync_var->get(), label(newest));
    // No collection state was written, so both collection labels keep their empty form: the whole
    // "never" sentence here, a bare dash in the settings.
    EXPECT_EQ(app.collection_sync_var->get(), never);
    EXPECT_EQ(app.settings_sync_product_var.get(), _format_sync_time(product_time));
    EXPECT_EQ(app.settings_sync_collection_var.get(), "—");
}

}  // namespace
}  // namespace tessellor
