/*
 * Shows when each kind of catalog data was last synchronised and words the result of a sync. One
 * refresh reads the recorded states from the local store and writes them to the page labels and
 * the settings boxes. Failures to open or read the store end as empty states, so a refresh still
 * updates the remaining texts.
 */
#include "desktop/store/sync_labels.h"

#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog_view/sync_time.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/tenant_guards.h"

#include <initializer_list>
#include <optional>

namespace tessellor {

namespace {

using StateReader = std::function<json::object(std::string_view kind)>;

std::string last_synced_at(const json::object& state) { return json::get_string(state, "last_synced_at"); }

// The newest state (by last_synced_at, compared as text) among the kinds
// that have one; an empty record when none has.
json::object newest_state(const StateReader& read, std::initializer_list<std::string_view> kinds) {
    json::object newest;
    for (const auto kind : kinds) {
        json::object state = read(kind);
        if (state.empty()) continue;
        // Text comparison gives time order only for values of one fixed format: "11:00" sorts
        // after "09:00", but "9:00" would sort after both. On a tie the kind listed first stays.
        if (newest.empty() || last_synced_at(state) > last_synced_at(newest)) newest = std::move(state);
    }
    return newest;
}

// A label that has not been created is skipped.
void set_label(const std::unique_ptr<TextVar>& label, const json::object& state) {
    if (label) label->set(ui_text("sync.last", {{"time", _format_sync_time(last_synced_at(state))}}));
}

// The settings page's status boxes show the time alone, "—" before the first sync.
void set_status_box(TextVar& box, const json::object& state) {
    const std::string time = last_synced_at(state);
    box.set(time.empty() ? std::string("—") : _format_sync_time(time));
}

}  // namespace

void _refresh_sync_status_labels(ManagerApp& app) {
    // Stays null when opening the store throws, and the reader below then answers with empty
    // states.
    std::shared_ptr<LocalCatalogStore> store;
    try {
        store = _local_store_for_app(app);
    } catch (...) {
        // An unusable cache shows as never synchronised.
    }
    const StateReader read = [&store](std::string_view kind) {
        if (!store) return json::object{};
        try {
            // Each kind is guarded separately, so one unreadable state does not blank the others.
            return store->sync_state(kind);
        } catch (...) {
            return json::object{};
        }
    };
    const json::object collections = read("collections");
    const json::object products = read("products");
    const json::object media = read("media");
    set_label(app.collection_sync_var, collections);
    set_label(app.product_sync_var, products);
    set_label(app.media_sync_var, media);
    set_label(app.cleaner_sync_var, read("cleaner_products"));
    if (app.seo_sync_var) {
        // Reuses the three states already read; only "seo_products" goes back to the store.
        const StateReader known = [&](std::string_view kind) {
            if (kind == "products") return products;
            if (kind == "collections") return collections;
            if (kind == "media") return media;
            return read(kind);
        };
        // The SEO label draws on several kinds, so the latest sync among them counts. If products
        // were synchronised after "seo_products", the products time is shown.
        set_label(app.seo_sync_var, newest_state(known, {"seo_products", "products", "collections", "media"}));
    }
    set_status_box(app.settings_sync_product_var, products);
    set_status_box(app.settings_sync_collection_var, collections);
    set_status_box(app.settings_sync_media_var, media);
}

std::string _sync_stats_text(const json::object& stats, const std::string& noun) {
    const std::string shown_noun = ui_text(noun);
    // A figure missing from the stats is shown as 0.
    const auto figure = [&stats](std::string_view key) { return std::to_string(json::get_int(stats, key, 0)); };
    if (json::get_string(stats, "mode") == "incremental") {
        return ui_text("runtime.sync_stats_incremental", {{"total", figure("total")},
                                                          {"noun", shown_noun},
                                                          {"new", figure("new")},
                                                          {"changed", figure("changed")},
                                                          {"deleted", figure("deleted")}});
    }
    // A total of 0 is a real figure and is shown as 0. Only a missing or null total falls back to
    // "new": a null total with 12 new records shows 12.
    const auto* total = json::find(stats, "total");
    const std::string shown_total = (total && !total->is_null()) ? figure("total") : figure("new");
    return ui_text("runtime.sync_stats_full", {{"noun", shown_noun}, {"total", shown_total}});
}

}  // namespace tessellor
