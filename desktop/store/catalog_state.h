#pragma once
// The catalog lists of the connected store as the main window holds them,
// the cached-catalog load generation, the dirty pages and the last-sync
// labels. Part of StoreState.

#include "catalog_core/catalog_view/record_lists.h"
#include "desktop/shell/observable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tessellor {

struct CatalogState {
    RecordList products;
    RecordMap product_by_id;
    RecordList collections;
    RecordMap collection_by_id;
    RecordList media_items;
    RecordMap media_by_id;
    RecordList seo_products;
    RecordList cleaner_products;
    RecordMap cleaner_by_id;

    // The number of the newest background load of the cached catalog.
    std::int64_t _cache_load_generation = 0;
    // Counts every change of the catalog lists (each marks the pages dirty or
    // empties them), so that a result worked out from older lists can tell.
    std::uint64_t catalog_data_version = 0;
    // Page numbers whose lists are redrawn before they are next shown.
    std::set<int> _catalog_view_dirty;

    // The list redraw of each catalog page (1 collections, 2 products,
    // 3 media, 6 cleaner, 7 SEO), registered by the page when it is built.
    // A page without one redraws nothing.
    std::map<int, std::function<void()>> catalog_page_redraws;

    // Last-sync labels, created by the pages' builders; absent ones are skipped.
    std::unique_ptr<TextVar> collection_sync_var;
    std::unique_ptr<TextVar> product_sync_var;
    std::unique_ptr<TextVar> media_sync_var;
    std::unique_ptr<TextVar> seo_sync_var;
    std::unique_ptr<TextVar> cleaner_sync_var;

    // The pending controls of the three kinds ("collection", "product",
    // "media"), registered by the pending-change model, and the collections
    // page's pending summary, registered by that page.
    std::function<void(const std::string& kind)> update_pending_controls;
    std::function<void()> update_pending_collection_ui;

    // Pages that hold one store's records of their own (the tags centre, the
    // bulk page), by page name: each empties its records and stops its
    // running read in the store-session reset.
    std::map<std::string, std::function<void()>> page_session_resets;
};

}  // namespace tessellor
