/*
 * Writes the staged image changes to Shopify after one confirmation. apply_media_pending_changes
 * takes the marker of the pending images and gives confirm_and_start to the shared run start as
 * its next step. That step checks the scope, keys the plans, asks the user and starts
 * run_media_apply. finish_run then puts the outcome into the window, plans the read-back and shows
 * the result; until then the plans stay staged, also when the user declines.
 */
#include "desktop/media/media_apply_run.h"

#include "catalog_core/base/time_stamps.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/media/media_apply.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/changes/apply_run_flow.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/refresh/targeted_refresh.h"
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

// A given preview window (it stays open) owns the run's boxes while it lasts.
QWidget* box_parent(ManagerApp& app, const QPointer<QWidget>& preview) {
    // The QPointer reads as null once the preview is destroyed, also during a run, and the main
    // window then owns the box.
    return preview ? preview.data() : static_cast<QWidget*>(&app);
}

void finish_run(ManagerApp& app, MediaApplyOutcome& outcome, const QPointer<QWidget>& preview) {
    // Replaced before the controls are updated, so that they show what is left. outcome.kept is
    // moved from here, which is why the count in the cancel message comes from app.media_pending.
    app.media_pending = std::move(outcome.kept);
    app.media_excel_plan = {};
    app.media_excel_review = {};
    _update_pending_controls(app, "media");
    // A run cancelled before anything was written has nothing to read back; one cancelled with ok
    // at 2 still has two changed images.
    if (!outcome.cancelled || outcome.ok > 0) {
        QTimer::singleShot(REREAD_DELAY_MS, &app, guard_command(app, "Hata", [&app] {
            // The marker names the images to read, because media_pending now holds just what the
            // run kept.
            _run_reload_after_apply(app, app._tl_perf_media_marker, _start_targeted_media_refresh, [&app] {
                if (app.load_media_after_apply) app.load_media_after_apply();
            });
        }));
    }
    if (outcome.cancelled) {
        showinfo(box_parent(app, preview), "İşlem iptal edildi",
                 ui_text("runtime.apply_cancelled_images",
                         {{"ok", std::to_string(outcome.ok)}, {"pending", number(app.media_pending.size())}}));
    } else if (!outcome.errors.empty()) {
        showwarning(box_parent(app, preview), "Görsel güncelleme", media_apply_result_text(outcome));  // never a success box
    } else {
        showinfo(box_parent(app, preview), "Görsel güncelleme", media_apply_result_text(outcome));
    }
}

void confirm_and_start(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                       const QPointer<QWidget>& preview) {
    if (app.media_pending.empty()) return;
    if (!client->scopes().count("write_files")) {
        showwarning(box_parent(app, preview), "write_files gerekli", "ALT metni ve dosya adı düzenlemek için write_files scope gerekli.");
        return;
    }
    // The keys are given before the run's array is made, so the staged plans and the run carry the
    // same ones and a plan that is kept still has its key.
    give_media_write_keys(app.media_pending);
    json::array plans = plans_in_staging_order(app.media_pending);
    // Counted before the array is moved into the run below, so the question describes the very
    // plans that are sent.
    const MediaApplyCounts counts = media_apply_counts(plans);
    if (!askyesno(box_parent(app, preview), "Son onay • Görseller",
                  ui_text("runtime.media_apply_confirm", {{"records", number(counts.records)},
                                                          {"filenames", number(counts.filenames)},
                                                          {"alts", number(counts.alts)}}))) {
        return;
    }
    ConfirmedApply run;
    run.busy_message = number(counts.records) + " görsel güvenli biçimde güncelleniyor…";
    run.scope = "write_files";
    run.context = "media";
    run.backup_stem = "media_update_" + local_file_stamp_now();
    run.plans = std::move(plans);
    _start_confirmed_apply_for_app<MediaApplyOutcome>(
        app, client, std::move(run), run_media_apply,
        [&app, preview](MediaApplyOutcome& outcome) { finish_run(app, outcome, preview); });
}

}  // namespace

void apply_media_pending_changes(ManagerApp& app, QWidget* preview) {
    // Every call replaces the marker, also one that stops before writing.
    app._tl_perf_media_marker = _capture_media_marker(app.media_pending);
    if (app.media_pending.empty() || _busy_operation_running_for_app(app)) return;
    _start_apply_run_for_app(app, preview, [&app](const std::shared_ptr<SecureBackendShopifyClient>& client,
                                                  const QPointer<QWidget>& kept_preview) {
        confirm_and_start(app, client, kept_preview);
    });
}

}  // namespace tessellor
