/*
 * Joins the staging of changes to the questions and controls that depend on it. The staging
 * functions find the live map by prefix, merge or replace the plan there and then update the
 * centre's controls, so a caller need not do that itself. They turn "collection" away, because
 * that map holds entries of another form than PendingPlan.
 */
#include "desktop/changes/pending_model.h"

#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_questions.h"
#include "desktop/shell/manager_app.h"

namespace tessellor {

// The lambdas keep a reference to app, so app must outlive every call made through them.
void _install_pending_model_for_app(ManagerApp& app) {
    app.hooks.pending_nav_warning = [&app](int shown, int chosen) {
        return _pending_nav_warning_for_app(app, shown, chosen);
    };
    app.hooks.pending_loss_question = [&app](PendingLossReason reason) {
        return _confirm_pending_changes_may_be_lost_for_app(app, reason);
    };
    app.pending_change_count = [&app] { return _pending_entry_count_for_app(app); };
    app.update_pending_controls = [&app](const std::string& prefix) { _update_pending_controls(app, prefix); };
}

// The pointer leads to the live member: a caller that changes the map through it has to call
// _update_pending_controls afterwards.
json::object* _pending_map_for_app(ManagerApp& app, std::string_view prefix) {
    if (prefix == "collection") return &app.collection_pending;
    if (prefix == "product") return &app.product_pending;
    if (prefix == "media") return &app.media_pending;
    return nullptr;
}

const json::object* _pending_map_for_app(const ManagerApp& app, std::string_view prefix) {
    // The cast only shares the lookup; nothing is written, and the result is const again.
    return _pending_map_for_app(const_cast<ManagerApp&>(app), prefix);
}

std::size_t _pending_entry_count_for_app(const ManagerApp& app) {
    return app.collection_pending.size() + app.product_pending.size() + app.media_pending.size();
}

namespace {

bool is_plan_prefix(std::string_view prefix) { return prefix == "product" || prefix == "media"; }

}  // namespace

bool _stage_merged_plan_for_app(ManagerApp& app, std::string_view prefix, const PendingPlan& plan) {
    // The prefix test comes first so that a null map is never dereferenced. A refused plan leaves
    // the controls as they were.
    if (!is_plan_prefix(prefix) || !merge_into_pending(*_pending_map_for_app(app, prefix), plan)) return false;
    _update_pending_controls(app, std::string(prefix));
    return true;
}

std::size_t _stage_merged_plans_for_app(ManagerApp& app, std::string_view prefix, std::vector<PendingPlan> plans) {
    if (!is_plan_prefix(prefix)) return 0;
    json::object& pending = *_pending_map_for_app(app, prefix);
    std::size_t staged = 0;
    // Two plans for the same product count as 2 here although they end up in one map entry.
    for (auto& plan : plans) staged += merge_into_pending(pending, std::move(plan)) ? 1 : 0;
    _update_pending_controls(app, std::string(prefix));
    return staged;
}

bool _stage_replaced_plan_for_app(ManagerApp& app, std::string_view prefix, PendingPlan plan) {
    if (!is_plan_prefix(prefix) || !replace_in_pending(*_pending_map_for_app(app, prefix), std::move(plan))) return false;
    _update_pending_controls(app, std::string(prefix));
    return true;
}

}  // namespace tessellor
