#pragma once
// The audit log of the main window: lines appended for the verified shop and
// the recent history of that shop.

#include "catalog_core/audit/audit_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;

// Appends one line for the verified shop, from any thread; nothing while no
// shop is verified. Never throws. Schedules the history refresh on the
// window thread after the write.
void _record_audit(ManagerApp& app, const std::string& kind, const std::string& title, const std::string& detail = {},
                   std::int64_t count = 1, const std::string& status = AUDIT_STATUS_DONE);

// At most limit lines of the verified shop, newest first; empty while no
// shop is verified.
std::vector<AuditEntry> _read_audit(const ManagerApp& app, std::size_t limit = 100);

}  // namespace tessellor
