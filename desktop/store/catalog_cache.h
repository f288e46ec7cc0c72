#pragma once
// The cached catalog of the verified tenant: read on a worker into one
// snapshot, installed on the window thread, and emptied on request.

#include "catalog_core/catalog_view/record_lists.h"

#include <cstdint>
#include <optional>

namespace tessellor {

class LocalCatalogStore;
class ManagerApp;

struct CatalogCacheSnapshot {
    RecordList products;
    RecordList collections;
    RecordList media;
    RecordList seo_products;
    RecordList cleaner_products;
    // id -> record of the lists above, built on the worker too.
    RecordMap product_by_id;
    RecordMap collection_by_id;
    RecordMap media_by_id;
    RecordMap cleaner_by_id;
    json::object collection_state;  // sync state of "collections"; empty when none
    std::optional<std::int64_t> dashboard_seo_count;  // nothing when no product, collection or image is cached
};

// Reads every cached kind of the store (worker thread; touches no widget).
// Throws what the store throws.
CatalogCacheSnapshot read_catalog_cache_snapshot(const LocalCatalogStore& store);
// The snapshot of the verified tenant's store; nothing without one.
std::optional<CatalogCacheSnapshot> _read_local_catalog_cache_snapshot_for_app(ManagerApp& app);

// Starts the background load of the verified tenant's snapshot. A load that a
// newer load, a sign-out or a change of shop has overtaken is dropped.
void _load_local_catalog_cache_for_app(ManagerApp& app);
// Installs a snapshot into the window's lists (window thread).
void _apply_local_catalog_cache_snapshot_for_app(ManagerApp& app, std::optional<CatalogCacheSnapshot> snapshot);

// The settings page's action: after a confirmation, empties this tenant's
// cache and the window's catalog lists.
void _clear_local_catalog_cache_for_app(ManagerApp& app);

// Replaces one kind's list and id map on the window (window thread); the
// replaced ones are freed on the freeing thread. Without an index given, the
// map is built here: pass one built on a worker for a large list.
void install_catalog_list(RecordList& list, RecordMap* by_id, RecordList records);
void install_catalog_list(RecordList& list, RecordMap& by_id, RecordList records, RecordMap index);

}  // namespace tessellor
