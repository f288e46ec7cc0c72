// Dirty pages and the notification after new catalog data.
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <map>

namespace tessellor {
namespace {

// Counts the redraws of the five catalog pages and of the dashboard.
struct RedrawCounter {
    // A page gets an entry only when its redraw runs, so comparing the whole map also catches a
    // redraw of a page that should have stayed quiet.
    std::map<int, int> redraws;
    explicit RedrawCounter(ManagerApp& app) {
        // The callbacks keep this object's address, so the counter must not be moved or destroyed
        // while the window can still redraw.
        for (int page : {1, 2, 3, 6, 7}) app.catalog_page_redraws[page] = [this, page] { ++redraws[page]; };
    }
};

// Gives the expected sets a short form whose commas sit inside parentheses, where the EXPECT_EQ
// macro does not split them into arguments.
std::set<int> pages(std::initializer_list<int> p) { return p; }

TEST(CatalogViews, CodesBecomePagesAndNoCodesMarkAllFive) {
    testing::TempDataDir data;
    ManagerApp app;
    app._catalog_view_dirty.clear();
    _mark_catalog_views_dirty_for_app(app, {4, 5, 6, 7});
    EXPECT_EQ(app._catalog_view_dirty, pages({6, 7}));
    _mark_catalog_views_dirty_for_app(app);
    EXPECT_EQ(app._catalog_view_dirty, pages({1, 2, 3, 6, 7}));
}

TEST(CatalogViews, VisibleNotifiedPageRedrawsNowOthersOnceWhenShown) {
    testing::TempDataDir data;
    ManagerApp app;
    RedrawCounter counter(app);
    app._catalog_view_dirty.clear();
    // Menu entries and pages are numbered differently: entry 7 opens page 6, entry 1 page 2 and
    // entry 4 page 7.
    app._select_nav(7);  // cleaner page
    ASSERT_EQ(app._active_nav_target, 6);
    app._dashboard_seo_count_cache = 12;
    _catalog_data_changed_for_app(app, {DATA_PRODUCTS, DATA_CLEANER, DATA_SEO});
    EXPECT_EQ(counter.redraws, (std::map<int, int>{{6, 1}}));
    // Page 6 was visible and lost its mark with the redraw; pages 2 and 7 keep theirs until they
    // are shown.
    EXPECT_EQ(app._catalog_view_dirty, pages({2, 7}));
    EXPECT_FALSE(app._dashboard_seo_count_cache.has_value());

    app._select_nav(1);  // products
    app._select_nav(4);  // SEO centre
    // The second visits find no mark, so the counts stay at one.
    app._select_nav(1);
    app._select_nav(4);
    EXPECT_EQ(counter.redraws, (std::map<int, int>{{2, 1}, {6, 1}, {7, 1}}));
    EXPECT_TRUE(app._catalog_view_dirty.empty());
}

TEST(CatalogViews, DashboardVisibleRedrawsOnlyTheDashboard) {
    testing::TempDataDir data;
    ManagerApp app;
    RedrawCounter counter(app);
    app._select_nav(0);
    app.products = {testing::record({{"id", "gid://shopify/Product/1"}})};
    _catalog_data_changed_for_app(app, {DATA_COLLECTIONS, DATA_PRODUCTS, DATA_CLEANER, DATA_SEO});
    EXPECT_TRUE(counter.redraws.empty());
    EXPECT_EQ(app._catalog_view_dirty, pages({1, 2, 6, 7}));
    EXPECT_EQ(app.dashboard_metric_vars[1].get(), "1");  // the dashboard drew the new list
}

TEST(CatalogViews, ForcedRedrawAndAFailingRedrawStillClearsTheMark) {
    testing::TempDataDir data;
    ManagerApp app;
    RedrawCounter counter(app);
    app._catalog_view_dirty.clear();
    _refresh_nav_target_if_dirty_for_app(app, 3);
    // Page 3 has no mark, so the plain call does nothing; the forced call below redraws it all the
    // same.
    EXPECT_TRUE(counter.redraws.empty());
    _refresh_nav_target_if_dirty_for_app(app, 3, true);
    EXPECT_EQ(counter.redraws[3], 1);

    app.catalog_page_redraws[2] = [] { throw std::runtime_error("redraw failed"); };
    _mark_catalog_views_dirty_for_app(app, {DATA_PRODUCTS});
    EXPECT_THROW(_refresh_nav_target_if_dirty_for_app(app, 2), std::runtime_error);
    // The exception reaches the caller, yet the mark is gone, so the next visit does not run the
    // failing redraw again.
    EXPECT_FALSE(app._catalog_view_dirty.count(2));
    // A page number without a redraw runs nothing and is not an error.
    _refresh_nav_target_if_dirty_for_app(app, 5, true);
}

}  // namespace
}  // namespace tessellor
