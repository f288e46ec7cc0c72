/*
 * Ties the audit file to the currently verified shop: a written line carries that shop, and a read
 * asks for its lines only. After a successful write the history view is refreshed on the window
 * thread. Without a verified shop nothing is written and the history is empty.
 */
#include "desktop/shell/audit.h"
#include "catalog_core/base/time_stamps.h"

#include "catalog_core/base/constants.h"
#include "desktop/shell/dashboard.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"

namespace tessellor {

void _record_audit(ManagerApp& app, const std::string& kind, const std::string& title, const std::string& detail,
                   std::int64_t count, const std::string& status) {
    try {
        AuditEntry entry;
        entry.shop = _authenticated_shop_for_app(app);
        if (entry.shop.empty()) return;
        entry.time = local_iso_now();
        entry.kind = kind;
        entry.title = title;
        entry.detail = detail;
        entry.count = count;
        entry.status = status;
        // A failed write adds nothing to the history, so the refresh is skipped too.
        if (!append_audit_line(app_paths().AUDIT_LOG_PATH, entry)) return;
        post_to_window(app, [&app] { _refresh_history(app); });
    } catch (...) {
        // The operation that asked for the line goes on unaffected.
    }
}

std::vector<AuditEntry> _read_audit(const ManagerApp& app, std::size_t limit) {
    const std::string shop = _authenticated_shop_for_app(app);
    // Returns before the file is read, so no lookup is made with an empty shop.
    if (shop.empty()) return {};
    return read_recent_audit(app_paths().AUDIT_LOG_PATH, shop, limit);
}

}  // namespace tessellor
