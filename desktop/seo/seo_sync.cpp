// The SEO centre's data sync: the SEO products, then the collections, on a
// worker behind the busy window; the window installs both lists whole.
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/seo/seo_center.h"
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

constexpr const char* FAILED_TITLE = "SEO verileri senkronize edilemedi";
constexpr const char* CANCELLED = "İşlem kullanıcı tarafından iptal edildi.";

struct SeoSyncResult {
    RecordList products;
    RecordList collections;
    std::string summary;
};

// Both stages report through this one callback, each from 10 % to 75 %.
SyncProgress progress_for(ManagerApp& app, const std::string& row, const BusyControlPtr& control) {
    return [&app, row, control](std::int64_t done, std::int64_t total, const std::string& message) {
        const int percent = sync_band_percent(10, 65, done, total);
        const std::string text = ui_text(message);
        app.activity_update(row, std::nullopt, text, std::to_string(percent) + "%");
        app.set_activity_progress(percent, text, control);
    };
}

SeoSyncResult run_seo_sync(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                           const LocalCatalogStore& store, const std::string& row, const BusyControlPtr& control,
                           SyncRun& run) {
    const ShopifyRead read = [client](const std::string& document, const json::object& variables) {
        return client->query(document, variables);
    };
    const SyncCheckpoint checkpoint = [control] { control->checkpoint(); };
    const SyncProgress progress = progress_for(app, row, control);
    SyncResult products = _sync_seo_products_local(read, store, progress, false, checkpoint, &run);
    SyncResult collections = _sync_collections_local(read, store, progress, false, checkpoint, &run);
    SeoSyncResult result;
    result.summary = _sync_stats_text(products.stats.to_json(), "ürün") + " • " +
                     _sync_stats_text(collections.stats.to_json(), "koleksiyon");
    result.products = std::move(products.records);
    result.collections = std::move(collections.records);
    return result;
}

void install_result(ManagerApp& app, const std::string& row, const BusyControlPtr& control, SeoSyncResult result) {
    const auto count = static_cast<std::int64_t>(result.products.size() + result.collections.size());
    install_catalog_list(app.seo_products, nullptr, std::move(result.products));
    install_catalog_list(app.collections, &app.collection_by_id, std::move(result.collections));
    try {
        _catalog_data_changed_for_app(app, {DATA_COLLECTIONS, DATA_SEO});
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the failed page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    app.activity_update(row, "TAMAMLANDI", result.summary, "100%");
    app.set_activity_progress(100, "SEO verileri hazır", control);
    _busy_progress_close_for_app(app, control);
    _record_audit(app, "Senkronizasyon", "SEO verisi", result.summary, count);
}

void report_cancel(ManagerApp& app, const std::string& row, const BusyControlPtr& control) {
    app.activity_update(row, "İPTAL", CANCELLED, "—");
    _busy_progress_close_for_app(app, control);
}

void report_failure(ManagerApp& app, const std::string& row, const BusyControlPtr& control, const std::string& error) {
    app.activity_update(row, "HATA", error, "—");
    app.set_activity_progress(0, "SEO senkronizasyonu başarısız", control);
    _busy_progress_close_for_app(app, control);
    showerror_for_failure(&app, FAILED_TITLE, error);
}

}  // namespace

void _load_seo_data_for_app(ManagerApp& app) {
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
    const BusyControlPtr control = _busy_progress_start_for_app(app, "SEO Senkronize Ediliyor",
                                                                "Ürün ve koleksiyon SEO verileri okunuyor…", 5.0, true, true);
    const std::string row = app.activity_add("SEO verisini senkronize et",
                                             "SEO Merkezi için gerekli ürün ve koleksiyon verileri okunuyor", "İŞLENİYOR",
                                             "0%");
    app.set_activity_progress(5, "SEO verileri senkronize ediliyor…", control);
    const TenantContext context = _tenant_context_for_app(app);
    // The window's lists: an incremental sync merges its changes into these.
    auto run = std::make_shared<SyncRun>();
    run->loaded = {{"seo_products", app.seo_products}, {"collections", app.collections}};
    run_worker([&app, client, store = std::move(store), row, control, context, run] {
        try {
            const TaskCancelScope cancel_scope([control] { control->checkpoint(); });
            auto result = std::make_shared<SeoSyncResult>(run_seo_sync(app, client, *store, row, control, *run));
            run->loaded.clear();
            post_to_window(app, [&app, row, control, context, result] {
                // Read for a store the window no longer shows: that store's
                // cache keeps it, the window installs nothing.
                if (!_tenant_context_is_current_for_app(app, context)) return report_cancel(app, row, control);
                install_result(app, row, control, std::move(*result));
            });
        } catch (const OperationCancelled&) {
            post_to_window(app, [&app, row, control] { report_cancel(app, row, control); });
        } catch (const std::exception& e) {
            post_to_window(app, [&app, row, control, error = std::string(e.what())] {
                report_failure(app, row, control, error);
            });
        }
    });
}

}  // namespace tessellor
