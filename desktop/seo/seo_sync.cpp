// The SEO centre's data sync: the SEO products, then the collections, on a
// worker behind the busy window; the window installs both lists whole.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "desktop/seo/seo_center.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/centre_sync.h"
#include "desktop/store/sync_labels.h"

#include <memory>

namespace tessellor {

namespace {

struct SeoSyncResult {
    RecordList products;
    RecordList collections;
    std::string summary;
};

SeoSyncResult run_seo_sync(ManagerApp& app, const CatalogSyncRun& run, SyncRun& sync_run) {
    const ShopifyRead read = read_channel(run.client);
    const SyncCheckpoint checkpoint = catalog_sync_checkpoint(run);
    // Both stages report through this one callback, each from 10 % to 75 %.
    const SyncProgress progress = catalog_sync_progress(app, run, 10, 65);
    SyncResult products = _sync_seo_products_local(read, *run.store, progress, false, checkpoint, &sync_run);
    SyncResult collections = _sync_collections_local(read, *run.store, progress, false, checkpoint, &sync_run);
    SeoSyncResult result;
    result.summary = _sync_stats_text(products.stats.to_json(), "ürün") + " • " +
                     _sync_stats_text(collections.stats.to_json(), "koleksiyon");
    result.products = std::move(products.records);
    result.collections = std::move(collections.records);
    return result;
}

void install_result(ManagerApp& app, const CatalogSyncRun& run, SeoSyncResult& result) {
    CentreSyncEnd end;
    end.data_codes = {DATA_COLLECTIONS, DATA_SEO};
    end.summary = result.summary;
    end.ready_status = "SEO verileri hazır";
    end.audit_title = "SEO verisi";
    end.count = static_cast<std::int64_t>(result.products.size() + result.collections.size());
    // Read for a store the window no longer shows: that store's cache keeps
    // it, the window installs nothing.
    end.stale_as_cancelled = true;
    _end_centre_sync_for_app(app, run, end, [&app, &result] {
        install_catalog_list(app.seo_products, nullptr, std::move(result.products));
        install_catalog_list(app.collections, &app.collection_by_id, std::move(result.collections));
    });
}

}  // namespace

void _load_seo_data_for_app(ManagerApp& app) {
    const std::optional<CatalogSyncRun> run = _start_centre_sync_for_app(
        app, {"SEO Senkronize Ediliyor", "Ürün ve koleksiyon SEO verileri okunuyor…", "SEO verisini senkronize et",
              "SEO Merkezi için gerekli ürün ve koleksiyon verileri okunuyor", "SEO verileri senkronize ediliyor…"});
    if (!run) return;
    // The window's lists: an incremental sync merges its changes into these.
    auto sync_run = std::make_shared<SyncRun>();
    sync_run->loaded = {{"seo_products", app.seo_products}, {"collections", app.collections}};
    run_catalog_sync_worker(app, *run, {"SEO senkronizasyonu başarısız", "SEO verileri senkronize edilemedi", true},
                            [&app, run = *run, sync_run]() -> std::function<void()> {
                                auto result = std::make_shared<SeoSyncResult>(run_seo_sync(app, run, *sync_run));
                                sync_run->loaded.clear();
                                return [&app, run, result] { install_result(app, run, *result); };
                            });
}

}  // namespace tessellor
