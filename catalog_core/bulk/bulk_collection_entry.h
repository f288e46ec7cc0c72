#pragma once
// The pending collection entry that bulk find and replace stages for one
// preview row of a collection field, on top of what is already staged.

#include "catalog_core/bulk/bulk_preview.h"
#include "catalog_core/collections/collection_entries.h"

namespace tessellor {

// existing: the staged entry of the collection (nullptr when none); stored:
// the synchronised collection (nullptr when not stored). The entry keeps the
// existing entry's keys except its write keys; its base record is the
// existing entry's, else the stored collection, else the fetched node; its
// payload is the staged payload with the row's laid over
// (merge_collection_payload); its change rows are those of that whole payload
// against the base record, so the confirmation names every field the write
// sends; its draft is the base with the payload laid over.
PendingCollectionEntry bulk_collection_entry(const json::object* existing, const json::object* stored,
                                             const BulkPreviewMatch& row);

}  // namespace tessellor
