#pragma once
// The own record reads of the tags centre and of bulk find and replace: every
// node of one top-level connection, read page by page through the store
// client's read channel.

#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/catalog_view/record_lists.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessellor {

// Told the number of records read so far after every page.
using FetchProgress = std::function<void(std::size_t count)>;

// Sends the document with {first: page_size} and, after the first page,
// {after: cursor}, and keeps the object nodes of data[root].nodes (a missing
// connection or node list counts as empty), until pageInfo.hasNextPage is not
// true or endCursor is empty. The checkpoint runs before every request; what
// the read or the checkpoint throws passes to the caller.
RecordList fetch_connection_nodes(const ShopifyRead& read, const std::string& document, std::string_view root,
                                  int page_size = 100, const FetchProgress& progress = {},
                                  const SyncCheckpoint& checkpoint = {});

}  // namespace tessellor
