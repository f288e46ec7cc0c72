// Ticking all shown rows of a long list touches only the tick cells (no
// rebuild, the selected product and its editor stay).
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/product_list_model.h"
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

// Measures by signals and recorded editor loads, not by time, what a tick over 50000 rows
// disturbs. The fixture swaps the window's editor filler for a recorder, so an editor reload shows
// up as an entry in editor_loads. A test first installs its products and selects one, then empties
// the recorder and creates its signal spies. In that order the building of the list and the first
// selection do not count against the ticking.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// Row index to product id: gid(4321) is product_gid(8800004321), so a test can name a row without
// searching the list.
std::string gid(int index) { return testing::product_gid(8800000000LL + index); }

class ListSpeedTest : public testing::ProductCenterFixture {
protected:
    ListSpeedTest() {
        connect(app);
        app._select_nav(1);
        app.fill_product_editor = [this](const RecordPtr& product, bool) {
            editor_loads.push_back(json::get_string(*product, "id"));
        };
    }

    // count generated products straight into the window's list.
    void install_products(int count) {
        std::vector<json::object> records;
        records.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            json::object p = testing::generated_product(i, 1, 1);
            // Replaces the generated id, so that the record at position i is found again through
            // gid(i).
            p["id"] = gid(i);
            records.push_back(std::move(p));
        }
        install_catalog_list(app.products, &app.product_by_id, share_records(std::move(records)));
        refresh_product_list(app);
        // A failed ASSERT leaves only this helper, not the test; the row count check after the
        // call stops the test in that case.
        ASSERT_TRUE(settle(120000));
    }

    std::vector<std::string> editor_loads;
};

TEST_F(ListSpeedTest, TickingAllFiftyThousandShownRowsKeepsTheSelectionAndTheEditor) {
    install_products(50000);
    ASSERT_EQ(page().proxy->rowCount(), 50000);
    ASSERT_TRUE(page().selection->select(gid(4321)));
    testing::pump();
    // Selecting gid(4321) may load the editor, so that entry is dropped before the ticking starts.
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
    // Counts are not negative, so a sum of 0 means that none of the three signals came.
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

}  // namespace
}  // namespace tessellor
