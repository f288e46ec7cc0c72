// The Media Center's synchronisation: every image is read again behind the
// busy window; the new list is installed only while the store it was read
// for is still the connected one.
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/media/media_centre.h"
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

struct ReadImages {
    RecordList images;
    RecordMap by_id;
    MediaSyncSummary summary;
};

std::string summary_text(const MediaSyncSummary& summary) {
    return ui_text("runtime.media_sync_summary",
                   {{"images", std::to_string(summary.total)}, {"products", std::to_string(summary.products)}});
}

void finish(ManagerApp& app, const Run& run, ReadImages read) {
    const std::string summary = summary_text(read.summary);
    if (!_tenant_context_is_current_for_app(app, run.started_for)) {
        // What it read went to the cache of the store it began with; this
        // window now shows another store.
        app.activity_update(run.row, "TAMAMLANDI", summary, "100%");
        _busy_progress_close_for_app(app, run.control);
        return;
    }
    const auto count = static_cast<std::int64_t>(read.images.size());
    install_catalog_list(app.media_items, app.media_by_id, std::move(read.images), std::move(read.by_id));
    try {
        _catalog_data_changed_for_app(app, {DATA_MEDIA, DATA_CLEANER, DATA_SEO});
    } catch (const std::exception& e) {
        app.log(e.what());  // the images are installed; the page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    app.activity_update(run.row, "TAMAMLANDI", summary, "100%");
    app.set_activity_progress(100, "Hazır • " + summary, run.control);
    _busy_progress_close_for_app(app, run.control);
    _record_audit(app, "Senkronizasyon", "Görsel verisi", summary, count);
}

void cancelled(ManagerApp& app, const Run& run) {
    app.activity_update(run.row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "—");
    _busy_progress_close_for_app(app, run.control);
}

void failed(ManagerApp& app, const Run& run, const std::string& error) {
    app.activity_update(run.row, "HATA", error, "—");
    app.set_activity_progress(0, "Görsel senkronizasyonu başarısız", run.control);
    _busy_progress_close_for_app(app, run.control);
    showerror(&app, "Görseller senkronize edilemedi", error);
}

}  // namespace

void load_media(ManagerApp& app) {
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
    run.control = _busy_progress_start_for_app(app, "Görseller Senkronize Ediliyor",
                                               "Shopify görselleri kontrol ediliyor…", 5.0, true, true);
    run.row = app.activity_add("Görselleri senkronize et", "Shopify ile yalnız Görseller Merkezi verileri okunuyor",
                               "İŞLENİYOR", "0%");
    app.set_activity_progress(5, "Görseller senkronize ediliyor…", run.control);
    run.started_for = _tenant_context_for_app(app, client.get());
    run_worker([&app, client, store = std::move(store), run] {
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
            MediaSyncResult result =
                _sync_media_local(read, *store, progress, [control = run.control] { control->checkpoint(); });
            auto read_images = std::make_shared<ReadImages>();
            read_images->summary = result.summary;
            read_images->images = share_records(std::move(result.items));
            read_images->by_id = index_records_by_id(read_images->images);
            post_to_window(app, [&app, run, read_images] { finish(app, run, std::move(*read_images)); });
        } catch (const OperationCancelled&) {
            post_to_window(app, [&app, run] { cancelled(app, run); });
        } catch (const std::exception& e) {
            post_to_window(app, [&app, run, error = std::string(e.what())] { failed(app, run, error); });
        }
    });
}

}  // namespace tessellor
