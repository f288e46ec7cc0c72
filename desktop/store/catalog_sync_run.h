#pragma once
// What every synchronisation run of a centre shares: the store client and
// the tenant's cache taken on the window thread, the busy window and
// activity row of the run, the progress reports of its reads, and the worker
// whose cancel and failure end every run the same way.

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/busy_operation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessellor {

class ManagerApp;

struct CatalogSyncRun {
    std::shared_ptr<SecureBackendShopifyClient> client;
    std::shared_ptr<LocalCatalogStore> store;
    BusyControlPtr control;
    std::string row;
    TenantContext started_for;
};

// The window's store client and the tenant's cache, with the tenant they
// are for. Without either: an error box "Hata" (the error's text, or
// no_store_text without a verified tenant) and nothing. Window thread.
std::optional<CatalogSyncRun> catalog_sync_run_start(ManagerApp& app, const std::string& no_store_text);

// How a failed run ends: the footer's text at 0 and the error box's title.
// readable: the box shows a failure of the account service as its sentence
// (else the error's text as it stands); the row keeps the technical text.
struct SyncFailureTexts {
    std::string status;
    std::string title;
    bool readable = false;
};

// Runs work on a worker behind the run's busy window (its cancel also ends
// waits inside the reads). work returns the step the window thread runs
// with its result. A cancel ends as _catalog_sync_cancelled_for_app; a
// failure marks the row "HATA" with the error, sets the footer to 0 with
// failure.status, closes the busy window and opens the error box.
void run_catalog_sync_worker(ManagerApp& app, const CatalogSyncRun& run, SyncFailureTexts failure,
                             std::function<std::function<void()>()> work);

// The end of a cancelled run: the row "İPTAL" with the cancel's text, the
// busy window closed. Window thread.
void _catalog_sync_cancelled_for_app(ManagerApp& app, const CatalogSyncRun& run);

// A read's progress reports: start plus span * done / total percent, with
// the read's message, on the run's row, the footer and the busy window.
SyncProgress catalog_sync_progress(ManagerApp& app, const CatalogSyncRun& run, int start, int span);

// The run's cancel test, for the reads' checkpoints.
SyncCheckpoint catalog_sync_checkpoint(const CatalogSyncRun& run);

}  // namespace tessellor
