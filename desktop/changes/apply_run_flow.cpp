/*
 * Carries an apply run between the window thread and workers. The first stage fetches a token on a
 * worker and returns to the window to ask for confirmation; the second writes the backup, runs the
 * work and returns to the window to finish. Each stage takes the tenant context before its worker
 * starts and compares it on return, so a result for a store that has since left the window is
 * dropped. The ManagerApp is captured by reference and must outlive the workers.
 */
#include "desktop/changes/apply_run_flow.h"

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/pending/apply_backup.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"

#include <QWidget>

namespace tessellor {

void _confirm_store_session_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    std::function<void()> next) {
    if (app.apply_session_check_running) return;  // the run of the first press is starting
    app.apply_session_check_running = true;
    const TenantContext context = _tenant_context_for_app(app);
    run_worker([&app, client, context, next = std::move(next)] {
        std::string error;
        try {
            // Called for its effect alone: the token is not used here, and an exception is what
            // reports a failed session.
            client->_get_token();
        } catch (const std::exception& e) {
            error = e.what();
        }
        post_to_window(app, [&app, context, error, next] {
            // Cleared before the checks below, so that a changed store or an error still leaves
            // the next press able to start a run.
            app.apply_session_check_running = false;
            // A late failure for a store that has been left is dropped too, without an error box.
            if (!_tenant_context_is_current_for_app(app, context)) return;
            if (!error.empty()) {
                showerror(&app, "Hata", error);
                return;
            }
            next();
        });
    });
}

void _start_apply_run_for_app(ManagerApp& app, QWidget* preview, ApplyConfirm confirm) {
    std::shared_ptr<SecureBackendShopifyClient> client;
    try {
        client = app.ensure_client();
    } catch (const std::exception& e) {
        showerror(&app, "Hata", e.what());
        return;
    }
    // The session check may outlast the preview window. QPointer turns null when the widget is
    // destroyed, where a plain pointer would dangle.
    QPointer<QWidget> kept_preview(preview);
    _confirm_store_session_for_app(app, client, [client, kept_preview, confirm = std::move(confirm)] {
        confirm(client, kept_preview);
    });
}

namespace {

// The reports of a run's worker: rows and progress through the window's
// activity feed and the run's busy window, checkpoints of its control.
ApplyRunReport run_report(ManagerApp& app, const BusyControlPtr& control) {
    // The work calls these on its worker thread, so the ManagerApp methods behind them are entered
    // from there. Each lambda that needs control keeps its own copy, as this function returns
    // before the run begins.
    ApplyRunReport report;
    report.checkpoint = [control] { control->checkpoint(); };
    report.add_row = [&app](const std::string& task, const std::string& detail, const std::string& status,
                            const std::string& progress) { return app.activity_add(task, detail, status, progress); };
    report.update_row = [&app](const std::string& row, const std::string& status, const std::string& detail,
                               const std::string& progress) { app.activity_update(row, status, detail, progress); };
    report.progress = [&app, control](double percent, const std::string& message) {
        app.set_activity_progress(percent, message, control);
    };
    return report;
}

// The write channel of a run: the client's mutation with the run's scope
// and context word and each write's key.
ApplyWriteSender write_sender(const std::shared_ptr<SecureBackendShopifyClient>& client, std::string scope,
                              std::string context) {
    // Scope and context are fixed for the whole run, while the key comes with each write. The
    // captured shared pointer keeps the client alive as long as the sender.
    return [client, scope = std::move(scope), context = std::move(context)](
               const char* document, const json::object& variables, const std::string& key) {
        return client->mutation(document, variables, scope, context, key);
    };
}

}  // namespace

void _start_confirmed_apply_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    ConfirmedApply run, ApplyWork work, std::function<void()> finish) {
    std::filesystem::path folder;
    try {
        // Found before the busy window opens, so a failure here has nothing to close.
        folder = _shop_backup_dir_for_app(app);
    } catch (const std::exception& e) {
        showerror(&app, "Hata", e.what());
        return;
    }
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, "Shopify'a Uygulanıyor", run.busy_message, 3.0, true, true);
    const ApplyRunReport report = run_report(app, control);
    // Must come before the worker lambda, which moves run away; scope and context are copied out
    // of it here.
    const ApplyWriteSender send = write_sender(client, run.scope, run.context);
    const TenantContext context = _tenant_context_for_app(app);
    run_worker([&app, context, control, folder = std::move(folder), run = std::move(run), report, send,
                work = std::move(work), finish = std::move(finish)] {
        std::filesystem::path backup;
        try {
            // The backup comes before the work, the only user of send. If it fails, the return
            // below skips the work and finish() as well.
            backup = write_apply_backup(folder, run.backup_stem, run.plans);
        } catch (const std::exception& e) {
            _busy_progress_close_for_app(app, control);
            // The message is copied into the lambda because the exception is gone by the time the
            // window runs it.
            post_to_window(app, [&app, error = std::string(e.what())] { showerror(&app, "Hata", error); });
            return;
        }
        try {
            work(run.plans, send, report, backup);
        } catch (...) {
            // The run reports its own failures; what escapes it still ends the run below.
        }
        // Posted even when the work threw, so finish() must cope with a result that was never
        // filled in. The busy window closes first, whichever store is current.
        post_to_window(app, [&app, context, control, finish] {
            _busy_progress_close_for_app(app, control);
            // What the run kept belongs to its store: once that store has left
            // the window (its session reset), nothing of it is installed.
            if (_tenant_context_is_current_for_app(app, context)) finish();
        });
    });
}

}  // namespace tessellor
