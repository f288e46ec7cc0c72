// The collection list: redraws, filters, sorting, ticks and row selection.
#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_rows.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/collections/collection_list_model.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collections_page.h"
#include "desktop/lists/redraw_timing.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <numeric>

namespace tessellor {
namespace {

// The three choices hold interface text and are turned into canonical words here, so comparisons
// do not depend on the language. The query stays as typed; collection_search_key makes the
// comparable form later.
CollectionFilter current_filter(const CollectionsPage& page) {
    CollectionFilter filter;
    filter.query = page.search_var.get();
    filter.type = canonical_ui_text(page.collection_type_filter_var.get());
    filter.score = canonical_ui_text(page.collection_score_filter_var.get());
    filter.status = canonical_ui_text(page.collection_health_filter_var.get());
    return filter;
}

// The mode is filled in even when a heading sort is set; without one, heading and descending keep
// their defaults.
CollectionSort current_sort(const CollectionsPage& page) {
    CollectionSort sort;
    if (page.collection_heading_sort) {
        sort.heading = page.collection_heading_sort->column;
        sort.descending = page.collection_heading_sort->descending;
    }
    sort.mode = canonical_ui_text(page.collection_sort_var.get());
    return sort;
}

// Builds rows in the order of app.collections, skipping null records and those without an id, and
// reuses rows prepared by an earlier call. Reuse depends on the record pointer being the same, so
// a record changed in place would keep its old row; new content has to arrive under a new pointer.
std::vector<CollectionRow> prepared_rows(const ManagerApp& app, CollectionsPage& page) {
    std::vector<CollectionRow> rows;
    rows.reserve(app.collections.size());
    std::unordered_map<std::string, std::pair<RecordPtr, CollectionRow>> memo;
    memo.reserve(app.collections.size());
    for (const auto& record : app.collections) {
        if (!record) continue;
        const std::string id = json::get_string(*record, "id");
        if (id.empty()) continue;
        // Rows with a staged entry are neither taken from the memo nor put into it, because the
        // entry can change while the record pointer stays the same. Once the entry is gone, the
        // row is prepared afresh from the record.
        if (const auto* entry = find_pending_plan(app.collection_pending, id)) {
            rows.push_back(prepare_collection_row(*record, entry));
            continue;
        }
        auto known = page.row_memo.find(id);
        if (known != page.row_memo.end() && known->second.first == record) {
            rows.push_back(known->second.second);
        } else {
            rows.push_back(prepare_collection_row(*record, nullptr));
        }
        memo.emplace(id, std::make_pair(record, rows.back()));
    }
    // The memo is replaced, not extended, so collections that are no longer listed drop out of it.
    page.row_memo = std::move(memo);
    return rows;
}

std::optional<std::string> selected_id(const CollectionsPage& page) {
    const QModelIndexList chosen = page.col_tree->selectionModel()->selectedRows();
    if (chosen.isEmpty()) return std::nullopt;
    return ss(chosen.front().data(ROW_ID_ROLE).toString());
}

// The index is invalid both when the model does not list the id and when the filter hides its row,
// so validity doubles as a test for being visible.
QModelIndex proxy_index_of(const CollectionsPage& page, const std::string& id) {
    const int source_row = page.model->row_of(id);
    if (source_row < 0) return {};
    return page.proxy->mapFromSource(page.model->index(source_row, 0));
}

// Selects the row of id without running the row-selection handling.
void select_quietly(CollectionsPage& page, const std::optional<std::string>& id) {
    QItemSelectionModel* selection = page.col_tree->selectionModel();
    const QModelIndex index = id ? proxy_index_of(page, *id) : QModelIndex();
    {
        // Blocking the selection model keeps on_collection_select from running, but the view
        // misses the change as well. That is why the viewport is repainted by hand below.
        const QSignalBlocker block(selection);
        if (index.isValid()) {
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            selection->clearSelection();
        }
    }
    if (index.isValid()) page.col_tree->scrollTo(index);
    page.col_tree->viewport()->update();
}

// "shown" counts the proxy's rows, so this must run after filtering. With 40 collections, a filter
// that leaves 12 and 3 staged entries, the values are 12, 40 and 3.
void update_visible_label(ManagerApp& app, CollectionsPage& page) {
    page.collection_visible_var.set(ui_text("collection.pending_summary",
                                            {{"shown", std::to_string(page.proxy->rowCount())},
                                             {"total", std::to_string(app.collections.size())},
                                             {"pending", std::to_string(app.collection_pending.size())}}));
}

// Counts the model's rows, not the proxy's, so the totals stay the same whatever the filters hide.
void update_collection_summary(CollectionsPage& page) {
    const CollectionSummary summary = summarize_collection_rows(page.model->rows());
    page.summary_total_var.set(std::to_string(summary.total));
    page.summary_auto_var.set(std::to_string(summary.automated));
    page.summary_manual_var.set(std::to_string(summary.manual));
    page.summary_attention_var.set(std::to_string(summary.attention));
}

// After the rows were filtered or ordered anew: the open collection's row is
// the selected one while the filters show it, and no row is selected while
// they hide it (the view never moves the selection to another collection).
void keep_open_row_selected(ManagerApp& app, CollectionsPage& page, const std::optional<std::string>& before) {
    // The open collection wins over the earlier selection, which counts only while nothing is
    // open. If the wanted row is hidden, the value is reset and select_quietly clears the
    // selection.
    std::optional<std::string> wanted = app.current_collection_id ? app.current_collection_id : before;
    if (wanted && !proxy_index_of(page, *wanted).isValid()) wanted.reset();
    if (selected_id(page) != wanted) select_quietly(page, wanted);
}

// Filters and orders the rows; the selection model is quiet meanwhile.
void filter_and_sort(ManagerApp& app, CollectionsPage& page, bool rows_changed,
                     std::optional<std::string> before = std::nullopt) {
    // refresh_collection_list passes the selection it read before replacing the rows; callers that
    // leave the rows alone let it be read here.
    if (!before) before = selected_id(page);
    {
        const QSignalBlocker block(page.col_tree->selectionModel());
        page.proxy->set_filter(current_filter(page));
        page.proxy->set_sort(current_sort(page));
        // set_filter and set_sort return early on unchanged values, and the proxy does not follow
        // row changes by itself, so new rows need this explicit pass.
        if (rows_changed) page.proxy->refilter_and_sort();
    }
    keep_open_row_selected(app, page, before);
    page.col_tree->viewport()->update();
}

}  // namespace

std::string collection_selection_text(std::size_t ticked) {
    return ui_text("Seçili:") + " " + std::to_string(ticked);
}

// The order matters: remember the selection, replace the rows, filter and sort, then write the
// labels, which read the finished model and proxy.
void refresh_collection_list(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    if (!page || !page->col_tree) return;
    const RedrawTimer timer(app, "refresh_collection_list");
    // Has to be read before set_rows, because a model reset drops the view's selection.
    const std::optional<std::string> before = selected_id(*page);
    {
        const QSignalBlocker block(page->col_tree->selectionModel());
        page->model->set_rows(prepared_rows(app, *page));
    }
    filter_and_sort(app, *page, true, before);
    page->selection_var.set(collection_selection_text(page->model->ticked_ids().size()));
    update_visible_label(app, *page);
    update_collection_summary(*page);
}

// Works on the rows already prepared. The summary is left alone, since it does not depend on the
// filters.
void apply_collection_filters(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    if (!page) return;
    filter_and_sort(app, *page, false);
    update_visible_label(app, *page);
}

void sort_collections_from_heading(ManagerApp& app, const std::string& column) {
    CollectionsPage* page = app.collections_page;
    if (!page || CollectionListModel::column_of(column) < 0) return;
    // A repeated click on the same heading flips the direction, and a different heading starts
    // ascending. Clicking "title", "title", "score" gives title ascending, title descending, score
    // ascending.
    const bool descending = page->collection_heading_sort && page->collection_heading_sort->column == column
                                ? !page->collection_heading_sort->descending
                                : false;
    page->collection_heading_sort = CollectionsPage::HeadingSort{column, descending};
    filter_and_sort(app, *page, false);
}

void reset_collection_filters(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    if (!page) return;
    page->search_var.set("");
    page->collection_type_filter_var.set(ui_text("Tümü"));
    page->collection_score_filter_var.set(ui_text("Tümü"));
    page->collection_health_filter_var.set(ui_text("Tümü"));
    page->collection_sort_var.set(ui_text("Ad A→Z"));
    // Without this the last clicked heading would stay in force next to the sort mode set above.
    page->collection_heading_sort.reset();
    apply_collection_filters(app);
}

void toggle_collection_filters(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    if (!page) return;
    page->collection_filters_expanded = !page->collection_filters_expanded;
    page->filter_details->setVisible(page->collection_filters_expanded);
    page->filter_toggle_btn->setText(
        button_text(ui_text(page->collection_filters_expanded ? "Detaylı Filtreler ▴" : "Detaylı Filtreler ▾")));
}

// Adds the rows that pass the filters to the existing ticks; rows ticked earlier and now hidden
// stay ticked.
void select_visible_collections(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    if (!page) return;
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(page->proxy->rowCount()));
    for (int r = 0; r < page->proxy->rowCount(); ++r) {
        // Proxy rows are numbered in shown order, so each one is mapped to its source row before
        // the model is asked for it.
        ids.push_back(page->model->row_at(page->proxy->mapToSource(page->proxy->index(r, 0)).row()).id);
    }
    page->model->tick_ids(ids);
}

