// Page 2: the Product Center.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/product_apply_run.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_excel_export.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QTreeView>

namespace tessellor {

namespace {

void wire_list(ManagerApp& app, ProductCenterPage* page) {
    page->proxy->set_row_filter(
        [page](int row) { return _product_matches_filters(page->model->row(row), page->filter); });
    page->proxy->sort(page->model->column_of("score"), Qt::AscendingOrder);
    page->selection = new ListSelectionKeeper(page->product_tree, page->proxy, [&app](const std::string&) {
        guard_command(app, "Hata", [&app] { on_product_select(app, true); })();
    });
    QObject::connect(page->model, &ListModelBase::ticks_changed, page, [&app, page] {
        app.product_selection_var.set(ui_text("Seçili:") + " " + std::to_string(page->model->ticked_ids().size()));
    });
    QObject::connect(page->product_tree->header(), &QHeaderView::sectionClicked, page, [&app, page](int section) {
        const auto& columns = page->model->columns();
        if (section < 0 || section >= static_cast<int>(columns.size())) return;
        guard_command(app, "Hata", [&app, id = std::string(columns[static_cast<std::size_t>(section)].id)] {
            _sort_products_from_heading_for_app(app, id);
        })();
    });
}

}  // namespace

void _build_products_tab(ManagerApp& app) {
    // The workbook export takes the ticked products; the load ends in its preview.
    app.export_products_excel = [&app] { export_products_excel(app); };
    app.load_product_excel_changes = [&app] { load_product_excel_changes(app); };
    QWidget* holder = app._add_page("Ürün Merkezi");
    auto* page = new ProductCenterPage(app, holder);
    holder->layout()->addWidget(page);
    app.product_page = page;
    wire_list(app, page);
    _build_product_editor_ui_for_app(app, page->editor_frame);
    app.hooks.apply_product_pending_changes = [&app] { apply_product_pending_changes(app); };
    app.hooks.product_tree = [page]() -> QAbstractItemView* { return page->product_tree; };
    app.hooks.refresh_product_list = [&app] { refresh_product_list(app); };
    app.hooks.selected_product_ids = [page] {
        const auto& ids = page->model->ticked_ids();
        return std::vector<std::string>(ids.begin(), ids.end());
    };
    app.catalog_page_redraws[2] = [&app] { refresh_product_list(app); };
    app.page_session_resets["products"] = [&app] { clear_product_selection(app); };
}

}  // namespace tessellor
