#pragma once
// The one-time cache reset: removes the catalog cache, the obsolete work file
// and the audit log that earlier versions left, once per data folder. The
// account session, the preferences, the taxonomy cache and backups stay.

namespace tessellor {

// True only when the reset ran and wrote its marker (the main window then
// shows the reset notice). The marker is written before anything is deleted:
// a data folder where the marker cannot be written is never wiped.
bool _run_v053_tenant_cache_migration();

}  // namespace tessellor