void clear_collection_selection(ManagerApp& app) {
    if (CollectionsPage* page = app.collections_page) page->model->clear_ticks();
}

// Comes from the tick set, so it also holds ids that the filters hide or the model no longer
// lists, in id order and not in the order shown.
std::vector<std::string> selected_collection_ids(const ManagerApp& app) {
    const CollectionsPage* page = app.collections_page;
    if (!page) return {};
    return {page->model->ticked_ids().begin(), page->model->ticked_ids().end()};
}

QAbstractItemView* collection_tree(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    return page ? page->col_tree : nullptr;
}

// Stages the form being left before the chosen collection is loaded, since loading replaces the
// form's values and its base.
void on_collection_select(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    if (!page) return;
    const std::optional<std::string> id = selected_id(*page);
    // Selecting the collection that is already open does nothing; loading it again would overwrite
    // unstaged edits.
    if (!id || (app.current_collection_id && *app.current_collection_id == *id)) return;
    if (app.current_collection_id && !_stage_current_collection_changes(app, false)) {
        // Staging was refused, so the selection goes back to the collection whose form is still
        // open. It is done quietly, so this handler does not run a second time.
        select_quietly(*page, app.current_collection_id);
        return;
    }
    const auto stored = app.collection_by_id.find(*id);
    if (stored == app.collection_by_id.end() || !stored->second) return;
    load_collection_into_form(app, *stored->second);
}

