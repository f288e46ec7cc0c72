#pragma once
// The synchronisation of the five catalog kinds into the tenant's cache. The
// first run of a kind reads every record; later runs read the id/stamp index,
// fetch only new and changed records (many at once) and drop the deleted
// ones. Media is read in full every time. Nothing is written until every
// read of the kind is done, and then in one transaction, so a cancelled or
// failed run leaves the kind as it was.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/catalog/resilient_read.h"
#include "catalog_core/catalog_view/record_lists.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

// (done, total, Turkish message); called on the worker thread.
using SyncProgress = std::function<void(std::int64_t done, std::int64_t total, const std::string& message)>;

struct SyncStats {
    std::string mode;  // "full" or "incremental"
    std::int64_t new_count = 0;
    std::int64_t changed = 0;
    std::int64_t deleted = 0;
    std::int64_t total = 0;
    // {"mode", "new", "changed", "deleted", "total"}
    json::object to_json() const;
};

struct SyncResult {
    RecordList records;
    SyncStats stats;
};

struct MediaSyncSummary {
    std::string mode = "full";
    std::int64_t total = 0;     // images
    std::int64_t products = 0;  // products read
    json::object to_json() const;
};

struct MediaSyncResult {
    std::vector<MediaIndexItem> items;
    MediaSyncSummary summary;
};

// Shopify's index of one kind: every id with its update stamp.
struct RemoteIndex {
    std::vector<std::string> ids;  // in index order, each once
    std::unordered_map<std::string, std::string> stamps;
};

// What the kinds synchronised one after another in one run share.
struct SyncRun {
    // How a read that failed for a passing reason is repeated.
    ReadRetry retry;
    // The kinds' records as the caller holds them, by kind. An incremental
    // synchronisation merges what it read into these, instead of reading the
    // whole kind back from the cache, when they are the cached records
    // (the same ids with the same stamps); otherwise it reads the cache.
    std::map<std::string, RecordList> loaded;
    // The index pages read in this run, by index document: the product kinds
    // share one index read.
    std::map<std::string, std::shared_ptr<const RemoteIndex>> indexes;
};

SyncResult _sync_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                const SyncProgress& progress = {}, const SyncCheckpoint& checkpoint = {},
                                SyncRun* run = nullptr);
SyncResult _sync_collections_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                   const SyncProgress& progress = {}, const SyncCheckpoint& checkpoint = {},
                                SyncRun* run = nullptr);
SyncResult _sync_seo_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                    const SyncProgress& progress = {}, const SyncCheckpoint& checkpoint = {},
                                SyncRun* run = nullptr);
SyncResult _sync_cleaner_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                        const SyncProgress& progress = {}, const SyncCheckpoint& checkpoint = {},
                                        SyncRun* run = nullptr);
// The same two with a forced full read: every record is read again and the
// kind replaced whole, even when it holds records already.
SyncResult _sync_collections_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                   const SyncProgress& progress, bool force_full,
                                   const SyncCheckpoint& checkpoint = {}, SyncRun* run = nullptr);
SyncResult _sync_seo_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                    const SyncProgress& progress, bool force_full,
                                    const SyncCheckpoint& checkpoint = {}, SyncRun* run = nullptr);
MediaSyncResult _sync_media_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                  const SyncProgress& progress = {}, const SyncCheckpoint& checkpoint = {},
                                SyncRun* run = nullptr);

// Completes, in place, the variant lists of cleaner records that have more
// variants than their first page; returns the same list.
CatalogRecords& _hydrate_cleaner_large_variants(const ShopifyRead& read, CatalogRecords& records,
                                                const SyncProgress& progress = {},
                                                const SyncCheckpoint& checkpoint = {});

}  // namespace tessellor
