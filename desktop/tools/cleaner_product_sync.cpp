// The product centre's sync as the cleaner runs it before it opens, exports
// or loads products: the product records brought up to date in the tenant's
// cache, installed whole, then the step that needed them.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_sync_run.h"
#include "desktop/store/sync_labels.h"
#include "desktop/tools/cleaner_commands.h"

#include <memory>

namespace tessellor {
namespace {

struct ProductSyncResult {
    RecordList products;
    RecordMap index;
    std::string stats;
};

ProductSyncResult read_products(ManagerApp& app, const CatalogSyncRun& run, SyncRun& sync_run) {
    SyncResult read = _sync_products_local(read_channel(run.client), *run.store, catalog_sync_progress(app, run, 10, 80),
                                           catalog_sync_checkpoint(run), &sync_run);
    // A cancel while the last read was answered: the cache has the products,
    // but nothing runs after the sync.
    run.control->checkpoint();
    ProductSyncResult result;
    result.stats = _sync_stats_text(read.stats.to_json(), ui_text("cleaner.products_noun"));
    result.index = index_records_by_id(read.records);
    result.products = std::move(read.records);
    return result;
}

void install_products(ManagerApp& app, const CatalogSyncRun& run, ProductSyncResult& result,
                      const std::function<void()>& callback) {
    app.activity_update(run.row, "TAMAMLANDI", result.stats, "100%");
    if (!_tenant_context_is_current_for_app(app, run.started_for)) {
        // Read for a store the window no longer shows: its cache keeps them;
        // the step that needed them is not for this store.
        _busy_progress_close_for_app(app, run.control);
        return;
    }
    install_catalog_list(app.products, app.product_by_id, std::move(result.products), std::move(result.index));
    // The editor's details were read for the records just replaced.
    app.product_editor_cache.clear();
    app.set_activity_progress(100, "cleaner.excel.ready", run.control);
    refresh_product_list(app);
    _refresh_sync_status_labels(app);
    _busy_progress_close_for_app(app, run.control);
    if (callback) callback();
}

}  // namespace

void _cleaner_sync_product_center_for_shared_tools(ManagerApp& app, std::function<void()> callback) {
    std::optional<CatalogSyncRun> run = catalog_sync_run_start(app, "cleaner.local_store_error");
    if (!run) return;
    run->control = _busy_progress_start_for_app(app, "Ürünler Senkronize Ediliyor", "cleaner.excel.syncing", 5.0, true,
                                                 true);
    run->row = app.activity_add("cleaner.excel.sync_title", "cleaner.excel.sync_detail", "İŞLENİYOR", "0%");
    app.set_activity_progress(5, "cleaner.excel.syncing", run->control);
    // The window's list: an incremental read merges its changes into it.
    auto sync_run = std::make_shared<SyncRun>();
    sync_run->loaded = {{"products", app.products}};
    run_catalog_sync_worker(app, *run, {"cleaner.excel.failed", "cleaner.excel.failed", true},
                            [&app, run = *run, sync_run, callback = std::move(callback)]() -> std::function<void()> {
                                auto result = std::make_shared<ProductSyncResult>(read_products(app, run, *sync_run));
                                sync_run->loaded.clear();
                                return [&app, run, result, callback] { install_products(app, run, *result, callback); };
                            });
}

}  // namespace tessellor
