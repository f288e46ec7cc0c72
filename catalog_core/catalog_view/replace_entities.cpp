/*
 * Merges in two passes tied together by a set of placed ids: the first walks the old list and
 * swaps in re-read records, the second appends those it did not place.
 */
#include "catalog_core/catalog_view/replace_entities.h"

#include "catalog_core/base/json_access.h"

#include <unordered_map>
#include <unordered_set>

namespace tessellor {

RecordList _replace_entities(const RecordList& existing, const RecordList& changed,
                             const std::vector<std::string>& missing) {
    const std::unordered_set<std::string> gone(missing.begin(), missing.end());
    std::unordered_map<std::string, RecordPtr> by_id;
    for (const auto& record : changed) {
        // emplace keeps the first record when changed repeats an id, the same one the append pass
        // would take.
        if (record) by_id.emplace(json::get_string(*record, "id"), record);
    }
    RecordList out;
    out.reserve(existing.size() + changed.size());
    std::unordered_set<std::string> placed;
    for (const auto& record : existing) {
        if (!record) continue;
        const std::string id = json::get_string(*record, "id");
        if (id.empty() || gone.count(id)) continue;
        const auto fresh = by_id.find(id);
        out.push_back(fresh != by_id.end() ? fresh->second : record);
        placed.insert(id);
    }
    for (const auto& record : changed) {
        if (!record) continue;
        const std::string id = json::get_string(*record, "id");
        // The insert comes last, so it both tests and marks the id. Existing [A, B], changed [B2,
        // C] and missing [A] give [B2, C], where B2 carries B's id.
        if (id.empty() || gone.count(id) || !placed.insert(id).second) continue;
        out.push_back(record);
    }
    return out;
}

}  // namespace tessellor
