/*
 * Brings a shop's locally stored catalogue into the window and empties it again on request. A load
 * reads the store on a worker into a CatalogCacheSnapshot and posts that back to the window, where
 * it replaces the lists and id maps before the views are redrawn. Loading and clearing share
 * _cache_load_generation: both raise it, and a posted snapshot is dropped when the number has
 * moved on or the tenant context has changed. install_catalog_list hands what it replaces to a
 * background thread for freeing.
 */
#include "desktop/store/catalog_cache.h"

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/background_release.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog_view/seo_attention.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/dashboard.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/sync_labels.h"
#include "desktop/store/tenant_guards.h"
#include "desktop/tools/cleaner_centre.h"

#include <future>
#include <memory>
#include <tuple>
#include <utility>

namespace tessellor {

namespace {

// The pages whose lists redraw at once after a snapshot when visible.
bool is_catalog_page(int page) { return page == 1 || page == 2 || page == 3 || page == 6 || page == 7; }

// Keeps one failing view from stopping the steps after it. Standard exceptions are logged;
// anything else is swallowed without a note.
void redraw_ignoring_failure(ManagerApp& app, const std::function<void()>& redraw) {
    try {
        redraw();
    } catch (const std::exception& e) {
        app.log(e.what());
    } catch (...) {
    }
}

}  // namespace

void install_catalog_list(RecordList& list, RecordMap* by_id, RecordList records) {
    // A null map means that the caller keeps no index for this list, so only the list is swapped.
    if (!by_id) {
        release_in_background([old = std::exchange(list, std::move(records))] {});
        return;
    }
    // The index has to be built before records is moved into the next call; afterwards the list
    // would be empty and so would the map.
    RecordMap index = index_records_by_id(records);
    install_catalog_list(list, *by_id, std::move(records), std::move(index));
}

// index must have been built from records, as nothing here checks that they match. The exchanges
// run in the lambda's captures, on the calling thread, so the new list and map are in place when
// this returns; only the destruction of the old ones is deferred.
void install_catalog_list(RecordList& list, RecordMap& by_id, RecordList records, RecordMap index) {
    // The lists replaced are dropped on the freeing thread: a large map or
    // list takes long enough to free to stall the window.
    release_in_background(
        [old_list = std::exchange(list, std::move(records)), old_map = std::exchange(by_id, std::move(index))] {});
}

// The tasks hold store by reference. That is sound because a future from std::async waits in its
// destructor: if one get() throws, the other reads still finish before this function is left.
CatalogCacheSnapshot read_catalog_cache_snapshot(const LocalCatalogStore& store) {
    // Every store operation opens its own connection, so the kinds are read
    // side by side; each read turns its rows into shared records and their map.
    const auto read_kind = [&store](const char* kind) {
        return std::async(std::launch::async, [&store, kind] {
            RecordList list = store.load_shared(kind);
            RecordMap by_id = index_records_by_id(list);
            return std::make_pair(std::move(list), std::move(by_id));
        });
    };
    auto products = read_kind("products");
    auto collections = read_kind("collections");
    auto media = read_kind("media");
    auto seo_products = read_kind("seo_products");
    auto cleaner_products = read_kind("cleaner_products");

    CatalogCacheSnapshot snapshot;
    std::tie(snapshot.products, snapshot.product_by_id) = products.get();
    std::tie(snapshot.collections, snapshot.collection_by_id) = collections.get();
    std::tie(snapshot.media, snapshot.media_by_id) = media.get();
    // The attention count starts while the other kinds are still read.
    std::future<std::optional<std::int64_t>> attention;
    // With all three lists empty no count is started, and dashboard_seo_count keeps its initial
    // value. Otherwise the task reads these lists by reference, so they must not change until it
    // ends; the assignments below touch other members. attention is declared after snapshot, so on
    // an exception it is destroyed first and waits for the task.
    if (!snapshot.products.empty() || !snapshot.collections.empty() || !snapshot.media.empty()) {
        attention = std::async(std::launch::async, [&snapshot] {
            return seo_attention_count(snapshot.products, snapshot.collections, snapshot.media);
        });
    }
    // Only the list is kept for this kind; the map built with it is dropped.
    snapshot.seo_products = seo_products.get().first;
    std::tie(snapshot.cleaner_products, snapshot.cleaner_by_id) = cleaner_products.get();
    snapshot.collection_state = store.sync_state("collections");
    // valid() is false when no count was started, and get() may not be called then. The wait also
    // has to come before the return, while snapshot is still in place for the task.
    if (attention.valid()) snapshot.dashboard_seo_count = attention.get();
    return snapshot;
}

// Reads on the calling thread and blocks until all kinds are in; _load_local_catalog_cache_for_app
// is the variant that leaves the window free.
std::optional<CatalogCacheSnapshot> _read_local_catalog_cache_snapshot_for_app(ManagerApp& app) {
    auto store = _local_store_for_app(app);
    if (!store) return std::nullopt;
    return read_catalog_cache_snapshot(*store);
}

void _load_local_catalog_cache_for_app(ManagerApp& app) {
    std::shared_ptr<LocalCatalogStore> store;
    try {
        store = _local_store_for_app(app);
    } catch (const std::exception& e) {
        app.log(ui_text("Yerel katalog verisi açılamadı: ") + e.what());
        return;
    }
    if (!store) return;
    // Each load takes a new number. If one load gets 5 and a second gets 6 before the first has
    // finished, the first one's snapshot arrives with 5, no longer matches and is dropped,
    // whichever finishes last.
    const std::int64_t generation = ++app._cache_load_generation;
    const TenantContext context = _tenant_context_for_app(app);
    // The worker takes over the shared pointer, so the store stays alive for the whole read even
    // if the window moves to another one meanwhile.
    run_worker([&app, store = std::move(store), generation, context] {
        std::shared_ptr<CatalogCacheSnapshot> snapshot;
        try {
            snapshot = std::make_shared<CatalogCacheSnapshot>(read_catalog_cache_snapshot(*store));
        } catch (const std::exception& e) {
            const std::string note = ui_text("Yerel katalog verisi açılamadı: ") + e.what();
            post_to_window(app, [&app, note] { app.log(note); });
            return;
        }
        post_to_window(app, [&app, snapshot, generation, context] {
            // Tested in the posted step, right before applying, because a newer load, a clear or a
            // change of shop can still happen after the worker has finished reading.
            if (generation != app._cache_load_generation) return;
            if (!_tenant_context_is_current_for_app(app, context)) return;
            _apply_local_catalog_cache_snapshot_for_app(app, std::move(*snapshot));
        });
    });
}

void _apply_local_catalog_cache_snapshot_for_app(ManagerApp& app, std::optional<CatalogCacheSnapshot> snapshot) {
    if (!snapshot) return;
    // Each list goes in together with its own map, so an id looked up right afterwards leads to a
    // record of the new list.
    install_catalog_list(app.products, app.product_by_id, std::move(snapshot->products),
                         std::move(snapshot->product_by_id));
    install_catalog_list(app.collections, app.collection_by_id, std::move(snapshot->collections),
                         std::move(snapshot->collection_by_id));
    install_catalog_list(app.media_items, app.media_by_id, std::move(snapshot->media), std::move(snapshot->media_by_id));
    app.seo_products = std::move(snapshot->seo_products);
    install_catalog_list(app.cleaner_products, app.cleaner_by_id, std::move(snapshot->cleaner_products),
                         std::move(snapshot->cleaner_by_id));
    app._dashboard_seo_count_cache = snapshot->dashboard_seo_count;

    const auto& extra = json::get_object(snapshot->collection_state, "extra");
    const auto* schema = json::find(extra, "rule_schema");
    // A missing or falsy schema resets the window's to an empty object, and an object replaces it.
    // A truthy value of another type matches neither branch and leaves the present schema alone.
    if (!schema || !json::truthy(*schema)) app.rule_schema = json::object{};
    else if (schema->is_object()) app.rule_schema = schema->get_object();

    if (!app.products.empty() || !app.collections.empty() || !app.media_items.empty()) {
        app.log(ui_text("catalog_cache.local_data_ready", {{"products", std::to_string(app.products.size())},
                                                            {"collections", std::to_string(app.collections.size())},
                                                            {"media", std::to_string(app.media_items.size())}}));
    }
    // Marking comes before the redraw below, which goes by the dirty state. Only the visible
    // catalogue page is redrawn here; the others are left marked.
    _mark_catalog_views_dirty_for_app(app);
    redraw_ignoring_failure(app, [&app] { refresh_dashboard(app); });
    if (is_catalog_page(app._active_nav_target)) {
        redraw_ignoring_failure(app, [&app] { _refresh_nav_target_if_dirty_for_app(app, app._active_nav_target); });
    }
    _refresh_sync_status_labels(app);
}

// Empties the local store and the window's copies of it after a confirmation. Without a store, or
// when the question is declined, nothing is changed.
void _clear_local_catalog_cache_for_app(ManagerApp& app) {
    std::shared_ptr<LocalCatalogStore> store;
    try {
        store = _local_store_for_app(app);
    } catch (const std::exception& e) {
        showerror(&app, "Yerel Veri", e.what());
        return;
    }
    if (!store) {
        showinfo(&app, "Yerel Veri", "connection.sign_in_first");
        return;
    }
    if (!askyesno(&app, "Yerel Veriyi Temizle",
                  "Bu mağazanın yalnız bu bilgisayardaki Tessellor önbelleği silinsin mi?\n\nShopify'daki hiçbir veri "
                  "değişmez.")) {
        return;
    }
    // A snapshot read before this point is never shown after it.
    ++app._cache_load_generation;
    ++app.catalog_data_version;
    try {
        // The store goes first: if clearing it throws, the lists in the window stay as they were
        // and the error is shown. The generation has been raised by then, so a load in flight is
        // dropped even so.
        store->clear_shop();
        for (auto* list : {&app.products, &app.collections, &app.media_items, &app.seo_products, &app.cleaner_products}) {
            list->clear();
        }
        for (auto* map : {&app.product_by_id, &app.collection_by_id, &app.media_by_id, &app.cleaner_by_id}) map->clear();
        _clear_cleaner_findings_for_app(app);
        // The same pages as in is_catalog_page, but all of them and with the last argument set to
        // true, since none may go on showing removed records.
        for (const int page : {1, 2, 3, 6, 7}) _refresh_nav_target_if_dirty_for_app(app, page, true);
        refresh_dashboard(app);
        _refresh_sync_status_labels(app);
        app.reset_status_line();  // no count of records that are gone stays in the footer
        showinfo(&app, "Yerel Veri",
                 "Yerel katalog önbelleği temizlendi. Sonraki senkronizasyon ilk senkronizasyon olarak çalışacak.");
    } catch (const std::exception& e) {
        showerror(&app, "Yerel Veri", e.what());
    }
}

}  // namespace tessellor
