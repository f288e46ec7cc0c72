/*
 * Carries one synchronisation from the window thread to a worker and back. The start takes the
 * client, the cache and their tenant; the worker runs the caller's work inside a cancel scope, and
 * whatever follows, be it the step that work returns, the cancel ending or the failure ending, is
 * posted to the window thread. The start leaves control and row unset, so the caller must fill
 * them before the worker begins: the progress reports, the checkpoint and the endings use them.
 */
#include "desktop/store/catalog_sync_run.h"

#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/tenant_guards.h"

namespace tessellor {
namespace {

constexpr const char* CANCELLED = "İşlem kullanıcı tarafından iptal edildi.";

void failed(ManagerApp& app, const CatalogSyncRun& run, const SyncFailureTexts& failure, const std::string& error) {
    app.activity_update(run.row, "HATA", error, "—");
    app.set_activity_progress(0, failure.status, run.control);
    _busy_progress_close_for_app(app, run.control);
    if (failure.readable) showerror_for_failure(&app, failure.title, error);
    else showerror(&app, failure.title, error);
}

}  // namespace

std::optional<CatalogSyncRun> catalog_sync_run_start(ManagerApp& app, const std::string& no_store_text) {
    CatalogSyncRun run;
    try {
        run.client = app.ensure_client();
        run.store = _local_store_for_app(app);
    } catch (const std::exception& e) {
        showerror(&app, "Hata", e.what());
        return std::nullopt;
    }
    // A missing cache arrives as a null pointer, not as an exception, so it needs its own test and
    // the caller's text.
    if (!run.store) {
        showerror(&app, "Hata", no_store_text);
        return std::nullopt;
    }
    run.started_for = _tenant_context_for_app(app, run.client.get());
    return run;
}

void run_catalog_sync_worker(ManagerApp& app, const CatalogSyncRun& run, SyncFailureTexts failure,
                             std::function<std::function<void()>()> work) {
    // The closure holds its own copy of the run, because the caller's object may be gone before
    // the worker ends; app is held by reference and must outlive it.
    run_worker([&app, run, failure = std::move(failure), work = std::move(work)] {
        try {
            const TaskCancelScope cancel_scope(catalog_sync_checkpoint(run));
            // work() is evaluated here on the worker, inside the cancel scope; only the function
            // it returns travels to the window thread.
            post_to_window(app, work());
        } catch (const OperationCancelled&) {
            post_to_window(app, [&app, run] { _catalog_sync_cancelled_for_app(app, run); });
        } catch (const std::exception& e) {
            // The text is copied out now, since the exception is gone by the time the window
            // thread runs this step.
            post_to_window(app, [&app, run, failure, error = std::string(e.what())] {
                failed(app, run, failure, error);
            });
        }
    });
}

void _catalog_sync_cancelled_for_app(ManagerApp& app, const CatalogSyncRun& run) {
    app.activity_update(run.row, "İPTAL", CANCELLED, "—");
    _busy_progress_close_for_app(app, run.control);
}

SyncProgress catalog_sync_progress(ManagerApp& app, const CatalogSyncRun& run, int start, int span) {
    // The row and the footer translate the message themselves.
    return [&app, row = run.row, control = run.control, start, span](std::int64_t done, std::int64_t total,
                                                                     const std::string& message) {
        // With start 20 and span 60, a report of 50 out of 200 gives 20 + 60 * 50 / 200 = 35
        // percent.
        const int percent = sync_band_percent(start, span, done, total);
        app.activity_update(row, std::nullopt, message, std::to_string(percent) + "%");
        app.set_activity_progress(percent, message, control);
    };
}

SyncCheckpoint catalog_sync_checkpoint(const CatalogSyncRun& run) {
    return [control = run.control] { control->checkpoint(); };
}

}  // namespace tessellor
