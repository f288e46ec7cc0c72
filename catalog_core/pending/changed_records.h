#pragma once
// How many Shopify records a set of product plans will write.

#include "catalog_core/pending/pending_types.h"

#include <string>
#include <vector>

namespace tessellor {

// For each plan in order: its id when its payload holds a key besides "id",
// then the id of each of its variant updates; blanks and repeats dropped
// (unique_record_ids). A plan that changes only variants counts its variants.
std::vector<std::string> changed_record_ids(const json::array& plans);
// The same over the plans of a pending map, in its order.
std::vector<std::string> changed_record_ids(const PendingMap& pending);

}  // namespace tessellor
