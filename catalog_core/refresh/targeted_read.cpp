/*
 * Reads the ids one after another, sorts the replies into records to store and ids to delete, and
 * touches the cache only after the last read, so a failed read leaves it unchanged.
 */
#include "catalog_core/refresh/targeted_read.h"

#include "catalog_core/base/json_access.h"

#include <algorithm>

namespace tessellor {

int targeted_read_percent(std::size_t index, std::size_t count) {
    if (count == 0) return 99;
    // Integer division moves in whole steps: of 10 reads, the first gives 94, the second 95 and
    // the tenth 99.
    return 94 + static_cast<int>(std::min<std::size_t>(5, 5 * index / count));
}

TargetedReadResult read_back_records(const ShopifyRead& read, const LocalCatalogStore& store, const TargetedRead& kind,
                                     const std::vector<std::string>& ids, const TargetedReadProgress& progress,
                                     const StillCurrent& still_current, bool& dropped) {
    TargetedReadResult result;
    dropped = false;
    const std::string field(kind.reply_field);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const json::object data = read(kind.document, json::object{{"id", ids[i]}});
        const auto* node = json::find(data, field);
        const json::object* record = node ? node->if_object() : nullptr;
        // An absent, null, non-object or empty reply node all count as missing, which deletes the
        // id from the cache below.
        if (record && !record->empty()) {
            result.changed.push_back(kind.merge ? kind.merge(ids[i], *record) : *record);
        } else {
            result.missing.push_back(ids[i]);
        }
        if (progress) progress(i + 1, ids.size());
    }
    if (still_current && !still_current()) {
        // The flag tells this empty result from that of an empty id list.
        dropped = true;
        return {};
    }
    store.upsert_many(kind.cache_kind, result.changed);
    if (!result.missing.empty()) store.delete_ids(kind.cache_kind, result.missing);
    return result;
}

}  // namespace tessellor
