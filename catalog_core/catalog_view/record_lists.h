#pragma once
// Catalog records as the main window holds them: each record is shared, so a
// list and its id map hold the same record once, and handing a list to the
// window thread moves pointers, not records. The records of one list are kept
// together (one allocation for the list, or the arenas they were parsed
// into) and freed together on the freeing thread when the last of them goes,
// so dropping a large catalog never stalls the thread that drops it.

#include "catalog_core/base/json_io.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

using RecordPtr = std::shared_ptr<const json::object>;
using RecordList = std::vector<RecordPtr>;
using RecordMap = std::unordered_map<std::string, RecordPtr>;

class RecordArena;

// Records kept and freed together: records of their own, or records placed
// in arenas, which go when the arenas are released (without visiting them).
struct RecordSnapshot {
    RecordSnapshot() = default;
    RecordSnapshot(const RecordSnapshot&) = delete;
    RecordSnapshot& operator=(const RecordSnapshot&) = delete;
    ~RecordSnapshot();

    std::vector<json::object> records;
    std::vector<const json::object*> placed;
    std::vector<RecordArena*> arenas;
};

// One shared record per record of the snapshot, all owning the snapshot.
RecordList share_snapshot(std::unique_ptr<RecordSnapshot> snapshot);
// Moves plain records into a shared list.
RecordList share_records(std::vector<json::object>&& records);
// id -> record for the records whose "id" is a non-empty text.
RecordMap index_records_by_id(const RecordList& records);

}  // namespace tessellor
