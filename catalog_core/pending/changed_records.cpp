/*
 * Gathers the ids of the records that staged plans touch, from a JSON array of plans or from a
 * pending map. Both overloads feed each plan to the same helper and then pass the ids through
 * unique_record_ids, so they count alike.
 */
#include "catalog_core/pending/changed_records.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/text_keys.h"

namespace tessellor {
namespace {

void add_written_ids(const json::value& value, std::vector<std::string>& ids) {
    const auto* plan = value.if_object();
    // A value that is not an object adds nothing.
    if (!plan) return;
    // A plan p1 whose payload holds just "id", with updates for v1 and v2, adds v1 and v2 but not
    // p1.
    if (payload_changes_something(*plan)) ids.push_back(json::get_string(*plan, "id"));
    for (const auto& update : json::get_array(*plan, "variant_updates")) {
        if (const auto* variant = update.if_object()) ids.push_back(json::get_string(*variant, "id"));
    }
}

}  // namespace

std::vector<std::string> changed_record_ids(const json::array& plans) {
    std::vector<std::string> ids;
    for (const auto& plan : plans) add_written_ids(plan, ids);
    return unique_record_ids(ids);
}

std::vector<std::string> changed_record_ids(const PendingMap& pending) {
    std::vector<std::string> ids;
    for (const auto& entry : pending) add_written_ids(entry.value(), ids);
    return unique_record_ids(ids);
}

}  // namespace tessellor
