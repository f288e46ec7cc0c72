#pragma once
// A list of catalog records after a targeted re-read: records read back
// replace theirs in place, records Shopify no longer returns leave the list,
// and records read back that the list did not hold go to its end.

#include "catalog_core/catalog_view/record_lists.h"

#include <string>
#include <vector>

namespace tessellor {

// Walks existing in order: a record without id or with a missing id is
// dropped, any other is kept or replaced by the changed record of its id;
// then each changed record not in existing and not missing is appended, in
// changed order. Ids compare as text.
RecordList _replace_entities(const RecordList& existing, const RecordList& changed,
                             const std::vector<std::string>& missing);

}  // namespace tessellor
