#include "desktop/products/product_sync.h"

#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/centre_sync.h"
#include "desktop/store/sync_labels.h"

#include <memory>

namespace tessellor {

namespace {

void finish(ManagerApp& app, const CatalogSyncRun& run, SyncResult& result) {
    CentreSyncEnd end;
    end.data_codes = {DATA_PRODUCTS, DATA_CLEANER, DATA_SEO};
    end.summary = _sync_stats_text(result.stats.to_json(), "ürün");
    end.ready_status = "Hazır • " + end.summary;
    end.audit_title = "Ürün verisi";
    end.count = static_cast<std::int64_t>(result.records.size());
    // A run for another store: what it read went to the cache of the store
    // it began with.
    _end_centre_sync_for_app(app, run, end, [&app, &result] {
        install_catalog_list(app.products, &app.product_by_id, std::move(result.records));
        app.product_editor_cache.clear();
        // The editor stages against the shown product's detail: it is read
        // again, so a sync that ends after that product's own read leaves it one.
        if (!app.product_editor_pid.empty() && app.product_editor_pid == _selected_product_id_for_app(app)) {
            _ensure_product_editor_detail_async_for_app(app, true);
        }
    });
}

}  // namespace

void load_products(ManagerApp& app) {
    const std::optional<CatalogSyncRun> run = _start_centre_sync_for_app(
        app, {"Ürünler Senkronize Ediliyor", "Shopify ürünleri kontrol ediliyor…", "Ürünleri senkronize et",
              "Shopify ile yalnız Ürün Merkezi verileri karşılaştırılıyor", "Ürünler senkronize ediliyor…"});
    if (!run) return;
    // The window's list: an incremental read merges its changes into it.
    auto sync_run = std::make_shared<SyncRun>();
    sync_run->loaded = {{"products", app.products}};
    run_catalog_sync_worker(app, *run, {"Ürün senkronizasyonu başarısız", "Ürünler senkronize edilemedi"},
                            [&app, run = *run, sync_run]() -> std::function<void()> {
                                auto result = std::make_shared<SyncResult>(
                                    _sync_products_local(read_channel(run.client), *run.store,
                                                         catalog_sync_progress(app, run, 20, 70),
                                                         catalog_sync_checkpoint(run), sync_run.get()));
                                sync_run->loaded.clear();
                                return [&app, run, result] { finish(app, run, *result); };
                            });
}

}  // namespace tessellor
