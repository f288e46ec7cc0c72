#pragma once
// Where the records of a cleaner finding go beyond the cleaner page: the
// centre that opens them, the workbook that takes them and the name that
// workbook is proposed under, and which of them the product centre holds
// in full.

#include "catalog_core/catalog_view/record_lists.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The centre and workbook of a finding's records.
enum class CleanerRoute { products, collections, images };

// "collection" and "image" go to their own centres; every other entity type
// (products, and any type the engine may add) goes to the products.
CleanerRoute cleaner_route_of(std::string_view entity_type);

// The kind label of the proposed file name: "Urunler", "Koleksiyonlar",
// "Gorseller", or "Kayitlar" for any other entity type.
std::string cleaner_kind_label(std::string_view entity_type);

// "Tessellor_Cleaner_<label>_<affected>_v<version>.xlsx", affected counting
// every affected id of the finding.
std::string cleaner_excel_file_name(std::string_view entity_type, std::size_t affected);

// The records of the ids found in the map, in the ids' order; ids without a
// record are left out.
RecordList cleaner_records_of(const std::vector<std::string>& ids, const RecordMap& by_id);

// A full product record of the product centre: present, and more than the
// id, title and tags the tags centre adds for products no sync has read.
bool is_full_product_record(const RecordPtr& record);

// The full product records of the ids, in their order, and whether every id
// had one (then nothing needs to be read first).
struct CleanerProductRecords {
    RecordList records;
    bool all_loaded = true;
};
CleanerProductRecords cleaner_full_product_records(const std::vector<std::string>& ids, const RecordMap& product_by_id);

// The progress text of one phase of the cleaner's sync: "label • message",
// or the label alone when the message is empty.
std::string cleaner_phase_text(const std::string& label, const std::string& message);

}  // namespace tessellor
