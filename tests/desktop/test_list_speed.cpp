// The list speed-ups: ticking all shown rows of a long list touches only the
// tick cells (no rebuild, the selected product and its editor stay), and the
// list rebuilds are timed, a slow one noted in the status line at most once
// every 5 seconds per list.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/product_list_model.h"
#include "desktop/refresh/refresh_timing.h"
#include "desktop/store/catalog_cache.h"
#include "tests/desktop/list_test_support.h"
#include "tests/desktop/product_center_support.h"

#include <QPushButton>
#include <QTreeView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

std::string gid(int index) { return testing::product_gid(8800000000LL + index); }

class ListSpeedTest : public testing::ProductCenterFixture {
protected:
    ListSpeedTest() {
        connect(app);
        app._select_nav(1);
        app.fill_product_editor = [this](const RecordPtr& product, bool) {
            editor_loads.push_back(json::get_string(*product, "id"));
        };
        app.activity_status_var.subscribe(&app, [this](const std::string& text) { status_lines.push_back(text); });
    }
    ~ListSpeedTest() override { set_refresh_clock_for_tests({}); }

    // count generated products straight into the window's list.
    void install_products(int count) {
        std::vector<json::object> records;
        records.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            json::object p = testing::generated_product(i, 1, 1);
            p["id"] = gid(i);
            records.push_back(std::move(p));
        }
        install_catalog_list(app.products, &app.product_by_id, share_records(std::move(records)));
        refresh_product_list(app);
        ASSERT_TRUE(settle(120000));
    }

    std::vector<std::string> performance_notes() const {
        std::vector<std::string> notes;
        const std::string prefix = ui_text("Performans • {name}: {elapsed} ms", {{"name", ""}, {"elapsed", ""}});
        for (const auto& line : status_lines) {
            if (line.starts_with(prefix.substr(0, prefix.find(':')))) notes.push_back(line);
        }
        return notes;
    }

    std::vector<std::string> editor_loads;
    std::vector<std::string> status_lines;
};

TEST_F(ListSpeedTest, TickingAllFiftyThousandShownRowsKeepsTheSelectionAndTheEditor) {
    install_products(50000);
    ASSERT_EQ(page().proxy->rowCount(), 50000);
    ASSERT_TRUE(page().selection->select(gid(4321)));
    testing::pump();
    editor_loads.clear();
    QSignalSpy resets(page().model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(page().proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(page().proxy, &QAbstractItemModel::rowsRemoved);

    page().select_visible_button->click();
    testing::pump();
    EXPECT_EQ(page().model->ticked_ids().size(), 50000u);
    EXPECT_EQ(app.product_selection_var.get(), ui_text("Seçili:") + " 50000");
    EXPECT_EQ(page().selection->selected_id(), gid(4321));
    EXPECT_EQ(selected_row_id(page().product_tree), gid(4321));
    EXPECT_TRUE(editor_loads.empty());
    EXPECT_FALSE(product_list_refreshing(app));  // nothing was rebuilt
    EXPECT_EQ(resets.count() + layouts.count() + removed.count(), 0);
    const int row = page().model->row_of(gid(49999));
    EXPECT_EQ(page().model->index(row, 0).data().toString(), QString::fromUtf8(TICK_ON));

    page().clear_selection_button->click();
    testing::pump();
    EXPECT_TRUE(page().model->ticked_ids().empty());
    EXPECT_EQ(app.product_selection_var.get(), ui_text("Seçili:") + " 0");
    EXPECT_EQ(page().selection->selected_id(), gid(4321));
    EXPECT_TRUE(editor_loads.empty());
    EXPECT_EQ(resets.count() + layouts.count() + removed.count(), 0);
}

// Every call of the clock moves it on by 300 ms, so every rebuild is slow.
TEST_F(ListSpeedTest, ASlowRebuildIsNotedOncePerListEveryFiveSeconds) {
    double now = 1e9;
    set_refresh_clock_for_tests([&now] { return now += 0.3; });
    install_products(20);
    ASSERT_EQ(performance_notes().size(), 1u);
    EXPECT_EQ(performance_notes()[0], ui_text("Performans • {name}: {elapsed} ms",
                                              {{"name", "refresh_product_list"}, {"elapsed", "300"}}));
    now += 2.0;  // 2 s later: no second note for the same list
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    EXPECT_EQ(performance_notes().size(), 1u);
    refresh_collection_list(app);  // another list has its own interval
    ASSERT_EQ(performance_notes().size(), 2u);
    EXPECT_NE(performance_notes()[1].find("refresh_collection_list"), std::string::npos);
    now += 5.0;
    refresh_product_list(app);
    ASSERT_TRUE(settle());
    EXPECT_EQ(performance_notes().size(), 3u);
}

TEST_F(ListSpeedTest, AFastRebuildIsNotNotedAndAFailingOneIsTimedAndPassesItsErrorOn) {
    double now = 1e9;
    set_refresh_clock_for_tests([&now] { return now += 0.1; });
    refresh_collection_list(app);
    EXPECT_TRUE(performance_notes().empty());
    set_refresh_clock_for_tests([&now] { return now += 0.4; });
    EXPECT_THROW(_timed_refresh_for_app(app, "refresh_media_list", [] { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    ASSERT_EQ(performance_notes().size(), 1u);
    EXPECT_NE(performance_notes()[0].find("refresh_media_list: 400 ms"), std::string::npos);
    EXPECT_EQ(_timed_refresh_for_app(app, "other", [] { return 7; }), 7);
}

}  // namespace
}  // namespace tessellor
