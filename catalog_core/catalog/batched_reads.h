#pragma once
// Detail reads of many records at once: a batched document (`nodes(ids:
// $ids)`, the fields of the one-record read) sent for as many ids as keep
// its requested cost under Shopify's single-query limit.

#include "catalog_core/catalog/paged_reads.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessellor {

// The number of ids per batch of the document: its requested cost for that
// many stays under Shopify's single-query limit, and Shopify's most ids per
// read is never passed.
int batch_size_for(const std::string& document);

// Called after each batch with the number of ids read so far.
using BatchDone = std::function<void(std::int64_t done)>;

// The records of the ids, in their order; an id whose record is gone (null
// in the reply) gives none. The checkpoint runs before every batch; a batch
// refused as over the cost limit is read again in halves, down to one id.
// A reply without the list, or an entry that is not an object, fails with
// ShopifyError naming the read.
std::vector<json::object> read_by_ids(const ShopifyRead& read, const std::string& document,
                                      const std::vector<std::string>& ids, const SyncCheckpoint& checkpoint = {},
                                      const BatchDone& done = {});

}  // namespace tessellor
