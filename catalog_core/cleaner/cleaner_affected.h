#pragma once
// The records a cleaner finding affects as the page lists them: each record
// looked up in the map of the finding's entity type, its title and its
// current value. A record missing from its map is shown as an empty record
// (its id as the title). Pure; callable from any thread.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/cleaner/cleaner_finding.h"

#include <string>
#include <vector>

namespace tessellor {

// The record maps of the three entity types ("product": the cleaner's
// records, "collection", "image"); a missing map holds nothing.
struct CleanerRecordMaps {
    const RecordMap* products = nullptr;
    const RecordMap* collections = nullptr;
    const RecordMap* media = nullptr;
};

// The record of one affected id, or a shared empty record when missing.
const json::object& _cleaner_record_for_finding(const CleanerFinding& finding, const CleanerRecordMaps& maps,
                                                const std::string& id);
// The row title: the cleaned title of a product or collection, the product
// titles and file name of an image; the id when that is empty.
std::string _cleaner_record_title(const CleanerFinding& finding, const json::object& record, const std::string& id);
// The current value shown for the record, white space collapsed, "—" when empty.
std::string _cleaner_record_current_value(const CleanerFinding& finding, const json::object& record);
// The current value of a product row (before the "—" fallback).
std::string _cleaner_product_current_value(const CleanerFinding& finding, const json::object& product);

// One row of the affected list.
struct CleanerAffectedRow {
    std::string id;
    std::string title;
    std::string current;
    bool operator==(const CleanerAffectedRow&) const = default;
};

// One row per affected id, in the finding's order.
std::vector<CleanerAffectedRow> cleaner_affected_rows(const CleanerFinding& finding, const CleanerRecordMaps& maps);

}  // namespace tessellor
