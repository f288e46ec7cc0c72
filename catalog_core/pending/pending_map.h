#pragma once
// A pending map (record id -> staged plan or entry) as the main window holds
// it: staging order is kept, a replaced plan keeps its place, and removing
// written entries keeps the order of the rest, because apply runs write in
// that order. Always change the maps through these, never with
// json::object::erase (which reorders).

#include "catalog_core/pending/pending_types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The staged plan of an id, or nullptr.
const PendingPlan* find_pending_plan(const PendingMap& pending, std::string_view id);
PendingPlan* find_pending_plan(PendingMap& pending, std::string_view id);

// Stores _merge_pending_plan(staged, plan) under the plan's id: the workbook,
// cleaner, tags and bulk paths. A new id goes last, a staged one keeps its
// place. A plan without an id stores nothing and gives false.
bool merge_into_pending(PendingMap& pending, const PendingPlan& plan);
// The same, taking the plan over instead of copying it when nothing is staged
// under its id.
bool merge_into_pending(PendingMap& pending, PendingPlan&& plan);
// Stores the plan in place of the staged one (the product and image editors).
bool replace_in_pending(PendingMap& pending, PendingPlan plan);

// Copies of the plans in staging order (the order an apply run writes in).
json::array plans_in_staging_order(const PendingMap& pending);

// Removes the entries of the ids (written, discarded or withdrawn), keeping
// the order of the others; the number removed.
std::size_t remove_pending_entries(PendingMap& pending, const std::vector<std::string>& ids);
std::size_t remove_pending_entry(PendingMap& pending, std::string_view id);

}  // namespace tessellor
