/*
 * Keeps the product list in step with the stored products, their pending changes and the filter
 * controls. refresh_product_list builds rows and metrics on a worker and install_rows puts them
 * into the model on the window thread, while _apply_product_filters_for_app changes only the
 * proxy's filter and order. Selecting a product sends it, with its pending change, to the editor
 * and the score panel. The public functions do nothing, or return an empty result, as long as the
 * page does not exist.
 */
#include "desktop/products/product_list.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/changed_records.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/record_list_build.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/product_center_page.h"
#include "desktop/seo/score_header.h"
#include "desktop/shell/manager_app.h"

#include <QHeaderView>
#include <QTreeView>

namespace tessellor {

namespace {

// The result of one build. Rows and metrics travel together so that the banner describes the same
// rows the list shows.
struct BuiltRows {
    PreparedRows<ProductListRow> rows;
    ProductListMetrics metrics;
};

// The shown count is read from the proxy, so this has to run after the rows or the filter changed.
// The pending count is the one refresh_product_list stored on the page.
void show_counters(ManagerApp& app) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
    app.product_visible_var.set(shown_count_text(page->proxy->rowCount(), app.products.size(), page->pending_records));
}

// The positions in product_stats_vars are fixed: total, mean score, low scores, without images,
// SEO missing. A mean of 72 is shown as "72/100".
void show_metrics(ManagerApp& app, const ProductListMetrics& m) {
    auto& v = app.product_stats_vars;
    v[0].set(std::to_string(app.products.size()));
    v[1].set(std::to_string(m.mean_score) + "/100");
    v[2].set(std::to_string(m.low_scores));
    v[3].set(std::to_string(m.without_images));
    v[4].set(std::to_string(m.seo_missing));
}

// The selected stored product with its pending change laid over; nothing
// without one.
RecordPtr selected_product(const ManagerApp& app) {
    // The page is used without a check, so callers make sure it exists. An id can outlive its
    // product after a reload, hence the lookup in product_by_id.
    const std::string& id = app.product_page->selection->selected_id();
    const auto stored = app.product_by_id.find(id);
    if (id.empty() || stored == app.product_by_id.end()) return nullptr;
    return _product_with_pending(stored->second, app.product_pending);
}

// The product's score as it is with its pending change laid over.
void show_score_of(ManagerApp& app, const RecordPtr& effective) {
    const std::string title = json::get_string(*effective, "title");
    _render_seo_score_panel(app, "product", title.empty() ? "—" : title, *cached_product_score(*effective));
}

void install_rows(ManagerApp& app, BuiltRows&& built) {
    ProductCenterPage* page = app.product_page;
    // Copied before the rows are replaced, because check_now may change the selection and the old
    // id is needed for the comparison after it.
    const std::string kept = page->selection->selected_id();
    page->model->set_rows(std::move(built.rows));
    show_metrics(app, built.metrics);
    show_counters(app);
    page->selection->check_now();
    if (kept.empty() || page->selection->selected_id() != kept) return;
    // The same product is still selected: its score as it is now (its row
    // may have changed).
    if (const RecordPtr effective = selected_product(app)) show_score_of(app, effective);
}

ProductSortChoice current_order(const ManagerApp& app) {
    // A sort chosen by clicking a heading wins over the sort box until it is reset.
    if (app.product_heading_sort) return {app.product_heading_sort->column, app.product_heading_sort->descending};
    return product_sort_choice(canonical_ui_text(app.product_sort_var.get()));
}

}  // namespace

