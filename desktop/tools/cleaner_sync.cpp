// The cleaner's own data sync: its products with complete variant lists,
// then the store's collections, both brought up to date in the tenant's
// cache on one worker and installed on the window together.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/cleaner/cleaner_routes.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_sync_run.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/sync_labels.h"
#include "desktop/tools/cleaner_commands.h"

#include <memory>

namespace tessellor {
namespace {

struct CleanerSyncResult {
    RecordList products;
    RecordMap product_index;
    RecordList collections;
    RecordMap collection_index;
    std::string summary;
};

// One phase's reports: base + span * done / total percent, the phase's
// label before the sync's message.
SyncProgress phase_reporter(ManagerApp& app, const CatalogSyncRun& run, int base, int span, const char* label_key) {
    return [&app, row = run.row, control = run.control, base, span, label = ui_text(label_key)](
               std::int64_t done, std::int64_t total, const std::string& message) {
        const int percent = sync_band_percent(base, span, done, total);
        const std::string text = cleaner_phase_text(label, ui_text(message));
        app.activity_update(row, std::nullopt, text, std::to_string(percent) + "%");
        app.set_activity_progress(percent, text, control);
    };
}

CleanerSyncResult read_cleaner_data(ManagerApp& app, const CatalogSyncRun& run, SyncRun& sync_run) {
    const ShopifyRead read = read_channel(run.client);
    const SyncCheckpoint checkpoint = catalog_sync_checkpoint(run);
    CleanerSyncResult result;
    result.products = _sync_cleaner_products_local(read, *run.store, phase_reporter(app, run, 8, 52, "cleaner.phase.products"),
                                                   checkpoint, &sync_run)
                          .records;
    result.collections = _sync_collections_local(read, *run.store,
                                                 phase_reporter(app, run, 60, 35, "cleaner.phase.collections"),
                                                 checkpoint, &sync_run)
                             .records;
    // A cancel while the last read was answered: both phases are in the
    // cache, but the window keeps what it shows.
    run.control->checkpoint();
    result.product_index = index_records_by_id(result.products);
    result.collection_index = index_records_by_id(result.collections);
    result.summary = ui_text("cleaner.sync.summary.no_images", {{"products", std::to_string(result.products.size())},
                                                                 {"collections", std::to_string(result.collections.size())}});
    return result;
}

void install_cleaner_data(ManagerApp& app, const CatalogSyncRun& run, CleanerSyncResult& result) {
    if (!_tenant_context_is_current_for_app(app, run.started_for)) {
        // Read for a store the window no longer shows: that store's cache
        // keeps it; nothing is installed and no line goes to this store's log.
        app.activity_update(run.row, "TAMAMLANDI", result.summary, "100%");
        _busy_progress_close_for_app(app, run.control);
        return;
    }
    const auto count = static_cast<std::int64_t>(result.products.size() + result.collections.size());
    install_catalog_list(app.cleaner_products, app.cleaner_by_id, std::move(result.products),
                         std::move(result.product_index));
    install_catalog_list(app.collections, app.collection_by_id, std::move(result.collections),
                         std::move(result.collection_index));
    try {
        _catalog_data_changed_for_app(app, {DATA_COLLECTIONS, DATA_PRODUCTS, DATA_CLEANER, DATA_SEO});
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the failed page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    app.activity_update(run.row, "TAMAMLANDI", result.summary, "100%");
    app.set_activity_progress(100, "cleaner.ready", run.control);
    _busy_progress_close_for_app(app, run.control);
    // The log keeps the Turkish title; the history shows it in the interface language.
    _record_audit(app, "Cleaner", source_ui_text("cleaner.audit.sync"), result.summary, count);
}

}  // namespace

void _load_cleaner_for_app(ManagerApp& app) {
    std::optional<CatalogSyncRun> run = catalog_sync_run_start(app, "cleaner.local_store_error");
    if (!run) return;
    run->control = _busy_progress_start_for_app(app, "Katalog Taranıyor",
                                                 "Ürünler ve koleksiyonlar güvenli biçimde kontrol ediliyor…", 3.0, true,
                                                 true);
    run->row = app.activity_add("cleaner.activity.sync", "cleaner.activity.sync_detail", "İŞLENİYOR", "0%");
    app.set_activity_progress(5, "cleaner.syncing", run->control);
    // The window's lists: an incremental sync merges its changes into these.
    auto sync_run = std::make_shared<SyncRun>();
    sync_run->loaded = {{"cleaner_products", app.cleaner_products}, {"collections", app.collections}};
    run_catalog_sync_worker(app, *run, {"cleaner.sync_failed", "cleaner.sync_failed", true},
                            [&app, run = *run, sync_run]() -> std::function<void()> {
                                auto result = std::make_shared<CleanerSyncResult>(read_cleaner_data(app, run, *sync_run));
                                sync_run->loaded.clear();
                                return [&app, run, result] { install_cleaner_data(app, run, *result); };
                            });
}

}  // namespace tessellor
