// Page 2: the Product Center.
#include "desktop/lists/list_proxy.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/product_apply_run.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_excel_export.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/widget_behaviours.h"

#include <QGroupBox>
#include <QLayout>
#include <QTreeView>

namespace tessellor {

namespace {

void wire_list(ManagerApp& app, ProductCenterPage* page) {
    // Captures the page, not its filter, so each pass reads the filter as it stands then.
    page->proxy->set_row_filter(
        [page](int row) { return _product_matches_filters(page->model->row(row), page->filter); });
    // Lowest score first, the order that product_sort_var names at the start.
    page->proxy->sort(page->model->column_of("score"), Qt::AscendingOrder);
    page->connect_list(
        app, page->product_tree, page->model, app.product_selection_var, [&app] { on_product_select(app, true); },
        [&app](const std::string& column_id) { _sort_products_from_heading_for_app(app, column_id); });
}

}  // namespace

// Plugs in the workbook commands before the page is constructed, since a command not plugged in
// leaves its button disabled; the page is then published, wired to its list and given its editor.
void _build_products_tab(ManagerApp& app) {
    // The workbook export takes the ticked products; the load ends in its preview.
    app.export_products_excel = [&app] { export_products_excel(app); };
    app.load_product_excel_changes = [&app] { load_product_excel_changes(app); };
    QWidget* holder = app._add_page("Ürün Merkezi");
    auto* page = new ProductCenterPage(app, holder);
    holder->layout()->addWidget(page);
    // Set before the list is wired and the editor built, so that code reaching the page through
    // app.product_page finds it.
    app.product_page = page;
    wire_list(app, page);
    _build_product_editor_ui_for_app(app, page->editor_frame);
    app.hooks.apply_product_pending_changes = [&app] { apply_product_pending_changes(app); };
    app.hooks.product_tree = [page]() -> QAbstractItemView* { return page->product_tree; };
    app.hooks.refresh_product_list = [&app] { refresh_product_list(app); };
    // Gives the ticked products, not the highlighted row, as a copy that later ticks do not
    // change.
    app.hooks.selected_product_ids = [page] {
        const auto& ids = page->model->ticked_ids();
        return std::vector<std::string>(ids.begin(), ids.end());
    };
    app.catalog_page_redraws[2] = [&app] { refresh_product_list(app); };
    app.page_session_resets["products"] = [&app] { clear_product_selection(app); };
}

}  // namespace tessellor
