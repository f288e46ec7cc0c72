#pragma once
// The preview of bulk find and replace: every fetched record whose field the
// replacement would change, with the update it stages, and the staged forms
// those rows take. Pure; callable from any thread.

#include "catalog_core/bulk/bulk_fields.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"

#include <string>
#include <vector>

namespace tessellor {

// One preview row.
struct BulkPreviewMatch {
    std::string id;      // the record's global id; "" when the node has none
    std::string title;   // the record's title, else its id, else "—"
    std::string before;  // the field value
    std::string after;   // the value after the replacement (tags: joined with the separator)
    RecordPtr record;    // the fetched node (without the staged change)
    json::object payload;  // the update this row stages
    std::string entity;    // "product" or "collection"
    std::string label;     // the field's label in the interface language
    std::string merge_key;  // the fixed merge key of the field
};

// One proposed replacement in neutral form (for exports of matches).
struct FindReplaceMatch {
    const std::string entity_type;
    const std::string entity_id;
    const std::string title;
    const std::string field;
    const std::string before;
    const std::string after;
};

// The rows, in record order: records whose value contains the find text and
// changes; a title field never becomes blank (an SEO title may). Tags are
// replaced one by one. An empty find text gives no rows. With a pending map
// (product plans for product fields, collection entries for collection
// fields), each record is matched with its staged title, tags and SEO title
// laid over, so a row builds on what is already staged.
std::vector<BulkPreviewMatch> bulk_preview_matches(const RecordList& records, const BulkField& field,
                                                   const BulkReplace& replace, const PendingMap* pending = nullptr);

// The product plan of a row: id, title, a copy of the payload and one diff
// row (label, before, after, the field's merge key).
PendingPlan bulk_product_plan(const BulkPreviewMatch& match);

// A deep copy of the staged collection payload with the new keys laid over;
// "seo" merged key by key (new keys win, the others stay).
json::object merge_collection_payload(const json::object& staged, const json::object& fresh);

}  // namespace tessellor
