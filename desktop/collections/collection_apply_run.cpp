// The collection apply run: every pending collection entry, confirmed once,
// backed up and written one by one on a worker through the store client's
// write channel.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/collections/collection_apply.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/refresh/targeted_refresh.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"

#include <QPushButton>
#include <QTimer>

#include <memory>

namespace tessellor {
namespace {

constexpr int RELOAD_DELAY_MS = 150;

// All that the worker needs, filled on the window thread before the worker starts. It is held by a
// shared_ptr, so it outlives confirm_and_start. The plan is the run's own array: changes to the
// pending map during the run do not alter what is sent.
struct ApplyRun {
    std::shared_ptr<SecureBackendShopifyClient> client;
    json::array plan;
    // rows[i] belongs to plan[i]; write_items uses one index for both, so they must have the same
    // length and order.
    std::vector<std::string> rows;  // one activity row per item
    std::filesystem::path backup_folder;
    BusyControlPtr control;
};

std::string count_text(std::size_t n) { return std::to_string(n); }

// This ignores the pending map, so every path that disables the buttons has to reach
// _update_pending_collection_ui later, or they stay grey.
void set_controls_enabled(ManagerApp& app, bool enabled) {
    if (app.apply_collection_pending_btn) app.apply_collection_pending_btn->setEnabled(enabled);
    if (app.discard_collection_pending_btn) app.discard_collection_pending_btn->setEnabled(enabled);
}

// The reload a finished run asks for: the read-back of its marker, else the
// page's synchronisation.
void request_reload_after_run(ManagerApp& app) {
    // With app as its context object the timer is dropped if the window is destroyed first. The
    // marker is read when the timer fires, not when it is set.
    QTimer::singleShot(RELOAD_DELAY_MS, &app, guard_command(app, "Hata", [&app] {
        _run_reload_after_apply(app, app._tl_perf_collection_marker, _start_targeted_collection_refresh,
                                [&app] { load_collections(app); });
    }));
}

// Sends one item; the error text when it was not written.
std::optional<std::string> write_item(const ApplyRun& run, const json::object& item, bool& uncertain) {
    const CollectionWrite write = collection_write_of(item);
    try {
        const json::object data = run.client->mutation(write.document, write.variables, "write_products", "collection",
                                                       write.key);
        // A failure can also come inside the returned data. Shopify has answered in that case, so
        // uncertain stays false even for a create.
        return collection_write_failure(data, write);
    } catch (const std::exception& e) {
        uncertain = write.create;  // the create may have reached Shopify; its key must stay
        return std::string(e.what());
    }
}

// Fills outcome as it goes, so that a failure that stops the run keeps what was written.
void write_items(ManagerApp& app, const ApplyRun& run, CollectionApplyOutcome& outcome) {
    const std::size_t n = run.plan.size();
    for (std::size_t i = 0; i < n; ++i) {
        try {
            // Cancelling takes effect between two items: a write already under way is finished and
            // recorded before the loop ends.
            run.control->checkpoint();
        } catch (const OperationCancelled&) {
            outcome.cancelled = true;
            break;
        }
        const json::object& item = run.plan[i].as_object();
        const std::string title = json::get_string(item, "title");
        const std::string step = count_text(i + 1) + "/" + count_text(n);
        app.activity_update(run.rows[i], "İŞLENİYOR", ui_text("runtime.collection_sending", {{"title", title}}), step);
        // The bar counts finished items while the text names the current one: with 4 items, the
        // second one shows 25 and "2/4". The division is whole-number, so item 3 of 3 shows 66.
        app.set_activity_progress(static_cast<double>(i * 100 / n),
                                  ui_text("runtime.progress_collections",
                                          {{"done", count_text(i + 1)}, {"total", count_text(n)}}),
                                  run.control);
        bool uncertain = false;
        const std::optional<std::string> failure = write_item(run, item, uncertain);
        const std::string key = json::get_string(item, "pending_key");
        if (!failure) {
            ++outcome.written;
            // The key is just noted here, because the pending map belongs to the window thread;
            // finalise_run removes the entry there.
            outcome.written_keys.push_back(key);
            app.activity_update(run.rows[i], "TAMAMLANDI", "Shopify güncellendi", step);
            continue;
        }
        // A failed item does not end the run; the loop goes on with the next one.
        outcome.error_lines.push_back(title + ": " + *failure);
        if (uncertain) outcome.uncertain_creates.push_back(key);
        app.activity_update(run.rows[i], "HATA", *failure, step);
    }
    // A cancelled run writes no audit line and leaves the bar where it stopped. A run in which
    // each item failed is still recorded, with 0 written.
    if (!outcome.cancelled) {
        const std::string ok = count_text(outcome.written);
        const std::string errors = count_text(outcome.error_lines.size());
        _record_audit(app, "Koleksiyon", "Toplu koleksiyon değişiklikleri",
                      ui_text("Başarılı: {ok} • Hata: {errors}", {{"ok", ok}, {"errors", errors}}),
                      static_cast<std::int64_t>(outcome.written));
        app.set_activity_progress(100, ui_text("runtime.completed_summary", {{"ok", ok}, {"errors", errors}}),
                                  run.control);
    }
}

// Window thread, after the worker: the written entries leave the pending
// set, the rest stay with their keys, and the user is told.
void finalise_run(ManagerApp& app, const CollectionApplyOutcome& outcome) {
    remove_pending_entries(app.collection_pending, outcome.written_keys);
    for (const auto& key : outcome.uncertain_creates) {
        // The mark goes on creates whose call threw, so their outcome is unknown. The entry is
        // looked up by key and tested, since it may no longer be in the map.
        if (auto* entry = find_pending_plan(app.collection_pending, key)) (*entry)["create_sent"] = true;
    }
    app.excel_plan = {};
    if (app.collection_pending.empty()) close_collection_form(app);
    refresh_collection_list(app);
    _update_pending_collection_ui(app);
    if (!outcome.cancelled) request_reload_after_run(app);

    const std::string pending = count_text(app.collection_pending.size());
    const std::string ok = count_text(outcome.written);
    // The order of these tests decides the message: a failure that stopped the run comes before a
    // cancellation, and that before item errors, so the last box appears just when none of them
    // happened.
    if (outcome.run_failure) {
        showerror(&app, "Koleksiyonlar",
                  ui_text("collection.apply.run_failed", {{"error", *outcome.run_failure}, {"ok", ok}, {"pending", pending}}));
    } else if (outcome.cancelled) {
        showinfo(&app, "İşlem iptal edildi", ui_text("runtime.apply_cancelled_collections", {{"ok", ok}, {"pending", pending}}));
    } else if (!outcome.error_lines.empty()) {
        showwarning(&app, "Koleksiyonlar", collection_apply_result_text(outcome));  // never a success box
    } else {
        showinfo(&app, "Koleksiyonlar", collection_apply_result_text(outcome));
    }
}

// Runs off the window thread, so everything that touches the pending map or shows a box is posted
// back through post_to_window. The order is backup, writes, then the result.
void run_worker_of(ManagerApp& app, std::shared_ptr<ApplyRun> run) {
    run_worker([&app, run] {
        CollectionApplyOutcome outcome;
        outcome.items = run->plan.size();
        try {
            // The backup comes before the first write. If it fails, the run ends with nothing sent
            // and the pending set unchanged.
            outcome.backup = write_collection_backup(run->backup_folder, run->plan);
        } catch (const std::exception& e) {
            _busy_progress_close_for_app(app, run->control);
            post_to_window(app, [&app, error = std::string(e.what())] {
                _update_pending_collection_ui(app);
                showerror(&app, "Bağlantı", error);
            });
            return;
        }
        try {
            // Errors of a single item are handled inside; what arrives here stopped the whole run.
            // The outcome still holds the keys written so far, so finalise_run can remove them;
            // otherwise the next apply would send those entries again.
            write_items(app, *run, outcome);
        } catch (const std::exception& e) {
            outcome.run_failure = e.what();
        } catch (...) {
            outcome.run_failure = ui_text("Bilinmeyen hata");
        }
        // Shared ownership keeps the outcome alive for the posted call after this worker has
        // returned; the local outcome is moved from and must not be read again.
        auto result = std::make_shared<CollectionApplyOutcome>(std::move(outcome));
        post_to_window(app, [&app, result] { finalise_run(app, *result); });
        _busy_progress_close_for_app(app, run->control);
        post_to_window(app, [&app] { _update_pending_collection_ui(app); });
    });
}

// Window thread, once the account session is confirmed: the scope, the
// keys, the confirmation, the busy window and the worker.
void confirm_and_start(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client) {
    // The buttons were disabled for the session check. Restoring them first means that the early
    // returns below leave them usable.
    _update_pending_collection_ui(app);
    if (!client->scopes().count("write_products")) {
        showwarning(&app, "write_products gerekli",
                    "Koleksiyonları değiştirmek için Shopify uygulamasında write_products izni gerekli.");
        return;
    }
    // The keys must be in the pending entries before the plan is built from them, so that each
    // item carries its key and an entry that stays pending keeps the same key for another attempt.
    give_collection_write_keys(app.collection_pending);
    auto run = std::make_shared<ApplyRun>();
    run->client = client;
    run->plan = collection_apply_plan(app.collection_pending);
    if (run->plan.empty()) return;
    // Answering no leaves the pending entries in place, with the keys they were just given.
    if (!askyesno(&app, "Son önizleme • Shopify'a uygula", collection_apply_confirmation(run->plan))) return;

    run->control = _busy_progress_start_for_app(
        app, "Shopify'a Uygulanıyor",
        ui_text("runtime.collection_records_updating", {{"count", count_text(run->plan.size())}}), 3.0, true, true);
    try {
        // The busy window is already open at this point, so a failure has to close it before the
        // error is shown.
        run->backup_folder = _shop_backup_dir_for_app(app);
    } catch (const std::exception& e) {
        _busy_progress_close_for_app(app, run->control);
        showerror(&app, "Bağlantı", e.what());
        return;
    }
    set_controls_enabled(app, false);
    for (const auto& item : run->plan) {
        const json::object& entry = item.as_object();
        // Rows are added in plan order, which gives each item the row with its own index.
        run->rows.push_back(app.activity_add(is_create_entry(entry) ? "Yeni koleksiyon" : "Koleksiyon güncelle",
                                             json::get_string(entry, "title"), "BEKLİYOR", "0%"));
    }
    run_worker_of(app, std::move(run));
}

}  // namespace

void apply_pending_collection_changes(ManagerApp& app) {
    if (_busy_operation_running_for_app(app)) return;
    // Staging the open form first brings edits not yet prepared into this run; a false result ends
    // the press here.
    if (!_stage_current_collection_changes(app, false)) return;
    // Taken after staging, so that it covers the form's edits, and before the run, because
    // finalise_run removes the written entries that the later reload wants to read back.
    app._tl_perf_collection_marker = _capture_collection_marker(app.collection_pending);
    if (app.collection_pending.empty()) {
        showinfo(&app, "Koleksiyonlar", "Shopify'a gönderilecek bekleyen değişiklik yok.");
        return;
    }
    std::shared_ptr<SecureBackendShopifyClient> client;
    try {
        client = app.ensure_client();
    } catch (const std::exception& e) {
        showerror(&app, "Bağlantı", e.what());
        return;
    }
    // Confirming the account may renew its session over the network: a
    // worker does it while the apply and discard buttons wait.
    set_controls_enabled(app, false);
    // Taken before the worker starts and compared when it returns, so that a change of store
    // during the check ends the attempt instead of sending these entries to another store.
    const TenantContext context = _tenant_context_for_app(app);
    run_worker([&app, client, context] {
        std::string error;
        try {
            // The returned token is not used here; the call is made for the exception it throws
            // when the session cannot be confirmed.
            client->_get_token();
        } catch (const std::exception& e) {
            error = e.what();
        }
        post_to_window(app, [&app, client, context, error] {
            // Tested before the error, so that a failed check of a store no longer current shows
            // no box.
            if (!_tenant_context_is_current_for_app(app, context)) {
                _update_pending_collection_ui(app);
                return;
            }
            if (!error.empty()) {
                _update_pending_collection_ui(app);
                showerror(&app, "Bağlantı", error);
                return;
            }
            confirm_and_start(app, client);
        });
    });
}

}  // namespace tessellor
