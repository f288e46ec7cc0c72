/*
 * Carries a finding's fix from the page's selection to the staged plans. The selection is first
 * narrowed to affected ids, then suggested updates are computed against the pending map and turned
 * into plans, and finally those plans are merged into that same map. Building plans leaves the map
 * unchanged; staging is the step that writes to it.
 */
#include "catalog_core/cleaner/cleaner_fix.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/text_keys.h"

#include <unordered_set>

namespace tessellor {
namespace {

// These names serve both as finding fields and as the payload keys looked up in a staged plan, so
// the spelling must match on both sides.
bool is_fix_field(std::string_view field) {
    return field == "vendor" || field == "productType" || field == "tags" || field == "category";
}

// Tests for the key, not its value: a staged plan that sets the field to an empty value still
// counts as changing it.
bool staged_changes_field(const PendingMap& pending, std::string_view id, std::string_view field) {
    const PendingPlan* plan = find_pending_plan(pending, id);
    return plan && json::get_object(*plan, "payload").contains(field);
}

}  // namespace

std::size_t cleaner_staged_count(const CleanerFinding& finding, const PendingMap& pending) {
    if (pending.empty() || !is_fix_field(finding.field) || _cleaner_entity_type(finding) != "product") return 0;
    std::size_t count = 0;
    for (const auto& id : finding.affected_ids) count += staged_changes_field(pending, id, finding.field) ? 1 : 0;
    return count;
}

std::vector<std::string> cleaner_target_ids(const CleanerFinding& finding, const std::vector<std::string>& selected) {
    const std::unordered_set<std::string> affected(finding.affected_ids.begin(), finding.affected_ids.end());
    std::unordered_set<std::string> seen;
    std::vector<std::string> ids;
    for (const auto& id : selected) {
        // insert reports true for the first sight of an id, which drops repeats. With affected a,
        // b and selected b, x, a, b the result is b, a.
        if (affected.contains(id) && seen.insert(id).second) ids.push_back(id);
    }
    return ids;
}

CleanerFix cleaner_fix_plans(const CleanerFinding& finding, const RecordMap& cleaner_by_id,
                             const CleanerTarget& target, const std::vector<std::string>& target_ids,
                             const PendingMap& pending, const CategoryNamer& name_category) {
    SuggestionChoice choice;
    choice.chosen_value = clean_visible_text(target.value);
    choice.chosen_category_id = clean_text(target.category_id);
    choice.target_ids = target_ids;
    // The choice borrows the map by address, so both must stay alive and in place while the
    // updates are computed.
    choice.pending = &pending;
    CleanerFix fix;
    for (const SuggestedUpdate& update : suggested_updates(finding, cleaner_by_id, choice)) {
        const auto stored = cleaner_by_id.find(update.id);
        // Stays null when the id is not in the map or its entry holds no record; the plan is then
        // built without a stored record.
        const json::object* record = stored != cleaner_by_id.end() && stored->second ? stored->second.get() : nullptr;
        // Has to be counted before staging, because afterwards the fix's own plans would be found
        // in the map as well.
        if (staged_changes_field(pending, update.id, update.field)) ++fix.restaged;
        fix.plans.push_back(cleaner_update_plan(update, record, name_category));
    }
    return fix;
}

std::size_t stage_cleaner_fix(PendingMap& pending, CleanerFix&& fix) {
    std::size_t staged = 0;
    for (PendingPlan& plan : fix.plans) {
        // Copied out first, since the plan may be moved into the map below.
        const std::string id = json::get_string(plan, "id");
        // The merge with nothing staged is the plan itself (a fresh plan has no write keys).
        const bool merged = find_pending_plan(pending, id) ? merge_into_pending(pending, plan)
                                                           : replace_in_pending(pending, std::move(plan));
        staged += merged ? 1 : 0;
    }
    // Some plans have been moved from by now, so the list is emptied rather than left with hollow
    // entries.
    fix.plans.clear();
    return staged;
}

}  // namespace tessellor
