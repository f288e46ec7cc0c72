/*
 * Runs one synchronisation of the whole catalog from the settings page. The window's thread checks
 * that no run is active, obtains the client and the local store, and starts a worker that reads
 * the kinds one after another and indexes them. The worker posts its outcome back: finish installs
 * the lists if the window still belongs to the same store, while a cancelled or failed run only
 * updates the activity row and the busy display. Each of the three posted endings calls end_run,
 * which clears the running flag and enables the button again.
 */
#include "desktop/store/full_sync.h"

#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/sync_labels.h"
#include "desktop/store/tenant_guards.h"

#include <QPushButton>

#include <algorithm>
#include <memory>

namespace tessellor {

namespace {

constexpr const char* SYNC_TITLE = "Senkronizasyon";

// Everything a run hands to the window. The worker fills it completely, so the window's thread has
// only moves left to do. Each map indexes the list of the same kind and has to be installed
// together with it.
struct FullSyncResult {
    RecordList products;
    RecordList collections;
    RecordList cleaner_products;
    RecordList media;
    // The id maps, built on the worker too.
    RecordMap product_by_id;
    RecordMap collection_by_id;
    RecordMap cleaner_by_id;
    RecordMap media_by_id;
    json::object rule_schema;
};

// The button is missing while the settings page has not been built, so a null pointer is skipped.
void set_sync_button_enabled(ManagerApp& app, bool enabled) {
    if (app.settings_sync_now_btn) app.settings_sync_now_btn->setEnabled(enabled);
}

// Undoes what _settings_sync_all_for_app set at the start. It touches a widget, so it is called
// from tasks posted to the window and not from the worker.
void end_run(ManagerApp& app) {
    app._settings_sync_running = false;
    set_sync_button_enabled(app, true);
}

// The bulk page works on its own fetch; its status line only reports the
// catalog this run read.
void report_to_bulk_page(ManagerApp& app, const FullSyncResult& result) {
    if (!app.bulk_fr_count_var) return;
    app.bulk_fr_count_var->set(ui_text("Hazır • {products} ürün • {collections} koleksiyon • {images} görsel",
                                       {{"products", std::to_string(result.products.size())},
                                        {"collections", std::to_string(result.collections.size())},
                                        {"images", std::to_string(result.media.size())}}));
}

// Runs on the window's thread after a successful read. The result is taken by value because its
// lists are moved into the app, and started_for is the store context recorded before the worker
// started.
void finish(ManagerApp& app, const std::string& row, const BusyControlPtr& control, FullSyncResult result,
            const TenantContext& started_for) {
    if (!_tenant_context_is_current_for_app(app, started_for)) {
        // The store it ran for is no longer the window's: its records are
        // in that store's cache, and nothing is installed here.
        app.activity_update(row, "TAMAMLANDI", "Tüm katalog senkronizasyonu tamamlandı", "100%");
        _busy_progress_close_for_app(app, control);
        _refresh_sync_status_labels(app);
        return;
    }
    // Has to come before the installs below: it reads the sizes of the lists, which are empty or
    // unspecified once moved from.
    report_to_bulk_page(app, result);
    install_catalog_list(app.products, app.product_by_id, std::move(result.products), std::move(result.product_by_id));
    install_catalog_list(app.collections, app.collection_by_id, std::move(result.collections),
                         std::move(result.collection_by_id));
    install_catalog_list(app.media_items, app.media_by_id, std::move(result.media), std::move(result.media_by_id));
    install_catalog_list(app.cleaner_products, app.cleaner_by_id, std::move(result.cleaner_products),
                         std::move(result.cleaner_by_id));
    // Assigned without a check, because run_full_sync starts the result from the schema in use and
    // so always delivers one.
    app.rule_schema = std::move(result.rule_schema);
    // An exception while redrawing must not leave this function, or the busy display would stay
    // open and the row would never show completion.
    try {
        _catalog_data_changed_for_app(app, {DATA_COLLECTIONS, DATA_PRODUCTS, DATA_MEDIA, DATA_CLEANER, DATA_SEO});
        _refresh_nav_target_if_dirty_for_app(app, page_for_data_code(DATA_CLEANER), true);
    } catch (const std::exception& e) {
        app.log(e.what());  // the data are installed; the failed page redraws when next shown
    }
    _refresh_sync_status_labels(app);
    app.activity_update(row, "TAMAMLANDI", "Tüm katalog senkronizasyonu tamamlandı", "100%");
    app.set_activity_progress(100, "Senkronizasyon tamamlandı", control);
    // The busy display is closed before the message box appears, so the two are not on screen
    // together.
    _busy_progress_close_for_app(app, control);
    showinfo(&app, SYNC_TITLE, "Ürünler, koleksiyonlar, görseller ve Katalog Temizleyici verileri güncellendi.");
}

// The collections' sync state keeps the schema just read, as the collections
// page's own synchronisation does, so the cached catalog restores it.
void keep_rule_schema_with_collections(const LocalCatalogStore& store, const json::object& schema) {
    // The stored state is read first so that item_count and the other entries of extra are written
    // back as they were; rule_schema alone is replaced.
    const json::object state = store.sync_state("collections");
    json::object extra = json::get_object(state, "extra");
    extra["rule_schema"] = schema;
    store.set_sync_state("collections", json::get_int(state, "item_count"), extra);
}

// Runs on the worker: every kind in order, then hands the lists over.
FullSyncResult run_full_sync(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                             const LocalCatalogStore& store, const std::string& row, const BusyControlPtr& control,
                             const json::object& current_schema, SyncRun& run) {
    // The sync functions know no client, just this callable. It holds the client by shared
    // pointer, so the client lives as long as the callable does.
    const ShopifyRead read = [client](const std::string& document, const json::object& variables) {
        return client->query(document, variables);
    };
    const SyncCheckpoint checkpoint = [control] { control->checkpoint(); };
    // Makes the progress callback of one kind, which maps that kind's own done and total into its
    // share of the whole bar. With start 32 and span 25, a report of 50 out of 100 gives 32 + 1250
    // / 100 = 44 percent. The label is translated once here, the message at each report.
    const auto band = [&app, row, control](int start, int span, const char* label) -> SyncProgress {
        const std::string shown_label = ui_text(label);
        return [&app, row, control, start, span, shown_label](std::int64_t done, std::int64_t total,
                                                              const std::string& message) {
            const int percent = sync_band_percent(start, span, done, total);
            const std::string detail = shown_label + " • " + ui_text(message);
            app.activity_update(row, std::nullopt, detail, std::to_string(percent) + "%");
            app.set_activity_progress(percent, detail, control);
        };
    };

    FullSyncResult result;
    result.products = _sync_products_local(read, store, band(5, 25, "Ürünler"), checkpoint, &run).records;
    result.collections = _sync_collections_local(read, store, band(32, 25, "Koleksiyonlar"), checkpoint, &run).records;
    // Stands outside the try below, whose catch-all would otherwise swallow a cancellation raised
    // here.
    control->checkpoint();
    // The fallback for a failed query: finish installs this field in any case, so it must hold the
    // schema in use before the query is tried.
    result.rule_schema = current_schema;
    try {
        result.rule_schema = rule_schema_from_conditions(client->query(RULE_CONDITIONS_QUERY));
        keep_rule_schema_with_collections(store, result.rule_schema);
    } catch (...) {
        // The schema in use stays; the run goes on.
    }
    result.cleaner_products =
        _sync_cleaner_products_local(read, store, band(58, 18, "Katalog Temizleyici"), checkpoint, &run).records;
    // The image sync returns items rather than records, so share_records turns them into the list
    // form the other kinds already have.
    result.media = share_records(_sync_media_local(read, store, band(60, 30, "Görseller"), checkpoint, &run).items);
    // The indexes are built last, from the finished lists, and on the worker so that a large
    // catalog does not hold up the window.
    result.product_by_id = index_records_by_id(result.products);
    result.collection_by_id = index_records_by_id(result.collections);
    result.cleaner_by_id = index_records_by_id(result.cleaner_products);
    result.media_by_id = index_records_by_id(result.media);
    return result;
}

}  // namespace

// The product is formed in 64 bits and before the division, since done / total alone would be 0
// until the end. For start 5, span 25, done 7 and total 40 it is 5 + 175 / 40 = 9. A negative done
// counts as 0. The result is not capped, so done has to stay within total for the percent to stay
// inside its band.
int sync_band_percent(int start, int span, std::int64_t done, std::int64_t total) {
    const std::int64_t divisor = std::max<std::int64_t>(total, 1);
    return start + static_cast<int>((static_cast<std::int64_t>(span) * std::max<std::int64_t>(done, 0)) / divisor);
}

// Entries that are not objects or have no ruleType are left out. If a ruleType occurs twice, the
// later entry replaces the earlier one.
json::object rule_schema_from_conditions(const json::object& data) {
    json::object schema;
    for (const auto& entry : json::get_array(data, "collectionRulesConditions")) {
        if (!entry.is_object()) continue;
        const auto& condition = entry.get_object();
        const std::string rule_type = json::get_string(condition, "ruleType");
        if (rule_type.empty()) continue;
        json::object kept;
        kept["ruleType"] = rule_type;
        const auto* relations = json::find(condition, "allowedRelations");
        // A missing or wrongly typed list becomes an empty array, so readers of the schema find an
        // array here in each case.
        kept["allowedRelations"] = relations && relations->is_array() ? *relations : json::value(json::array{});
        kept["defaultRelation"] = json::get_string(condition, "defaultRelation");
        schema[rule_type] = std::move(kept);
    }
    return schema;
}

// Called on the window's thread. The running flag is set only after the client and the store are
// at hand, so the early returns above that point have nothing to undo.
void _settings_sync_all_for_app(ManagerApp& app) {
    if (app._settings_sync_running) return;
    std::shared_ptr<SecureBackendShopifyClient> client;
    try {
        client = app.ensure_client();
    } catch (const std::exception& e) {
        showerror_for_failure(&app, SYNC_TITLE, e.what());
        return;
    }
    std::shared_ptr<LocalCatalogStore> store;
    try {
        store = _local_store_for_app(app);
    } catch (const std::exception& e) {
        showerror_for_failure(&app, SYNC_TITLE, e.what());
        return;
    }
    // The store can be absent without an exception, so null needs its own message.
    if (!store) {
        showerror(&app, SYNC_TITLE, "Yerel katalog veritabanı açılamadı.");
        return;
    }

    app._settings_sync_running = true;
    const BusyControlPtr control = _busy_progress_start_for_app(
        app, "Katalog Senkronize Ediliyor", "Ürünler, koleksiyonlar ve görseller sırayla güncelleniyor…", 3.0, true,
        true);
    set_sync_button_enabled(app, false);
    const std::string row = app.activity_add("Tüm kataloğu senkronize et",
                                             "Ürünler, koleksiyonlar ve görseller sırayla güncelleniyor", "İŞLENİYOR",
                                             "0%");
    // Recorded before the worker starts. finish compares it with the window's context then, to
    // notice that the store was changed during the run.
    const TenantContext started_for = _tenant_context_for_app(app);
    // The window's lists: the kinds merge their changes into these.
    auto run = std::make_shared<SyncRun>();
    run->loaded = {{"products", app.products}, {"collections", app.collections}, {"cleaner_products", app.cleaner_products}};
    // The worker gets copies of the schema and the context and shared ownership of client, store
    // and run, so later changes in the window do not reach it. The app itself is held by
    // reference.
    run_worker([&app, client, store = std::move(store), row, control, schema = app.rule_schema, started_for, run] {
        try {
            // Lives until the end of the try block and so covers the whole of run_full_sync with
            // the same cancel check.
            const TaskCancelScope cancel_scope([control] { control->checkpoint(); });
            auto result =
                std::make_shared<FullSyncResult>(run_full_sync(app, client, *store, row, control, schema, *run));
            // The lists kept for merging have served their purpose once the result exists, so they
            // are released before the window installs the new ones.
            run->loaded.clear();
            post_to_window(app, [&app, row, control, result, started_for] {
                // The destructor calls end_run even if finish throws; otherwise the flag would
                // stay set and no further run could start.
                struct EndRun {
                    ManagerApp& app;
                    ~EndRun() { end_run(app); }
                } end{app};
                finish(app, row, control, std::move(*result), started_for);
            });
        } catch (const OperationCancelled&) {
            // Cancelling is the user's own choice, so it gets a row status but no error box.
            post_to_window(app, [&app, row, control] {
                app.activity_update(row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "");
                app.set_activity_progress(0, "sync.status_cancelled", control);
                _busy_progress_close_for_app(app, control);
                end_run(app);
            });
        } catch (const std::exception& e) {
            // The text is copied because the exception is gone by the time the posted task runs.
            post_to_window(app, [&app, row, control, error = std::string(e.what())] {
                app.activity_update(row, "HATA", error, "");
                app.set_activity_progress(0, "sync.status_failed", control);
                _busy_progress_close_for_app(app, control);
                // Comes before the error box, so the button is already usable again while the
                // message is shown.
                end_run(app);
                showerror_for_failure(&app, SYNC_TITLE, error);  // the row keeps the technical text
            });
        }
    });
}

}  // namespace tessellor
