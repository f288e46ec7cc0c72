#pragma once
// The target of the selected cleaner finding: the value (vendor, product
// type, tag) or the taxonomy category a fix writes, and what the page shows
// as the target. Pure; callable from any thread.

#include "catalog_core/cleaner/cleaner_finding.h"

#include <string>

namespace tessellor {

struct CleanerTarget {
    std::string value;        // the chosen text of a value finding; empty when none
    std::string category_id;  // the chosen taxonomy category id of a category finding; empty when none
    std::string display;      // the text shown as the target: the value, the category name, or a prompt
    bool operator==(const CleanerTarget&) const = default;
};

// The target a finding starts with when it is selected: a fixable finding
// other than a category finding takes its cleaned canonical form; any other
// fixable finding shows "no target yet"; a review finding shows that it needs
// manual review.
CleanerTarget cleaner_initial_target(const CleanerFinding& finding);

// A chosen value (the value dialog's text) or category as the target.
CleanerTarget cleaner_value_target(const std::string& value);
CleanerTarget cleaner_category_target(const std::string& id, const std::string& name);

// True only for a fixable finding whose target is set: a category id for a
// category finding, a value that is not blank after white-space cleaning for
// any other.
bool _cleaner_target_ready(const CleanerFinding& finding, const CleanerTarget& target);

// The new-value column of the affected rows (the same for every row).
std::string _cleaner_new_value_for_product(const CleanerFinding& finding, const CleanerTarget& target);

// The target text of the confirmation: the shown text, else the value, else the category id, else "—".
std::string cleaner_target_confirmation_text(const CleanerTarget& target);

}  // namespace tessellor
