#pragma once
// The read-back of the records an apply run was about to write: one detail
// read per id, the records read written into the tenant's cache and the ids
// Shopify no longer returns deleted from it.

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/catalog/paged_reads.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct TargetedRead {
    std::string_view cache_kind;   // "products", "collections", "media"
    const char* document = nullptr;  // read with the variables {id}
    std::string_view reply_field;  // "product", "collection", "node"
    // The record to keep for a non-empty reply node (the node itself when unset).
    std::function<json::object(const std::string& id, const json::object& node)> merge;
};

struct TargetedReadResult {
    CatalogRecords changed;            // in id order
    std::vector<std::string> missing;  // ids with an empty reply
};

// Called after each read with its index from 1 and the count.
using TargetedReadProgress = std::function<void(std::size_t index, std::size_t count)>;
// Asked before the cache is written: false ends the read-back with nothing
// written (the tenant changed meanwhile).
using StillCurrent = std::function<bool()>;

// Reads every id in order; throws the read's or the cache's failure. The
// result is empty, and the cache untouched, when still_current says no.
TargetedReadResult read_back_records(const ShopifyRead& read, const LocalCatalogStore& store, const TargetedRead& kind,
                                     const std::vector<std::string>& ids, const TargetedReadProgress& progress,
                                     const StillCurrent& still_current, bool& dropped);

// The footer progress after index of count reads: 94, rising to 99.
int targeted_read_percent(std::size_t index, std::size_t count);

}  // namespace tessellor
