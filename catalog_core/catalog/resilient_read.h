#pragma once
// Reads of a long synchronisation that survive a passing failure: a read
// that got no answer, or that the service or Shopify answered as busy or
// failing, is repeated a few times after a growing wait, so one bad page of
// a read of hundreds does not throw the whole read away. Only reads are
// repeated; writes never pass through here.

#include "catalog_core/catalog/paged_reads.h"

#include <chrono>

namespace tessellor {

struct ReadRetry {
    int repeats = 3;                              // after the first attempt
    std::chrono::milliseconds first_wait{1000};   // doubled before each further repeat: 1, 2, 4 s
};

// The read, repeated on a ShopifyError of kind `passing` as `retry` says.
// The waits call the checkpoint every tenth of a second, so a cancel ends
// them and a pause holds them; the checkpoint runs before every repeat too.
// Any other failure, and the last one, passes unchanged.
ShopifyRead resilient_read(ShopifyRead read, SyncCheckpoint checkpoint, ReadRetry retry = {});

}  // namespace tessellor
