#pragma once
// Staging one variant's change from the variant editor: the values typed are
// compared with the stored variant into a VariantUpdate (only the changed
// inputs, with their fixed merge keys), which then replaces the variant's
// earlier change inside the product's staged plan, or withdraws it when
// nothing differs any more. Pure functions.

#include "catalog_core/pending/pending_types.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessellor {

// What the variant editor shows (texts as typed).
struct VariantEditorValues {
    std::string sku;
    std::string barcode;
    std::string price;
    std::string compare_at_price;
    // Option key -> value, in the order of the option entries.
    std::vector<std::pair<std::string, std::string>> options;
    std::string media_id;  // the image to attach; "" for none
};

// The change of the variant: {id, title, payload, diff} with the payload
// holding id and the changed inputs only (an empty diff when nothing
// differs). title: the product's title (else its id), " • " and the
// variant's title (else its id). The image label comes from the detail's
// product images. Raises ShopifyError for an emptied price or option value.
VariantUpdate build_variant_update(const json::object& stored_variant, const VariantEditorValues& values,
                                   const std::string& product_id, const std::string& product_title,
                                   const json::object& detail);

enum class VariantStageOutcome {
    staged,     // the variant's change is in the plan
    withdrawn,  // the variant had a staged change and now differs in nothing
    unchanged,  // nothing differs and nothing was staged: the plan stays as it was
};
struct VariantStageResult {
    VariantStageOutcome outcome = VariantStageOutcome::unchanged;
    // The product's plan after staging (write keys dropped); nothing when the
    // product's staged change is to be removed (or nothing is staged at all).
    std::optional<PendingPlan> plan;
};

// The product's staged plan (or nothing) with the variant's change put in
// its place (a new change goes last), or withdrawn when its diff is empty.
// A plan left with no product change and no variant change goes away.
VariantStageResult stage_variant_update(const PendingPlan* staged, const std::string& product_id,
                                        const std::string& product_title, const VariantUpdate& update);

}  // namespace tessellor
