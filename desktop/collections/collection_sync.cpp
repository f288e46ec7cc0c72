// The collections centre's synchronisation: the collections and the rule
// choices, on a worker behind the busy window.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/collections/collections_centre.h"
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

constexpr const char* FAILED_TITLE = "Koleksiyonlar senkronize edilemedi";

struct CollectionSyncResult {
    RecordList records;
    json::object rule_schema;
    json::object stats;
};

CollectionSyncResult run_collection_sync(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                         const LocalCatalogStore& store, const std::string& row,
                                         const BusyControlPtr& control) {
    const ShopifyRead read = [client](const std::string& document, const json::object& variables) {
        return client->query(document, variables);
    };
    const SyncProgress progress = [&app, row, control](std::int64_t done, std::int64_t total,
                                                       const std::string& message) {
        const int percent = sync_band_percent(15, 65, done, total);
        const std::string text = ui_text(message);
        app.activity_update(row, std::nullopt, text, std::to_string(percent) + "%");
        app.set_activity_progress(percent, text, control);
    };
    SyncResult synced = _sync_collections_local(read, store, progress, [control] { control->checkpoint(); });
    const auto count = synced.records.size();
    app.activity_update(row, std::nullopt,
                        ui_text("{n} koleksiyon hazır • kural seçenekleri okunuyor", {{"n", std::to_string(count)}}),
                        "85%");
    control->checkpoint();

    CollectionSyncResult result;
    result.rule_schema = rule_schema_from_conditions(client->query(RULE_CONDITIONS_QUERY));
    result.stats = synced.stats.to_json();
    json::object extra = result.stats;
    extra["rule_schema"] = result.rule_schema;
    store.set_sync_state("collections", static_cast<std::int64_t>(count), extra);
    result.records = std::move(synced.records);
    return result;
}

void install_sync_result(ManagerApp& app, const std::string& row, const BusyControlPtr& control,
                         CollectionSyncResult result) {
    const std::size_t count = result.records.size();
    install_catalog_list(app.collections, &app.collection_by_id, std::move(result.records));
    app.rule_schema = std::move(result.rule_schema);
    try {
        _catalog_data_changed_for_app(app, {DATA_COLLECTIONS, DATA_CLEANER, DATA_SEO});
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the failed page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    const std::string text = _sync_stats_text(result.stats, "koleksiyon");
    app.activity_update(row, "TAMAMLANDI", text, "100%");
    app.set_activity_progress(100, ui_text("Hazır •") + " " + text, control);
    _busy_progress_close_for_app(app, control);
    _record_audit(app, "Senkronizasyon", "Koleksiyon verisi", text, static_cast<std::int64_t>(count));
}

void report_failure(ManagerApp& app, const std::string& row, const BusyControlPtr& control, const std::string& error) {
    app.activity_update(row, "HATA", error, "—");
    app.set_activity_progress(0, "Koleksiyon senkronizasyonu başarısız", control);
    _busy_progress_close_for_app(app, control);
    showerror(&app, FAILED_TITLE, error);
}

}  // namespace

void load_collections(ManagerApp& app) {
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
    const BusyControlPtr control = _busy_progress_start_for_app(app, "Koleksiyonlar Senkronize Ediliyor",
                                                                "Shopify koleksiyonları kontrol ediliyor…", 5.0, true, true);
    const std::string row = app.activity_add("Koleksiyonları senkronize et",
                                             "Shopify ile yalnız Koleksiyon Merkezi verileri karşılaştırılıyor",
                                             "İŞLENİYOR", "0%");
    app.set_activity_progress(5, "Koleksiyonlar senkronize ediliyor…", control);
    const TenantContext context = _tenant_context_for_app(app);
    run_worker([&app, client, store = std::move(store), row, control, context] {
        try {
            auto result = std::make_shared<CollectionSyncResult>(run_collection_sync(app, client, *store, row, control));
            post_to_window(app, [&app, row, control, context, result] {
                if (!_tenant_context_is_current_for_app(app, context)) {
                    app.activity_update(row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "—");
                    _busy_progress_close_for_app(app, control);
                    return;
                }
                install_sync_result(app, row, control, std::move(*result));
            });
        } catch (const OperationCancelled& e) {
            app.activity_update(row, "İPTAL", e.what(), "—");
            _busy_progress_close_for_app(app, control);
        } catch (const std::exception& e) {
            post_to_window(app, [&app, row, control, error = std::string(e.what())] {
                report_failure(app, row, control, error);
            });
        }
    });
}

}  // namespace tessellor
