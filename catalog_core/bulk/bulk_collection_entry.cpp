/*
 * Builds the staged entry of one collection row in three steps: choose the base record, lay the
 * row's payload over what is staged, then derive the change rows and the draft from those two.
 */
#include "catalog_core/bulk/bulk_collection_entry.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_draft.h"
#include "catalog_core/collections/collection_form.h"

namespace tessellor {

PendingCollectionEntry bulk_collection_entry(const json::object* existing, const json::object* stored,
                                             const BulkPreviewMatch& row) {
    json::object before;
    // A staged "before" counts only when it is an object; a null one falls through to the stored
    // collection.
    if (const auto* kept = existing ? json::find(*existing, "before") : nullptr; kept && kept->is_object()) {
        before = kept->get_object();
    } else if (stored) {
        before = *stored;
    } else if (row.record) {
        before = *row.record;
    }
    const json::object& staged_payload = existing ? json::get_object(*existing, "payload") : json::object();
    json::object payload = merge_collection_payload(staged_payload, row.payload);

    PendingCollectionEntry entry;
    if (existing) {
        entry = *existing;
        // Boost.JSON's plain erase moves the last key into the gap, hence the order-keeping one.
        json::erase_keeping_order(entry, "_write_keys");
    }
    entry["action"] = "update";
    entry["id"] = row.id;
    entry["source"] = "bulk-find-replace";
    entry["diff"] = collection_change_rows(before, payload);
    entry["title"] = row.title;
    entry["draft"] = _draft_collection_from_payload(before, payload);
    // Moved only now, since the change rows and the draft above still read both objects.
    entry["before"] = std::move(before);
    entry["payload"] = std::move(payload);
    return entry;
}

}  // namespace tessellor
