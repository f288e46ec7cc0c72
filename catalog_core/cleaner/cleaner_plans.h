#pragma once
// A suggested update of the cleaner as a pending product plan, ready for
// merge_into_pending: the diff row carries the field's fixed merge key, so a
// later change of the same field from any centre replaces it.

#include "catalog_core/cleaner/suggested_updates.h"
#include "catalog_core/pending/record_overlay.h"

namespace tessellor {

// id; title (the stored record's title, else the id); payload {id, field:
// value}; one diff row: label "Marka", "Ürün Tipi", "Etiketler" or "Shopify
// Kategorisi" in the interface language, old = the stored record's value
// (tags joined with ", ", a category's fullName, else name), new = the new
// value (a category named by the namer), "—" for an empty text, excel = the
// field's merge key. `stored` may be null (a product the cleaner does not
// hold).
PendingPlan cleaner_update_plan(const SuggestedUpdate& update, const json::object* stored,
                                const CategoryNamer& name_category = category_path_or_id);

}  // namespace tessellor
