/*
 * Reads the records of a write marker back on a worker, merges them into a snapshot of the
 * window's list there, and posts the result to the window thread, which alone changes the lists.
 * The tenant context taken at the start is compared again before anything is installed or the
 * fallback runs after a failure. A marker unfit for single reads, or an exception on the worker,
 * leads to the fallback.
 */
#include "desktop/refresh/targeted_refresh.h"

#include "catalog_core/catalog_view/replace_entities.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/tenant_guards.h"

#include <memory>

namespace tessellor {

namespace {

std::string count_text(std::size_t n) { return std::to_string(n); }

// What the worker hands to the window: the records read back, and the
// window's list with them laid in as it stood when the read-back began.
struct Outcome {
    TargetedReadResult read;
    bool dropped = false;
    RecordList changed;
    RecordList replaced;
    RecordMap index;
};

// True for equal entries at every position, so a reordered list counts as changed too.
bool same_records(const RecordList& a, const RecordList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Consumes the outcome: its replaced list and index are moved into the window's state when they
// still fit.
void install_outcome(ManagerApp& app, const TargetedRefresh& refresh, Outcome& outcome, const RecordList& started_with,
                     const std::vector<std::string>& ids) {
    RecordList& list = app.*(refresh.list);
    RecordMap& by_id = app.*(refresh.by_id);
    // The worker's merge holds only for the list it started from. If the window's list has changed
    // since, installing it would undo that change, so the records are laid into the current list
    // instead.
    if (same_records(list, started_with)) {
        install_catalog_list(list, by_id, std::move(outcome.replaced), std::move(outcome.index));
    } else {
        install_catalog_list(list, &by_id, _replace_entities(list, outcome.changed, outcome.read.missing));
    }
    // Runs before the pages are told, so that cached details of these ids can be dropped before a
    // page redraws from them.
    if (refresh.after_install) refresh.after_install(app, ids);
    try {
        _catalog_data_changed_for_app(app, refresh.data_codes);
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; a page redraws when next shown
    }
    try {
        app.log(ui_text(refresh.note_text, {{"count", count_text(ids.size())}}));
        // The note counts the ids asked for, the ready text the records that came back: 5 ids with
        // 3 records read show 5 and 3.
        app.set_activity_progress(100, ui_text(refresh.ready_text, {{"count", count_text(outcome.changed.size())}}));
    } catch (...) {
        // A note that cannot be shown changes nothing.
    }
}

}  // namespace

void _start_targeted_refresh(ManagerApp& app, TargetedRefresh refresh, const WriteMarker& marker,
                             std::function<void()> fallback) {
    if (marker_needs_full_sync(marker)) {
        if (fallback) fallback();
        return;
    }
    app.set_activity_progress(94, ui_text(refresh.start_text, {{"count", count_text(marker.ids.size())}}));
    // Taken on the window thread before the worker starts, as the mark of the tenant this run
    // belongs to.
    const TenantContext context = _tenant_context_for_app(app);
    // Shared and constant, because the worker and the callbacks it posts both use it after this
    // function has returned. The parameter is moved from here on.
    auto shared = std::make_shared<const TargetedRefresh>(std::move(refresh));
    // A copy of the list, which the worker can read while the window thread goes on changing its
    // own.
    auto started_with = std::make_shared<const RecordList>(app.*(shared->list));
    run_worker([&app, ids = marker.ids, context, shared, started_with, fallback = std::move(fallback)] {
        try {
            const auto client = app.ensure_client();
            const auto store = _local_store_for_app(app);
            // Thrown to reach the handler below, which logs the reason and runs the fallback.
            if (!store) throw ShopifyError(ui_text("Yerel katalog önbelleği açılamadı"));
            const ShopifyRead read = [&client](const std::string& document, const json::object& variables) {
                return client->query(document, variables);
            };
            const TargetedReadProgress progress = [&app, shared](std::size_t index, std::size_t count) {
                app.set_activity_progress(targeted_read_percent(index, count),
                                          ui_text(shared->step_text, {{"index", count_text(index)},
                                                                      {"count", count_text(count)}}));
            };
            auto outcome = std::make_shared<Outcome>();
            // The tenant check is handed in so that the read-back can stop part way; it reports
            // that through dropped.
            outcome->read = read_back_records(
                read, *store, shared->read, ids, progress,
                [&app, &context] { return _tenant_context_is_current_for_app(app, context); }, outcome->dropped);
            // A dropped run installs nothing and does not run the fallback either.
            if (outcome->dropped) return;
            // Only the changed records are moved out; the missing ids in the same result are still
            // needed for the merge.
            outcome->changed = share_records(std::move(outcome->read.changed));
            outcome->replaced = _replace_entities(*started_with, outcome->changed, outcome->read.missing);
            outcome->index = index_records_by_id(outcome->replaced);
            // The tenant may change between this post and its run, so the check is made once more
            // on the window thread.
            post_to_window(app, [&app, shared, outcome, started_with, context, ids] {
                if (_tenant_context_is_current_for_app(app, context)) {
                    install_outcome(app, *shared, *outcome, *started_with, ids);
                }
            });
        } catch (const std::exception& e) {
            // The message is copied, since the exception is gone by the time the window runs this.
            post_to_window(app, [&app, shared, context, fallback, error = std::string(e.what())] {
                if (!_tenant_context_is_current_for_app(app, context)) return;
                // A failure to log must not keep the fallback from running.
                try {
                    app.log(ui_text(shared->failure_text, {{"error", error}}));
                } catch (...) {
                }
                if (fallback) fallback();
            });
        }
    });
}

void _run_reload_after_apply(ManagerApp& app, std::optional<WriteMarker>& slot,
                             const std::function<void(ManagerApp&, const WriteMarker&, std::function<void()>)>& start,
                             std::function<void()> fallback) {
    // The slot is emptied before start runs, so one marker is read back once. The reset is needed
    // because an optional that was moved from still holds a value.
    std::optional<WriteMarker> marker = std::move(slot);
    slot.reset();
    if (marker) start(app, *marker, std::move(fallback));
    else if (fallback) fallback();
}

}  // namespace tessellor
