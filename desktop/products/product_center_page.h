#pragma once
// Page 2, the Product Center: the banner, the action row, the progress
// strip, and a split pane with the search, the detailed filters, the tick
// bar and the product list on the left and the score header and the editor
// frame on the right. The page owns its list model, proxy and view; the
// window's products and pending plans stay on the window.

#include "catalog_core/products/product_list_rows.h"
#include "desktop/lists/list_build.h"
#include "desktop/products/product_list_model.h"
#include "desktop/shell/centre_page.h"

#include <memory>

class QComboBox;
class QTreeView;

namespace tessellor {

class ManagerApp;

class ProductCenterPage : public CentrePage {
public:
    ProductCenterPage(ManagerApp& app, QWidget* parent);

    ProductListModel* model = nullptr;
    QTreeView* product_tree = nullptr;
    QComboBox* image_combo = nullptr;
    QComboBox* sort_combo = nullptr;

    // The builds of the rows (the newest is installed) and the rows kept
    // between them.
    ListBuildTicket builds;
    std::shared_ptr<ProductRowMemo> row_memo = std::make_shared<ProductRowMemo>();
    // What the pending plans will write, counted when the last build started.
    std::size_t pending_records = 0;
    // The filter now applied by the proxy.
    ProductListFilter filter;

private:
    void build_banner(ManagerApp& app);
    void build_actions(ManagerApp& app);
    void build_panes(ManagerApp& app);
    QWidget* build_left_pane(ManagerApp& app, QWidget* parent);
    QWidget* build_filters(ManagerApp& app, QWidget* parent);
};

}  // namespace tessellor
