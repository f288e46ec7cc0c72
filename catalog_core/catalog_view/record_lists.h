#pragma once
// Catalog records as the main window holds them: each record is shared, so a
// list and its id map hold the same record once, and handing a list to the
// window thread moves pointers, not records.

#include "catalog_core/base/json_io.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

using RecordPtr = std::shared_ptr<const json::object>;
using RecordList = std::vector<RecordPtr>;
using RecordMap = std::unordered_map<std::string, RecordPtr>;

// Moves plain records into a shared list.
RecordList share_records(std::vector<json::object>&& records);
// id -> record for the records whose "id" is a non-empty text.
RecordMap index_records_by_id(const RecordList& records);

}  // namespace tessellor
