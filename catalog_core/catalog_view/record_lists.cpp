/*
 * Builds lists whose pointers each address one record but own the whole snapshot, so a single
 * pointer still held keeps all the records of its list in memory.
 */
#include "catalog_core/catalog_view/record_lists.h"

#include "catalog_core/base/background_release.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/record_arena.h"

namespace tessellor {

RecordSnapshot::~RecordSnapshot() {
    for (RecordArena* arena : arenas) arena->release();
}

RecordList share_snapshot(std::unique_ptr<RecordSnapshot> snapshot) {
    const std::shared_ptr<RecordSnapshot> owner = owned_with_background_release(snapshot.release());
    RecordList out;
    out.reserve(owner->records.size() + owner->placed.size());
    // The aliasing constructor counts references to the owner and points at the record. The
    // snapshot's records vector must not grow or shrink afterwards, or these addresses would
    // dangle.
    for (const auto& record : owner->records) out.emplace_back(owner, &record);
    for (const json::object* record : owner->placed) out.emplace_back(owner, record);
    return out;
}

RecordList share_records(std::vector<json::object>&& records) {
    auto snapshot = std::make_unique<RecordSnapshot>();
    snapshot->records = std::move(records);
    records.clear();
    return share_snapshot(std::move(snapshot));
}

RecordMap index_records_by_id(const RecordList& records) {
    RecordMap out;
    out.reserve(records.size());
    for (const auto& record : records) {
        if (!record) continue;
        const auto* id = json::find(*record, "id");
        // When an id occurs twice, the later record in the list replaces the earlier one.
        if (id && id->is_string() && !id->get_string().empty()) out[std::string(id->get_string())] = record;
    }
    return out;
}

}  // namespace tessellor
