#pragma once
// The field updates that fix a cleaner finding with a target the user chose.
// Pure; never changes the records or the pending map.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/cleaner/cleaner_finding.h"
#include "catalog_core/pending/pending_types.h"

#include <optional>
#include <string>
#include <vector>

namespace tessellor {

// One proposed field change of one product.
struct SuggestedUpdate {
    std::string id;     // product id
    std::string field;  // "vendor", "productType", "tags" or "category"
    // A text for vendor and productType, a taxonomy category id for category,
    // the whole new tag list (array of texts) for tags.
    json::value value;
};

struct SuggestionChoice {
    // The chosen form; empty: the finding's canonical form.
    std::string chosen_value;
    // The chosen taxonomy category id (category findings).
    std::string chosen_category_id;
    // The ids the fix is for (the selected rows); nothing: every affected id.
    std::optional<std::vector<std::string>> target_ids;
    // The staged product plans: each product is judged, and its tag list
    // rebuilt, with its plan laid over, so a fix builds on what is already
    // staged for it. Nothing: the stored records alone.
    const PendingMap* pending = nullptr;
};

// The updates, in the order of the finding's ids. Written-form findings
// (vendor, product type, tag) reach every member of the group that differs
// from the target: with a target other than the canonical form, also the
// members that held the canonical form (never listed as affected, so never
// among the selected rows). Missing values and missing categories update
// only products still without one; a category drift every product in
// another category. A product absent from the map counts as a product with
// empty fields. Review-only findings and an empty target give nothing.
std::vector<SuggestedUpdate> suggested_updates(const CleanerFinding& finding, const RecordMap& products_by_id,
                                               const SuggestionChoice& choice = {});

}  // namespace tessellor
