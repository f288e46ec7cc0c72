/*
 * Maps an entity type to the centre and file name its records use, and picks the records of a
 * finding's ids from a map. Unknown types fall through to a default instead of failing.
 */
#include "catalog_core/cleaner/cleaner_routes.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/tags/tag_plans.h"

namespace tessellor {

CleanerRoute cleaner_route_of(std::string_view entity_type) {
    if (entity_type == "collection") return CleanerRoute::collections;
    if (entity_type == "image") return CleanerRoute::images;
    return CleanerRoute::products;
}

std::string cleaner_kind_label(std::string_view entity_type) {
    if (entity_type == "product") return "Urunler";
    if (entity_type == "collection") return "Koleksiyonlar";
    if (entity_type == "image") return "Gorseller";
    return "Kayitlar";
}

// For "image" and 12 affected ids the name starts with "Tessellor_Cleaner_Gorseller_12_v".
std::string cleaner_excel_file_name(std::string_view entity_type, std::size_t affected) {
    return "Tessellor_Cleaner_" + cleaner_kind_label(entity_type) + "_" + std::to_string(affected) + "_v" +
           APP_VERSION + ".xlsx";
}

// An id mapped to a null record is skipped like an unknown one, and a repeated id yields its
// record again.
RecordList cleaner_records_of(const std::vector<std::string>& ids, const RecordMap& by_id) {
    RecordList records;
    records.reserve(ids.size());
    for (const auto& id : ids) {
        const auto found = by_id.find(id);
        if (found != by_id.end() && found->second) records.push_back(found->second);
    }
    return records;
}

// The null test must come first, because the tags-only test dereferences the record.
bool is_full_product_record(const RecordPtr& record) { return record && !is_tags_only_record(*record); }

CleanerProductRecords cleaner_full_product_records(const std::vector<std::string>& ids,
                                                   const RecordMap& product_by_id) {
    CleanerProductRecords result;
    result.records.reserve(ids.size());
    for (const auto& id : ids) {
        const auto found = product_by_id.find(id);
        if (found != product_by_id.end() && is_full_product_record(found->second)) {
            result.records.push_back(found->second);
        } else {
            // One miss clears the flag for good, but the loop goes on so the records that were
            // found are still returned. An empty id list leaves the flag true.
            result.all_loaded = false;
        }
    }
    return result;
}

std::string cleaner_phase_text(const std::string& label, const std::string& message) {
    return message.empty() ? label : label + " • " + message;
}

}  // namespace tessellor
