#pragma once
// Staging a cleaner fix: the pending product plans of a finding's fix for
// the selected records, and what is already staged for the field a finding
// concerns, so the page can show it before a second fix of the same kind
// replaces (or, for tags, builds on) the first. Pure apart from the map
// staging writes into.

#include "catalog_core/cleaner/cleaner_plans.h"
#include "catalog_core/cleaner/cleaner_target.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessellor {

// The number of the finding's affected records whose staged plan already
// changes the finding's field (vendor, productType, tags or category); 0 for
// a finding of any other field.
std::size_t cleaner_staged_count(const CleanerFinding& finding, const PendingMap& pending);

// The selected ids that are among the finding's affected ids, in the order given (the list's).
std::vector<std::string> cleaner_target_ids(const CleanerFinding& finding, const std::vector<std::string>& selected);

// The plans of one fix, in the order of the updates.
struct CleanerFix {
    std::vector<PendingPlan> plans;
    // Plans for products whose staged plan already changes the same field:
    // the fix replaces that value (tags: the fix builds on the staged list).
    std::size_t restaged = 0;
};

// The fix of the finding for the target ids with the target, judged against
// each product's record with its staged plan laid over (suggested_updates);
// a plan's diff row keeps the stored record's value as its old text. A
// category is named by name_category in the diff.
CleanerFix cleaner_fix_plans(const CleanerFinding& finding, const RecordMap& cleaner_by_id,
                             const CleanerTarget& target, const std::vector<std::string>& target_ids,
                             const PendingMap& pending, const CategoryNamer& name_category = category_path_or_id);

// Merges each plan into the product's staged plan (payload keys overwritten,
// diff rows united by their merge key, write keys dropped); a product with
// nothing staged takes the plan as it is. The number staged.
std::size_t stage_cleaner_fix(PendingMap& pending, CleanerFix&& fix);

}  // namespace tessellor
