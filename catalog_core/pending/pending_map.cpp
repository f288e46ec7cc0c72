/*
 * Reads and changes a pending map while keeping its entries in order. Staging takes the key from
 * the plan's own "id": a merge combines the plan with what is staged and assigns the result back,
 * while a replace assigns without looking. Assigning to a present key keeps its position, and
 * removal goes through the order-keeping erase helpers.
 */
#include "catalog_core/pending/pending_map.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/plan_merge.h"

#include <set>
#include <utility>

namespace tessellor {

const PendingPlan* find_pending_plan(const PendingMap& pending, std::string_view id) {
    const auto* value = json::find(pending, id);
    // A value that is not an object counts as no plan, so a merge starts afresh over it.
    return value ? value->if_object() : nullptr;
}

PendingPlan* find_pending_plan(PendingMap& pending, std::string_view id) {
    auto found = pending.find(id);
    return found == pending.end() ? nullptr : found->value().if_object();
}

bool merge_into_pending(PendingMap& pending, const PendingPlan& plan) {
    const std::string id = json::get_string(plan, "id");
    if (id.empty()) return false;
    // The merged plan is complete before pending[id] is touched, since inserting a new key may
    // move the map's storage.
    PendingPlan merged = _merge_pending_plan(find_pending_plan(std::as_const(pending), id), plan);
    pending[id] = std::move(merged);
    return true;
}

bool merge_into_pending(PendingMap& pending, PendingPlan&& plan) {
    const std::string id = json::get_string(plan, "id");
    if (id.empty()) return false;
    const PendingPlan* staged = find_pending_plan(std::as_const(pending), id);
    // An empty staged object has nothing to merge and takes the path below, which matches what
    // _merge_pending_plan does with one.
    if (staged && !staged->empty()) return merge_into_pending(pending, std::as_const(plan));
    // Naming the default storage keeps the entry independent of the argument's: contents already
    // in that storage are moved, others are copied.
    pending[id] = PendingPlan(std::move(plan), boost::json::storage_ptr());
    return true;
}

bool replace_in_pending(PendingMap& pending, PendingPlan plan) {
    // The id is copied out first, because the move below takes the plan's contents.
    const std::string id = json::get_string(plan, "id");
    if (id.empty()) return false;
    pending[id] = std::move(plan);
    return true;
}

std::size_t remove_pending_entries(PendingMap& pending, const std::vector<std::string>& ids) {
    const std::set<std::string, std::less<>> keys(ids.begin(), ids.end());
    return json::erase_keys_keeping_order(pending, keys);
}

std::size_t remove_pending_entry(PendingMap& pending, std::string_view id) {
    return json::erase_keeping_order(pending, id);
}

json::array plans_in_staging_order(const PendingMap& pending) {
    json::array plans;
    for (const auto& member : pending) {
        if (member.value().is_object()) plans.push_back(member.value());
    }
    return plans;
}

}  // namespace tessellor
