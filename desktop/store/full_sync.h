#pragma once
// The settings page's synchronisation of the whole catalog in one busy run:
// products, collections, the rule conditions, the cleaner's products and the
// images, each full the first time and incremental afterwards.

#include "catalog_core/base/json_io.h"

#include <cstdint>

namespace tessellor {

class ManagerApp;

void _settings_sync_all_for_app(ManagerApp& app);

// The percent of a progress report inside a band: start plus the whole part
// of span * done / total, a total below 1 counting as 1.
int sync_band_percent(int start, int span, std::int64_t done, std::int64_t total);
// ruleType -> {ruleType, allowedRelations, defaultRelation} of a
// ManagerRuleConditions reply's data.
json::object rule_schema_from_conditions(const json::object& data);

}  // namespace tessellor
