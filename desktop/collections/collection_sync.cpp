// The collections centre's synchronisation: the collections and the rule
// choices, on a worker behind the busy window.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/centre_sync.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/sync_labels.h"

#include <memory>

namespace tessellor {
namespace {

// Synchronises the shop's collections and rule choices and installs them in the window's state.
// load_collections opens a run and hands the worker a function: run_collection_sync does the
// reading and storing there, then a second closure passes its result to install_sync_result. Store
// writes therefore come first, and the lists in app change only in the closing step. The result is
// handed over by moving, so anything derived from its records has to be taken beforehand.
struct CollectionSyncResult {
    RecordList records;
    json::object rule_schema;
    json::object stats;
};

CollectionSyncResult run_collection_sync(ManagerApp& app, const CatalogSyncRun& run) {
    SyncResult synced = _sync_collections_local(read_channel(run.client), *run.store, catalog_sync_progress(app, run, 15, 65),
                                                catalog_sync_checkpoint(run));
    // Counted now because the records are moved out further down, while the row text and the sync
    // state both need the number.
    const auto count = synced.records.size();
    app.activity_update(run.row, std::nullopt,
                        ui_text("{n} koleksiyon hazır • kural seçenekleri okunuyor", {{"n", std::to_string(count)}}),
                        "85%");
    // A cancel noticed here ends the run before the rule query, so the sync state below is not
    // written.
    run.control->checkpoint();

    CollectionSyncResult result;
    result.rule_schema = rule_schema_from_conditions(run.client->query(RULE_CONDITIONS_QUERY));
    result.stats = synced.stats.to_json();
    // A copy, so the rule choices reach the sync state while result.stats keeps only the counters
    // for the summary text.
    json::object extra = result.stats;
    extra["rule_schema"] = result.rule_schema;
    run.store->set_sync_state("collections", static_cast<std::int64_t>(count), extra);
    result.records = std::move(synced.records);
    return result;
}

void install_sync_result(ManagerApp& app, const CatalogSyncRun& run, CollectionSyncResult& result) {
    CentreSyncEnd end;
    end.data_codes = {DATA_COLLECTIONS, DATA_CLEANER, DATA_SEO};
    end.summary = _sync_stats_text(result.stats, "koleksiyon");
    end.ready_status = ui_text("Hazır •") + " " + end.summary;
    end.audit_title = "Koleksiyon verisi";
    // Read before the install step below moves the records out.
    end.count = static_cast<std::int64_t>(result.records.size());
    end.stale_as_cancelled = true;
    // The step captures result by reference, so it has to run before this call returns.
    _end_centre_sync_for_app(app, run, end, [&app, &result] {
        install_catalog_list(app.collections, &app.collection_by_id, std::move(result.records));
        app.rule_schema = std::move(result.rule_schema);
    });
}

}  // namespace

void load_collections(ManagerApp& app) {
    const std::optional<CatalogSyncRun> run = _start_centre_sync_for_app(
        app, {"Koleksiyonlar Senkronize Ediliyor", "Shopify koleksiyonları kontrol ediliyor…",
              "Koleksiyonları senkronize et", "Shopify ile yalnız Koleksiyon Merkezi verileri karşılaştırılıyor",
              "Koleksiyonlar senkronize ediliyor…"});
    if (!run) return;
    run_catalog_sync_worker(app, *run, {"Koleksiyon senkronizasyonu başarısız", "Koleksiyonlar senkronize edilemedi"},
                            [&app, run = *run]() -> std::function<void()> {
                                // Shared ownership keeps the result alive between the two steps,
                                // and lets the const closure still hand over a mutable result to
                                // move from.
                                auto result = std::make_shared<CollectionSyncResult>(run_collection_sync(app, run));
                                return [&app, run, result] { install_sync_result(app, run, *result); };
                            });
}

}  // namespace tessellor
