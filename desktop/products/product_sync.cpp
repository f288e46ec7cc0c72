#include "desktop/products/product_sync.h"

#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/sync_labels.h"
#include "desktop/store/tenant_guards.h"

#include <memory>

namespace tessellor {

namespace {

struct Run {
    std::string row;
    BusyControlPtr control;
    TenantContext started_for;
};

void finish(ManagerApp& app, const Run& run, SyncResult result) {
    const std::string stats = _sync_stats_text(result.stats.to_json(), "ürün");
    if (!_tenant_context_is_current_for_app(app, run.started_for)) {
        // What it read went to the cache of the store it began with.
        app.activity_update(run.row, "TAMAMLANDI", stats, "100%");
        _busy_progress_close_for_app(app, run.control);
        return;
    }
    const auto count = static_cast<std::int64_t>(result.records.size());
    install_catalog_list(app.products, &app.product_by_id, std::move(result.records));
    app.product_editor_cache.clear();
    // The editor stages against the shown product's detail: it is read again,
    // so a sync that ends after that product's own read leaves it one.
    if (!app.product_editor_pid.empty() && app.product_editor_pid == _selected_product_id_for_app(app)) {
        _ensure_product_editor_detail_async_for_app(app, true);
    }
    try {
        _catalog_data_changed_for_app(app, {DATA_PRODUCTS, DATA_CLEANER, DATA_SEO});
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    app.activity_update(run.row, "TAMAMLANDI", stats, "100%");
    app.set_activity_progress(100, "Hazır • " + stats, run.control);
    _busy_progress_close_for_app(app, run.control);
    _record_audit(app, "Senkronizasyon", "Ürün verisi", stats, count);
}

void cancelled(ManagerApp& app, const Run& run) {
    app.activity_update(run.row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "—");
    _busy_progress_close_for_app(app, run.control);
}

void failed(ManagerApp& app, const Run& run, const std::string& error) {
    app.activity_update(run.row, "HATA", error, "—");
    app.set_activity_progress(0, "Ürün senkronizasyonu başarısız", run.control);
    _busy_progress_close_for_app(app, run.control);
    showerror(&app, "Ürünler senkronize edilemedi", error);
}

}  // namespace

void load_products(ManagerApp& app) {
    std::shared_ptr<SecureBackendShopifyClient> client;
    std::shared_ptr<LocalCatalogStore> store;
    try {
        client = app.ensure_client();
        store = _local_store_for_app(app);
    } catch (const std::exception& e) {
        showerror(&app, "Hata", e.what());
        return;
    }
    if (!store) {
        showerror(&app, "Hata", "Yerel katalog veritabanı açılamadı.");
        return;
    }
    Run run;
    run.control = _busy_progress_start_for_app(app, "Ürünler Senkronize Ediliyor", "Shopify ürünleri kontrol ediliyor…",
                                               5.0, true, true);
    run.row = app.activity_add("Ürünleri senkronize et", "Shopify ile yalnız Ürün Merkezi verileri karşılaştırılıyor",
                               "İŞLENİYOR", "0%");
    app.set_activity_progress(5, "Ürünler senkronize ediliyor…", run.control);
    run.started_for = _tenant_context_for_app(app, client.get());
    // The window's list: an incremental read merges its changes into it.
    auto sync_run = std::make_shared<SyncRun>();
    sync_run->loaded = {{"products", app.products}};
    run_worker([&app, client, store = std::move(store), run, sync_run] {
        try {
            const TaskCancelScope cancel_scope([control = run.control] { control->checkpoint(); });
            const ShopifyRead read = [client](const std::string& document, const json::object& variables) {
                return client->query(document, variables);
            };
            const SyncProgress progress = [&app, run](std::int64_t done, std::int64_t total, const std::string& message) {
                const int percent = sync_band_percent(20, 70, done, total);
                app.activity_update(run.row, std::nullopt, message, std::to_string(percent) + "%");
                app.set_activity_progress(percent, message, run.control);
            };
            auto result = std::make_shared<SyncResult>(
                _sync_products_local(read, *store, progress, [control = run.control] { control->checkpoint(); },
                                     sync_run.get()));
            sync_run->loaded.clear();
            post_to_window(app, [&app, run, result] { finish(app, run, std::move(*result)); });
        } catch (const OperationCancelled&) {
            post_to_window(app, [&app, run] { cancelled(app, run); });
        } catch (const std::exception& e) {
            post_to_window(app, [&app, run, error = std::string(e.what())] { failed(app, run, error); });
        }
    });
}

}  // namespace tessellor