// Clears only the search text; the type, score and status filters stay. The result is judged by
// which collection is open at the end, not by the attempt to focus its row.
bool open_collection_in_centre(ManagerApp& app, const std::string& id) {
    CollectionsPage* page = app.collections_page;
    if (!page || !app.collection_by_id.count(id)) return false;
    page->search_var.set("");
    refresh_collection_list(app);
    app._focus_tree_item(page->col_tree, id);
    return app.current_collection_id && *app.current_collection_id == id;
}

bool _collection_matches_filters(ManagerApp& app, const json::object& record) {
    CollectionsPage* page = app.collections_page;
    if (!page) return true;
    const CollectionFilter filter = current_filter(*page);
    // The row is prepared without its pending entry, so the record is tested as given. With no
    // page there are no filters and the function above answers true.
    return collection_row_passes(prepare_collection_row(record, nullptr), filter, collection_search_key(filter.query));
}

// Orders plain records with the same comparison the proxy uses, ticks included, so both follow the
// same rules.
std::vector<json::object> _sorted_collections(ManagerApp& app, const std::vector<json::object>& records) {
    CollectionsPage* page = app.collections_page;
    if (!page) return records;
    const CollectionSort sort = current_sort(*page);
    std::vector<CollectionRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        rows.push_back(prepare_collection_row(
            record, find_pending_plan(app.collection_pending, json::get_string(record, "id"))));
    }
    // Positions are sorted instead of records, which keeps rows and records aligned. For records
    // A, B, C an order of 2, 0, 1 gives C, A, B, and the stable sort leaves equal rows in their
    // given order.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collection_row_before(rows[a], page->model->is_ticked(rows[a].id), rows[b],
                                     page->model->is_ticked(rows[b].id), sort);
    });
    std::vector<json::object> sorted;
    sorted.reserve(records.size());
    for (const std::size_t i : order) sorted.push_back(records[i]);
    return sorted;
}

// With an id, that one row is rebuilt from its record and staged entry; without one, only the
// counts and controls follow. The row keeps its place and visibility until the next filter or sort
// pass, because update_row does not make the proxy run again.
void _update_pending_collection_ui(ManagerApp& app, const std::optional<std::string>& collection_id) {
    CollectionsPage* page = app.collections_page;
    if (page && collection_id) {
        const auto stored = app.collection_by_id.find(*collection_id);
        if (stored != app.collection_by_id.end() && stored->second) {
            page->model->update_row(
                prepare_collection_row(*stored->second, find_pending_plan(app.collection_pending, *collection_id)));
        }
    }
    if (page) update_visible_label(app, *page);
    if (!app.current_collection_id) close_collection_form(app);
    _update_pending_controls(app, "collection");
}

}  // namespace tessellor
