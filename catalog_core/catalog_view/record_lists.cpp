#include "catalog_core/catalog_view/record_lists.h"

#include "catalog_core/base/json_access.h"

namespace tessellor {

RecordList share_records(std::vector<json::object>&& records) {
    RecordList out;
    out.reserve(records.size());
    for (auto& record : records) out.push_back(std::make_shared<const json::object>(std::move(record)));
    records.clear();
    return out;
}

RecordMap index_records_by_id(const RecordList& records) {
    RecordMap out;
    out.reserve(records.size());
    for (const auto& record : records) {
        if (!record) continue;
        const auto* id = json::find(*record, "id");
        if (id && id->is_string() && !id->get_string().empty()) out[std::string(id->get_string())] = record;
    }
    return out;
}

}  // namespace tessellor
