/*
 * Prepares a cleaner synchronisation on the window thread, runs its work on a worker and hands
 * each ending back through post_to_window. The caller starts with cleaner_sync_start and must fill
 * in the run's control and row before run_cleaner_sync_worker, because the worker polls the
 * control and the cancel and failure endings write to the row. Both endings close the busy window.
 */
#include "desktop/tools/cleaner_sync_steps.h"

#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"

namespace tessellor {
namespace {

constexpr const char* CANCELLED = "İşlem kullanıcı tarafından iptal edildi.";

void cancelled(ManagerApp& app, const CleanerSyncRun& run) {
    app.activity_update(run.row, "İPTAL", CANCELLED, "—");
    _busy_progress_close_for_app(app, run.control);
}

void failed(ManagerApp& app, const CleanerSyncRun& run, const std::string& failed_key, const std::string& error) {
    app.activity_update(run.row, "HATA", error, "—");
    app.set_activity_progress(0, failed_key, run.control);
    _busy_progress_close_for_app(app, run.control);
    showerror_for_failure(&app, failed_key, error);  // the row keeps the technical text
}

}  // namespace

std::optional<CleanerSyncRun> cleaner_sync_start(ManagerApp& app) {
    CleanerSyncRun run;
    try {
        run.client = app.ensure_client();
        run.store = _local_store_for_app(app);
    } catch (const std::exception& e) {
        showerror(&app, "Hata", e.what());
        return std::nullopt;
    }
    if (!run.store) {
        showerror(&app, "Hata", "cleaner.local_store_error");
        return std::nullopt;
    }
    run.started_for = _tenant_context_for_app(app, run.client.get());
    return run;
}

void run_cleaner_sync_worker(ManagerApp& app, const CleanerSyncRun& run, std::string failed_key,
                             std::function<std::function<void()>()> work) {
    run_worker([&app, run, failed_key = std::move(failed_key), work = std::move(work)] {
        try {
            // Makes the busy window's cancel checkpoint apply to this thread for as long as work
            // runs. It has to be set up before work is called.
            const TaskCancelScope cancel_scope([control = run.control] { control->checkpoint(); });
            // work() is evaluated here on the worker before anything is posted, so a throw from it
            // posts no success step.
            post_to_window(app, work());
        } catch (const OperationCancelled&) {
            // Handlers are tried in order: this one stands first so that a cancel ends as a cancel
            // and opens no error box.
            post_to_window(app, [&app, run] { cancelled(app, run); });
        } catch (const std::exception& e) {
            // The text is copied into the lambda because e is gone once this handler ends.
            post_to_window(app, [&app, run, failed_key, error = std::string(e.what())] {
                failed(app, run, failed_key, error);
            });
        }
    });
}

}  // namespace tessellor
