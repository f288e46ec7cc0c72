// The Media Center's list: rows built on a worker, the filters and order of
// the proxy, the ticks, and opening an image from another page.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/record_list_build.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/media_editor_fill.h"
#include "desktop/shell/manager_app.h"

#include <QHeaderView>
#include <QTreeView>

namespace tessellor {

namespace {

// What the worker hands to the window thread in one piece, so that the rows, the score context and
// the metrics come from the same build.
struct BuiltRows {
    PreparedRows<MediaListRow> rows;
    std::shared_ptr<const MediaSeoContext> context;
    MediaListMetrics metrics;
};

// Combines the rows left by the proxy's filters, the number of stored images and the pending count
// noted by the last refresh.
void show_counters(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    if (!page) return;
    app.media_visible_var.set(shown_count_text(page->proxy->rowCount(), app.media_items.size(), page->pending_images));
}

// The total is read from the stored images, the other three from the finished build. The positions
// must match the banner order declared with media_stats_vars.
void show_metrics(ManagerApp& app, const MediaListMetrics& m) {
    auto& v = app.media_stats_vars;
    v[0].set(std::to_string(app.media_items.size()));
    v[1].set(std::to_string(m.alt_missing));
    v[2].set(std::to_string(m.bad_filenames));
    v[3].set(std::to_string(m.low_scores));
}

constexpr int MEDIA_PAGE = 3;

// Selects and shows the image's row; the editor is filled with it.
void focus_media_row(ManagerApp& app, const std::string& image_id) {
    MediaCenterPage* page = app.media_page;
    // When the row cannot be selected the editor keeps what it shows.
    if (!page->selection->select(image_id)) return;
    // An image the editor already holds is not loaded into it a second time.
    if (page->editor_image_id != image_id) on_media_select(app);
}

// Puts a finished build on the page. The selected id is read before set_rows replaces the rows, so
// that the end of the function can tell whether the same image is still selected.
void install_rows(ManagerApp& app, BuiltRows&& built) {
    MediaCenterPage* page = app.media_page;
    const std::string kept = page->selection->selected_id();
    page->score_context = std::move(built.context);
    page->model->set_rows(std::move(built.rows));
    show_metrics(app, built.metrics);
    show_counters(app);
    page->selection->check_now();
    if (!page->focus_after_build.empty()) {
        // The exchange empties the wish before it is tried, so it counts for one build only; if
        // the image is not among the new rows, the ordinary path below runs.
        const std::string wanted = std::exchange(page->focus_after_build, {});
        if (page->model->row_of(wanted) >= 0) {
            focus_media_row(app, wanted);
            return;
        }
    }
    // The same image is still selected: its score and the untyped editor
    // fields follow its new state.
    if (!kept.empty() && page->selection->selected_id() == kept) _media_editor_follow_record_for_app(app);
}

}  // namespace

void refresh_media_list(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    if (!page) return;
    page->pending_images = app.media_pending.size();
    build_timed_list_on_worker<BuiltRows>(
        app, page, page->builds, "refresh_media_list",
        [input = record_list_input(app.media_items, app.media_pending), memo = page->row_memo] {
            // Runs on the worker and reads only the captured input and memo, not the window's
            // state.
            MediaListBuild build = build_media_list_rows(*input.stored, *input.plans, *memo);
            BuiltRows built;
            built.context = std::move(build.context);
            built.metrics = build.metrics;
            // Preparing the rows here leaves the window thread just the installing.
            built.rows = MediaListModel::prepare(std::move(build.rows), media_list_columns());
            return built;
        },
        [&app](BuiltRows&& built) { install_rows(app, std::move(built)); });
    // The pending count may already have changed, so the counter is renewed now and again when the
    // rows arrive.
    show_counters(app);
    _update_pending_controls(app, "media");
}

bool media_list_refreshing(const ManagerApp& app) { return app.media_page && app.media_page->builds.running() > 0; }

void _apply_media_filters_for_app(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    if (!page) return;
    MediaListFilter filter;
    filter.set_query(normalize_label(app.media_search_var.get()));
    // The variables hold the translated choices; they are turned back into their canonical text
    // first, so the filter does not depend on the interface language.
    filter.status = media_status_choice(canonical_ui_text(app.media_filter_var.get()));
    filter.score = score_range_choice(canonical_ui_text(app.media_score_filter_var.get()));
    // An unchanged filter costs no new pass over the rows. The new one is stored before refilter()
    // so that the pass works with it.
    if (filter != page->filter) {
        page->filter = filter;
        page->proxy->refilter();
    }
    show_counters(app);
}

// The variables are reset before the filters are applied, since _apply_media_filters_for_app reads
// them; without a page only the variables and the heading sort are reset.
void reset_media_filters(ManagerApp& app) {
    app.media_search_var.set("");
    app.media_filter_var.set(ui_text("Tümü"));
    app.media_score_filter_var.set(ui_text("Tümü"));
    app.media_heading_sort.reset();
    if (MediaCenterPage* page = app.media_page) {
        page->media_tree->header()->setSortIndicatorShown(false);
        page->proxy->sort(-1);  // the stored order again
    }
    _apply_media_filters_for_app(app);
}

void select_visible_media(ManagerApp& app) {
    // The ticks live in the source model, so the proxy's shown rows are passed as source rows.
    if (MediaCenterPage* page = app.media_page) page->model->tick_rows(page->proxy->shown_source_rows());
}

void clear_media_selection(ManagerApp& app) {
    if (MediaCenterPage* page = app.media_page) page->model->clear_ticks();
}

// Read from the model and not the proxy, so ticked images that a filter hides are included.
std::vector<std::string> selected_media_ids(const ManagerApp& app) {
    if (!app.media_page) return {};
    const auto& ticked = app.media_page->model->ticked_ids();
    return {ticked.begin(), ticked.end()};
}

RecordList _visible_media(const ManagerApp& app) {
    return app.media_page ? shown_records(*app.media_page->proxy, app.media_by_id) : RecordList{};
}

RecordList _selected_media(const ManagerApp& app) {
    return app.media_page ? ticked_records(*app.media_page->model, app.media_items) : RecordList{};
}

// True means that the image is known and the page is shown; the selection itself may follow only
// when a build finishes.
bool open_media_in_centre(ManagerApp& app, const std::string& image_id) {
    MediaCenterPage* page = app.media_page;
    if (!page || !app.media_by_id.count(image_id)) return false;
    app._select_nav(sidebar_id_for_page(MEDIA_PAGE));
    if (app._active_nav_target != MEDIA_PAGE) return false;  // the user stayed on the shown page
    // A leftover search text could hide the wanted row.
    app.media_search_var.set("");
    _apply_media_filters_for_app(app);
    if (page->model->row_of(image_id) >= 0) {
        focus_media_row(app, image_id);
    } else {
        // The list does not hold the image yet: the build that brings it
        // (started by the page's redraw, or here) selects it.
        page->focus_after_build = image_id;
        if (!media_list_refreshing(app)) refresh_media_list(app);
    }
    return true;
}

}  // namespace tessellor
