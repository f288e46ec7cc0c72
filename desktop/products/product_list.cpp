#include "desktop/products/product_list.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/changed_records.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/lists/redraw_timing.h"
#include "desktop/products/product_center_page.h"
#include "desktop/seo/score_header.h"
#include "desktop/shell/manager_app.h"

#include <QHeaderView>
#include <QTreeView>

#include <unordered_set>

namespace tessellor {

namespace {

struct BuiltRows {
    PreparedRows<ProductListRow> rows;
    ProductListMetrics metrics;
};

// What a build may read: the stored list (shared immutable records) and,
// of each staged plan, only its payload.
std::shared_ptr<const PendingMap> plans_snapshot(const PendingMap& pending) {
    auto plans = std::make_shared<PendingMap>();
    plans->reserve(pending.size());
    for (const auto& entry : pending) {
        if (!entry.value().is_object()) continue;
        (*plans)[entry.key()] = json::object{{"payload", json::get_object(entry.value().get_object(), "payload")}};
    }
    return plans;
}

void show_counters(ManagerApp& app) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
    app.product_visible_var.set(ui_text("Gösterilen:") + " " + std::to_string(page->proxy->rowCount()) + " / " +
                                std::to_string(app.products.size()) + " • " + std::to_string(page->pending_records) +
                                " " + ui_text("değişiklik bekliyor"));
}

void show_metrics(ManagerApp& app, const ProductListMetrics& m) {
    auto& v = app.product_stats_vars;
    v[0].set(std::to_string(app.products.size()));
    v[1].set(std::to_string(m.mean_score) + "/100");
    v[2].set(std::to_string(m.low_scores));
    v[3].set(std::to_string(m.without_images));
    v[4].set(std::to_string(m.seo_missing));
}

// The selected product's score as it is now (its row may have changed).
void show_selected_score(ManagerApp& app) {
    ProductCenterPage* page = app.product_page;
    const std::string& id = page->selection->selected_id();
    const auto stored = app.product_by_id.find(id);
    if (id.empty() || stored == app.product_by_id.end()) return;
    const RecordPtr effective = _product_with_pending(stored->second, app.product_pending);
    const std::string title = json::get_string(*effective, "title");
    _render_seo_score_panel(app, "product", title.empty() ? "—" : title, *cached_product_score(*effective));
}

void install_rows(ManagerApp& app, BuiltRows&& built) {
    ProductCenterPage* page = app.product_page;
    const std::string kept = page->selection->selected_id();
    page->model->set_rows(std::move(built.rows));
    show_metrics(app, built.metrics);
    show_counters(app);
    page->selection->check_now();
    if (!kept.empty() && page->selection->selected_id() == kept) show_selected_score(app);
}

ProductSortChoice current_order(const ManagerApp& app) {
    if (app.product_heading_sort) return {app.product_heading_sort->column, app.product_heading_sort->descending};
    return product_sort_choice(canonical_ui_text(app.product_sort_var.get()));
}

}  // namespace

void refresh_product_list(ManagerApp& app) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
    page->pending_records = changed_record_ids(app.product_pending).size();
    auto stored = std::make_shared<const RecordList>(app.products);
    auto plans = plans_snapshot(app.product_pending);
    auto memo = page->row_memo;
    build_list_on_worker<BuiltRows>(
        app, page, page->builds,
        [stored, plans, memo] {
            BuiltRows built;
            auto rows = build_product_list_rows(*stored, *plans, *memo);
            built.metrics = product_list_metrics(rows);
            built.rows = ProductListModel::prepare(std::move(rows), product_list_columns());
            return built;
        },
        [&app, started = std::chrono::steady_clock::now()](BuiltRows&& built) {
            install_rows(app, std::move(built));
            note_redraw_time(app, "refresh_product_list", started);
        });
    show_counters(app);
    _update_pending_controls(app, "product");
}

bool product_list_refreshing(const ManagerApp& app) {
    return app.product_page && app.product_page->builds.running() > 0;
}

void _apply_product_filters_for_app(ManagerApp& app, bool choice_changed) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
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

void reset_product_filters(ManagerApp& app) {
    app.product_search_var.set("");
    app.product_status_filter_var.set(ui_text("Tümü"));
    app.product_image_filter_var.set(ui_text("Tümü"));
    app.product_score_filter_var.set(ui_text("Tümü"));
    app.product_sort_var.set(ui_text("Puan düşük→yüksek"));
    _apply_product_filters_for_app(app, true);
}

void select_visible_products(ManagerApp& app) {
    if (ProductCenterPage* page = app.product_page) page->model->tick_rows(page->proxy->shown_source_rows());
}

void clear_product_selection(ManagerApp& app) {
    if (ProductCenterPage* page = app.product_page) page->model->clear_ticks();
}

void on_product_select(ManagerApp& app, bool load_details) {
    ProductCenterPage* page = app.product_page;
    if (!page) return;
    const std::string& id = page->selection->selected_id();
    const auto stored = app.product_by_id.find(id);
    if (id.empty() || stored == app.product_by_id.end()) return;
    const RecordPtr effective = _product_with_pending(stored->second, app.product_pending);
    if (app.fill_product_editor) app.fill_product_editor(effective, load_details);
    const std::string title = json::get_string(*effective, "title");
    _render_seo_score_panel(app, "product", title.empty() ? "—" : title, *cached_product_score(*effective));
}

RecordList _visible_products(const ManagerApp& app) {
    RecordList shown;
    if (!app.product_page) return shown;
    for (const auto& id : app.product_page->proxy->shown_ids()) {
        if (const auto found = app.product_by_id.find(id); found != app.product_by_id.end()) shown.push_back(found->second);
    }
    return shown;
}

RecordList _selected_products(const ManagerApp& app) {
    RecordList ticked;
    if (!app.product_page) return ticked;
    const auto& ids = app.product_page->model->ticked_ids();
    if (ids.empty()) return ticked;
    for (const auto& product : app.products) {
        if (product && ids.count(json::get_string(*product, "id"))) ticked.push_back(product);
    }
    return ticked;
}

}  // namespace tessellor
