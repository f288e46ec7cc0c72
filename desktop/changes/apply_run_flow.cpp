#include "desktop/changes/apply_run_flow.h"

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/pending/apply_backup.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"

namespace tessellor {

void _confirm_store_session_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    std::function<void()> next) {
    const TenantContext context = _tenant_context_for_app(app, client.get());
    run_worker([&app, client, context, next = std::move(next)] {
        std::string error;
        try {
            client->_get_token();
        } catch (const std::exception& e) {
            error = e.what();
        }
        post_to_window(app, [&app, client, context, error, next] {
            if (!_tenant_context_is_current_for_app(app, context, client.get())) return;
            if (!error.empty()) {
                showerror(&app, "Hata", error);
                return;
            }
            next();
        });
    });
}

ApplyRunReport _apply_run_report_for_app(ManagerApp& app, const BusyControlPtr& control) {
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

ApplyWriteSender _apply_write_sender(const std::shared_ptr<SecureBackendShopifyClient>& client, std::string scope,
                                     std::string context) {
    return [client, scope = std::move(scope), context = std::move(context)](
               const char* document, const json::object& variables, const std::string& key) {
        return client->mutation(document, variables, scope, context, key);
    };
}

void _run_backed_up_apply_for_app(ManagerApp& app, const BusyControlPtr& control, std::filesystem::path folder,
                                  std::string stem, json::array plans,
                                  std::function<void(const std::filesystem::path& backup)> work,
                                  std::function<void()> finish) {
    run_worker([&app, control, folder = std::move(folder), stem = std::move(stem), plans = std::move(plans),
                work = std::move(work), finish = std::move(finish)] {
        std::filesystem::path backup;
        try {
            backup = write_apply_backup(folder, stem, plans);
        } catch (const std::exception& e) {
            _busy_progress_close_for_app(app, control);
            post_to_window(app, [&app, error = std::string(e.what())] { showerror(&app, "Hata", error); });
            return;
        }
        try {
            work(backup);
        } catch (...) {
            // The run reports its own failures; what escapes it still ends the run below.
        }
        post_to_window(app, [&app, control, finish] {
            _busy_progress_close_for_app(app, control);
            finish();
        });
    });
}

}  // namespace tessellor
