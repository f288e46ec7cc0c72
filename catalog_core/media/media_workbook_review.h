#pragma once
// The review of a loaded image workbook: one review item per row that
// changes something, the plan rebuilt from the items, and the staging that
// merges the plan into the pending image changes. Pure; any thread.

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/pending/review_fields.h"

#include <string>

namespace tessellor {

// The review item of a row, {id, title, source_row, left_out, fields}. A
// row that changes nothing is never refused for an image that is not ready
// or for its name. Throws ShopifyError with the row review's message.
json::object media_review_item(const ReviewRow& row, const RecordMap& media);

// The row an item was made of (its source row and left-out labels).
ReviewRow media_item_row(const json::object& item);
// The item has at least one changed field.
bool media_item_changed(const json::object& item);
// The number of changed fields of the item.
std::size_t media_item_changed_fields(const json::object& item);

// Reviews every item's row again: the items get their fresh fields and
// titles, and the plans of the rows that change something come back in
// review order. Throws ShopifyError at the first refused row, leaving the
// items as they were.
json::array rebuild_media_excel_plan(json::array& review, const RecordMap& media);

// Merges each plan into the image's pending change (payload keys of the plan
// win, diff entries united by their workbook key, the first staged "before"
// kept, write keys dropped); the number of plans merged.
std::size_t stage_media_excel_plan(PendingMap& pending, const json::array& plan);

}  // namespace tessellor
