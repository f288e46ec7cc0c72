#pragma once
// The last-sync labels of the synchronising pages and the one-line summary
// of a synchronisation's figures.

#include "catalog_core/base/json_io.h"

#include <string>

namespace tessellor {

class ManagerApp;

// Sets every existing last-sync label from the verified tenant's sync states
// (the never-synchronised text without a tenant store). Window thread.
void _refresh_sync_status_labels(ManagerApp& app);

// The summary of a synchronisation's figures (the JSON form of SyncStats:
// mode, total, new, changed, deleted). noun: a Turkish source noun ("ürün",
// "koleksiyon") or one already translated.
std::string _sync_stats_text(const json::object& stats, const std::string& noun);

}  // namespace tessellor
