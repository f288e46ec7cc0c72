#pragma once
// The completeness score of a collection ("Doluluk"): how fully a stored
// collection or a pending draft is filled in, 0 to 100, with the missing
// parts in the order of the criteria. A collection below 70 needs attention.

#include "catalog_core/base/json_io.h"

#include <string>
#include <vector>

namespace tessellor {

inline constexpr int COLLECTION_ATTENTION_BELOW = 70;

struct CollectionCompleteness {
    int score = 0;
    std::vector<std::string> missing;  // Turkish source phrases ("ad", "SEO başlık uzunluğu", ...)
};

CollectionCompleteness collection_completeness(const json::object& record);

}  // namespace tessellor
