#pragma once
// The start and the end of a centre's own synchronisation (collections,
// products, images, SEO): the run's busy window and activity row, then, on
// the window thread, the new records installed with the pages, labels, row,
// footer and audit line that follow them.

#include "desktop/store/catalog_sync_run.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;

// Turkish source texts of a run's start.
struct CentreSyncStart {
    std::string busy_title;
    std::string busy_message;
    std::string task;         // the activity row
    std::string task_detail;
    std::string status;       // the footer at 5 %
};

// The store client and the tenant's cache (catalog_sync_run_start, with
// "Yerel katalog veritabanı açılamadı." without a tenant), then the busy
// window at 5 % with cancel and pause, the row "İŞLENİYOR" at 0 % and the
// footer at 5 %. Nothing without a client or a cache. Window thread.
std::optional<CatalogSyncRun> _start_centre_sync_for_app(ManagerApp& app, const CentreSyncStart& texts);

struct CentreSyncEnd {
    std::vector<int> data_codes;  // the pages the new records concern
    std::string summary;          // the row's text and the audit line's detail
    std::string ready_status;     // the footer at 100 %
    std::string audit_title;
    std::int64_t count = 0;       // the audit line's figure
    // A run read for a store the window no longer shows ends as cancelled
    // (else its row says "TAMAMLANDI" with the summary).
    bool stale_as_cancelled = false;
};

// Window thread, after the worker. For the store the run began with:
// install, then the pages of data_codes (a page that fails to redraw is
// logged and redraws when next shown), the last-sync labels, the row
// "TAMAMLANDI", the footer at 100 %, the busy window closed and the audit
// line "Senkronizasyon". For another store (its cache has what was read):
// nothing installed, the row ended and the busy window closed.
void _end_centre_sync_for_app(ManagerApp& app, const CatalogSyncRun& run, const CentreSyncEnd& end,
                              const std::function<void()>& install);

}  // namespace tessellor
