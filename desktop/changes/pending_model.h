#pragma once
// The pending-change model on the main window: its installation into the
// shell, the pending maps by centre prefix, and staging a plan.
// Window thread only.

#include "catalog_core/pending/pending_types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

class ManagerApp;

// Registers the model's questions and counts with the shell and the store
// connection: the leave-page question, the question before pending changes
// are lost, the pending count of the store switch and the control update of
// the store-session reset. Called once by the main window before its pages.
void _install_pending_model_for_app(ManagerApp& app);

// The pending map of a centre prefix: "collection", "product" or "media";
// nullptr for any other prefix.
json::object* _pending_map_for_app(ManagerApp& app, std::string_view prefix);
const json::object* _pending_map_for_app(const ManagerApp& app, std::string_view prefix);

// The number of staged entries of the three maps together.
std::size_t _pending_entry_count_for_app(const ManagerApp& app);

// Staging of a product or image plan ("product" or "media"), followed by the
// centre's control update. The workbook, cleaner, tags and bulk paths merge
// into the staged plan (_merge_pending_plan); the product and image editors
// replace it. False when the prefix is unknown or the plan has no id.
bool _stage_merged_plan_for_app(ManagerApp& app, std::string_view prefix, const PendingPlan& plan);
// Many plans merged in their order, followed by one control update; the
// number staged (plans without an id are skipped).
std::size_t _stage_merged_plans_for_app(ManagerApp& app, std::string_view prefix, std::vector<PendingPlan> plans);
bool _stage_replaced_plan_for_app(ManagerApp& app, std::string_view prefix, PendingPlan plan);

}  // namespace tessellor
