/*
 * Frames a centre's synchronisation on the window thread, before and after its worker. The start
 * completes the run with the busy window and activity row that the worker's reports and endings
 * need. The end first asks whether the window still shows the tenant the run began with, and only
 * then installs the records and updates what depends on them.
 */
#include "desktop/store/centre_sync.h"

#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/sync_labels.h"

namespace tessellor {

std::optional<CatalogSyncRun> _start_centre_sync_for_app(ManagerApp& app, const CentreSyncStart& texts) {
    std::optional<CatalogSyncRun> run = catalog_sync_run_start(app, "Yerel katalog veritabanı açılamadı.");
    if (!run) return std::nullopt;
    run->control = _busy_progress_start_for_app(app, texts.busy_title, texts.busy_message, 5.0, true, true);
    run->row = app.activity_add(texts.task, texts.task_detail, "İŞLENİYOR", "0%");
    app.set_activity_progress(5, texts.status, run->control);
    return run;
}

void _end_centre_sync_for_app(ManagerApp& app, const CatalogSyncRun& run, const CentreSyncEnd& end,
                              const std::function<void()>& install) {
    // The store may have changed while the worker was reading; without this test one tenant's
    // records would land in another tenant's lists.
    if (!_tenant_context_is_current_for_app(app, run.started_for)) {
        if (end.stale_as_cancelled) return _catalog_sync_cancelled_for_app(app, run);
        app.activity_update(run.row, "TAMAMLANDI", end.summary, "100%");
        _busy_progress_close_for_app(app, run.control);
        return;
    }
    // The records go in before the notification, because the redraw it triggers reads the
    // installed lists.
    install();
    // A failing redraw must not skip the steps below, or the busy window would stay open over a
    // finished run.
    try {
        _catalog_data_changed_for_app(app, end.data_codes);
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the failed page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    app.activity_update(run.row, "TAMAMLANDI", end.summary, "100%");
    app.set_activity_progress(100, end.ready_status, run.control);
    _busy_progress_close_for_app(app, run.control);
    _record_audit(app, "Senkronizasyon", end.audit_title, end.summary, end.count);
}

}  // namespace tessellor
