#pragma once
// Page 2, the Product Center: the banner, the action row, the progress
// strip, and a split pane with the search, the detailed filters, the tick
// bar and the product list on the left and the score header and the editor
// frame on the right. The page owns its list model, proxy and view; the
// window's products and pending plans stay on the window.

#include "catalog_core/products/product_list_rows.h"
#include "desktop/lists/list_build.h"
#include "desktop/products/product_list_model.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeView;

namespace tessellor {

class ListProxy;
class ListSelectionKeeper;
class ManagerApp;

class ProductCenterPage : public QWidget {
public:
    ProductCenterPage(ManagerApp& app, QWidget* parent);

    ProductListModel* model = nullptr;
    ListProxy* proxy = nullptr;
    QTreeView* product_tree = nullptr;
    ListSelectionKeeper* selection = nullptr;

    QPushButton* sync_button = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* load_excel_button = nullptr;
    QLineEdit* search_entry = nullptr;
    QPushButton* filter_toggle = nullptr;
    QWidget* filter_details = nullptr;
    QComboBox* status_combo = nullptr;
    QComboBox* image_combo = nullptr;
    QComboBox* score_combo = nullptr;
    QComboBox* sort_combo = nullptr;
    QPushButton* select_visible_button = nullptr;
    QPushButton* clear_selection_button = nullptr;
    QSplitter* split = nullptr;
    QGroupBox* editor_frame = nullptr;  // the product editor is built into it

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
    void build_progress(ManagerApp& app);
    void build_panes(ManagerApp& app);
    QWidget* build_left_pane(ManagerApp& app, QWidget* parent);
    QWidget* build_filters(ManagerApp& app, QWidget* parent);
    QWidget* build_right_pane(ManagerApp& app, QWidget* parent);
};

}  // namespace tessellor
