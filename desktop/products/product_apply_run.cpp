#include "desktop/products/product_apply_run.h"

#include "catalog_core/base/time_stamps.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/changed_records.h"
#include "catalog_core/products/product_apply.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/changes/apply_run_flow.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/products/product_list.h"
#include "desktop/products/product_sync.h"
#include "desktop/refresh/targeted_refresh.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tessellor {

namespace {

constexpr int REREAD_DELAY_MS = 150;

std::string number(std::size_t n) { return std::to_string(n); }

// The products of the run's marker are read again (without a marker: the
// page's synchronisation, new and changed records only).
void schedule_reread(ManagerApp& app) {
    QTimer::singleShot(REREAD_DELAY_MS, &app, guard_command(app, "Hata", [&app] {
        _run_reload_after_apply(app, app._tl_perf_product_marker, _start_targeted_product_refresh,
                                [&app] { load_products(app); });
    }));
}

// Window thread, after the worker: the pending set, the workbook lists, the
// editor cache, the controls and the list, then the message and the re-read.
void finish_run(ManagerApp& app, ProductApplyOutcome& outcome) {
    app.product_pending = std::move(outcome.kept);
    app.product_excel_plan = {};
    app.product_excel_review = {};
    for (const auto& id : outcome.run_ids) app.product_editor_cache.erase(id);
    if (app.after_product_apply_run) app.after_product_apply_run(outcome.product_written_ids, outcome.run_ids);
    _update_pending_controls(app, "product");
    refresh_product_list(app);
    if (outcome.finished && outcome.ok > 0) {
        _record_audit(app, "Ürün", "Toplu ürün/varyant güncelleme", product_apply_audit_detail(outcome), outcome.ok);
    }
    // The written records are read back, so no list shows their old values.
    if (!outcome.cancelled || !outcome.written_ids.empty()) schedule_reread(app);
    if (outcome.cancelled) {
        showinfo(&app, "İşlem iptal edildi",
                 ui_text("runtime.apply_cancelled_products",
                         {{"ok", std::to_string(outcome.ok)},
                          {"pending", number(changed_record_ids(app.product_pending).size())}}));
    } else if (!outcome.errors.empty()) {
        showwarning(&app, "Ürün güncelleme", product_apply_result_text(outcome));  // never a success box
    } else {
        showinfo(&app, "Ürün güncelleme", product_apply_result_text(outcome));
    }
}

// Once the account session is confirmed: the scope, the keys, the question,
// the backup folder, the busy window and the worker.
void confirm_and_start(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                       const QPointer<QWidget>& preview) {
    if (app.product_pending.empty()) return;
    // A given preview window owns the boxes until it is closed.
    QWidget* parent = preview ? preview.data() : static_cast<QWidget*>(&app);
    if (!client->scopes().count("write_products")) {
        showwarning(parent, "write_products gerekli", "Ürün ve varyant düzenlemek için write_products scope gerekli.");
        return;
    }
    give_product_write_keys(app.product_pending);
    json::array plans = plans_in_staging_order(app.product_pending);
    const ProductApplyCounts counts = product_apply_counts(plans);
    if (!askyesno(parent, "Son onay • Ürünler",
                  ui_text("runtime.product_apply_confirm",
                          {{"records", number(counts.records)}, {"fields", number(counts.fields)}}))) {
        return;  // the keys stay in the plans
    }
    if (preview) preview->close();
    ConfirmedApply run;
    run.busy_message = number(counts.records) + " ürün/varyant kaydı güvenli biçimde güncelleniyor…";
    run.scope = "write_products";
    run.context = "product";
    run.backup_stem = "product_update_" + local_file_stamp_now();
    run.plans = std::move(plans);
    _start_confirmed_apply_for_app<ProductApplyOutcome>(app, client, std::move(run), run_product_apply,
                                                        [&app](ProductApplyOutcome& outcome) { finish_run(app, outcome); });
}

}  // namespace

void apply_product_pending_changes(ManagerApp& app, QWidget* preview) {
    // Every call replaces the marker, also one that stops before writing.
    app._tl_perf_product_marker = _capture_product_marker(app.product_pending);
    if (app.product_pending.empty() || _busy_operation_running_for_app(app)) return;
    _start_apply_run_for_app(app, preview, [&app](const std::shared_ptr<SecureBackendShopifyClient>& client,
                                                  const QPointer<QWidget>& kept_preview) {
        confirm_and_start(app, client, kept_preview);
    });
}

}  // namespace tessellor
