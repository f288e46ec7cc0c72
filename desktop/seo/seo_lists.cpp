/*
 * Fills and drives the record lists of the SEO centre's three card sections. Each function here
 * that works on a built list finds it through app.seo_entity_trees, which the build step fills,
 * and does nothing when the key has no entry. Lines reach a list by way of
 * app._seo_prepared_lines: a refresh leaves them there, and the first redraw moves them into the
 * model and empties the slot. Sorting and opening use the list's own state, so they need no new
 * analysis.
 */
#include "desktop/seo/seo_lists.h"

#include "catalog_core/base/background_release.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/score_bands.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/seo/seo_entity_list.h"
#include "desktop/seo/seo_open_record.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTreeView>

namespace tessellor {

namespace {

SeoEntityList* list_of(ManagerApp& app, const std::string& group_key) {
    const auto found = app.seo_entity_trees.find(group_key);
    return found == app.seo_entity_trees.end() ? nullptr : found->second;
}

// Puts new rows in the model; the rows it held go on the freeing thread
// (a whole catalog's lines take long to free).
void set_rows(SeoEntityList& list, PreparedRows<SeoEntityRow> rows) {
    // This copy of the row pointers keeps the replaced rows alive through set_rows, so that
    // dropping them does not fall to the window thread.
    auto old = std::make_shared<std::vector<SeoEntityListModel::RowPtr>>(list.model->rows());
    list.model->set_rows(std::move(rows));
    release_in_background([old]() mutable { old.reset(); });
}

}  // namespace

const std::vector<CardSection>& seo_card_sections() {
    static const std::vector<CardSection> SECTIONS = {
        {"product", "ÜRÜN SEO", "SEO puanı düşük ürünler önce"},
        {"collection", "KOLEKSİYON SEO", "SEO puanı düşük koleksiyonlar önce"},
        {"image", "GÖRSEL SEO", "ALT ve dosya adı puanı düşük görseller önce"},
    };
    return SECTIONS;
}

void _build_seo_entity_group_for_app(ManagerApp& app, QWidget* parent, const std::string& group_key) {
    const auto group = seo_group_of_key(group_key);
    // An unknown key or a missing parent leaves no entry in seo_entity_trees, and the later calls
    // for that key then return early.
    if (!group || !parent) return;
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* list = new SeoEntityList(app, *group, parent);
    layout->addWidget(list);
    app.seo_entity_trees[group_key] = list;
}

void _refresh_seo_entity_tree_for_app(ManagerApp& app, const std::string& group_key) {
    SeoEntityList* list = list_of(app, group_key);
    if (!list) return;
    auto& prepared = app._seo_prepared_lines[static_cast<std::size_t>(list->group)];
    bool changed = false;
    // Three cases: waiting lines are taken, a missing analysis empties the list, and an analysis
    // whose lines were already taken leaves the rows alone and only applies the filters again.
    if (prepared) {
        list->attention = prepared->attention;
        set_rows(*list, std::move(prepared->rows));
        // The rows were moved out, so the slot must be emptied or the next call would install a
        // hollow list.
        prepared.reset();
        const ListUpdateCounts& update = list->model->last_update();
        // The lines of records that did not change are the same objects: a
        // refresh that changed none leaves the filter and the order as they are.
        changed = update.reset || update.removed > 0 || update.inserted > 0 || update.changed > 0;
    } else if (!app.seo_analysis) {
        list->attention = 0;
        set_rows(*list, {});
        changed = true;
    }
    if (changed) list->proxy->refilter();  // filter and order the new lines again
    list->apply_filters();
}

bool _seo_entity_filter_match(const std::string& displayed_choice, int score) {
    for (const auto& option : seo_status_options()) {
        if (displayed_choice != ui_text(option.text)) continue;
        if (option.choice == SeoStatusChoice::needs_attention) return seo_needs_attention(score);
        if (option.choice == SeoStatusChoice::all) return true;
        return displayed_choice == ui_text(_seo_score_band(score));
    }
    // Reached when the text matches no status option; it is then compared with the score's
    // translated band.
    return displayed_choice == ui_text(_seo_score_band(score));
}

void _sort_seo_entity_from_heading_for_app(ManagerApp& app, const std::string& group_key, const std::string& column) {
    SeoEntityList* list = list_of(app, group_key);
    if (!list || list->model->column_of(column) < 0) return;
    // A first click on a column gives false, ascending. A second click finds the stored false and
    // flips it to true, descending, and a third returns to ascending.
    const bool descending = list->sort && list->sort->first == column ? !list->sort->second : false;
    list->sort = std::make_pair(column, descending);
    list->proxy->sort_by_column_id(column, descending);
    QHeaderView* header = list->view->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(list->model->column_of(column), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void _seo_open_entity_selected_for_app(ManagerApp& app, const std::string& group_key) {
    SeoEntityList* list = list_of(app, group_key);
    if (!list) return;
    const std::string id = selected_row_id(list->view);
    if (id.empty()) return;
    _seo_open_record_for_app(app, list->group, id);
}

}  // namespace tessellor