void refresh_product_list(ManagerApp& app) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
    // Counted before the build starts, since show_counters reads it both right below and when the
    // rows are installed.
    page->pending_records = changed_record_ids(app.product_pending).size();
    build_timed_list_on_worker<BuiltRows>(
        app, page, page->builds, "refresh_product_list",
        [input = record_list_input(app.products, app.product_pending), memo = page->row_memo] {
            BuiltRows built;
            auto rows = build_product_list_rows(*input.stored, *input.plans, *memo);
            // The metrics are taken first, because the next line moves the rows away.
            built.metrics = product_list_metrics(rows);
            built.rows = ProductListModel::prepare(std::move(rows), product_list_columns());
            return built;
        },
        [&app](BuiltRows&& built) { install_rows(app, std::move(built)); });
    // The totals and the pending count are updated at once, while the shown count may still be
    // that of the old rows; install_rows updates it again.
    show_counters(app);
    _update_pending_controls(app, "product");
}

bool product_list_refreshing(const ManagerApp& app) {
    return app.product_page && app.product_page->builds.running() > 0;
}

void _apply_product_filters_for_app(ManagerApp& app, bool choice_changed) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
    // Dropping the heading sort lets current_order fall back to the sort box, and the arrow in the
    // header has to go with it. With false, as suits a mere change of the search text, a heading
    // sort stays.
    if (choice_changed) {
        app.product_heading_sort.reset();
        page->product_tree->header()->setSortIndicatorShown(false);
    }
    ProductListFilter filter;
    filter.set_query(normalize_label(app.product_search_var.get()));
    filter.status = product_status_choice(canonical_ui_text(app.product_status_filter_var.get()));
    filter.image = product_image_choice(canonical_ui_text(app.product_image_filter_var.get()));
    filter.score = product_score_choice(canonical_ui_text(app.product_score_filter_var.get()));
    const ProductSortChoice order = current_order(app);
    const int column = page->model->column_of(order.column);
    const Qt::SortOrder direction = order.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Compared with what the proxy has now, so a call that changes nothing neither sorts nor
    // filters. Changing only the sort box, for example, leaves the filter equal and runs just the
    // sort in the last branch.
    const bool new_order = page->proxy->sortColumn() != column || page->proxy->sortOrder() != direction;
    if (filter != page->filter) {
        page->filter = filter;
        if (new_order) page->proxy->sort(column, direction);  // the refilter below orders the new rows
        page->proxy->refilter();
    } else if (new_order) {
        page->proxy->sort(column, direction);
    }
    show_counters(app);
}

// The controls hold displayed text, so the start values are set through ui_text. They are all set
// before the one call that applies them, and true there also removes a heading sort.
void reset_product_filters(ManagerApp& app) {
    app.product_search_var.set("");
    app.product_status_filter_var.set(ui_text("Tümü"));
    app.product_image_filter_var.set(ui_text("Tümü"));
    app.product_score_filter_var.set(ui_text("Tümü"));
    app.product_sort_var.set(ui_text("Puan düşük→yüksek"));
    _apply_product_filters_for_app(app, true);
}

void select_visible_products(ManagerApp& app) {
    // The proxy gives the shown rows as source rows, which is the numbering the model ticks by.
    if (ProductCenterPage* page = app.product_page) page->model->tick_rows(page->proxy->shown_source_rows());
}

void clear_product_selection(ManagerApp& app) {
    if (ProductCenterPage* page = app.product_page) page->model->clear_ticks();
}

void on_product_select(ManagerApp& app, bool load_details) {
    if (!app.product_page) return;
    const RecordPtr effective = selected_product(app);
    if (!effective) return;
    // The editor callback may be unset; the score is shown either way, from the same overlaid
    // record.
    if (app.fill_product_editor) app.fill_product_editor(effective, load_details);
    show_score_of(app, effective);
}

RecordList _visible_products(const ManagerApp& app) {
    // Goes by what the proxy shows, whereas _selected_products goes by the model's ticks and so
    // can include rows hidden by a filter.
    return app.product_page ? shown_records(*app.product_page->proxy, app.product_by_id) : RecordList{};
}

RecordList _selected_products(const ManagerApp& app) {
    return app.product_page ? ticked_records(*app.product_page->model, app.products) : RecordList{};
}

}  // namespace tessellor
