#pragma once
// What the cleaner's two synchronisations share (its own and the product
// centre's that opening and the workbooks need): the store client and the
// tenant's cache taken on the window thread, the busy window and activity
// row of the run, and the worker whose cancel and failure end the run the
// same way for both.

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/busy_operation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessellor {

class ManagerApp;

struct CleanerSyncRun {
    std::shared_ptr<SecureBackendShopifyClient> client;
    std::shared_ptr<LocalCatalogStore> store;
    BusyControlPtr control;
    std::string row;
    TenantContext started_for;
};

// The window's store client and the tenant's cache. Without either: an
// error box "Hata" (the error's text, or cleaner.local_store_error without
// a verified tenant) and nothing. Window thread.
std::optional<CleanerSyncRun> cleaner_sync_start(ManagerApp& app);

// Runs work on a worker behind the run's busy window (its cancel also ends
// waits inside the reads). work returns the step the window thread runs
// with its result. A cancel marks the row "İPTAL" and closes the window; a
// failure marks it "HATA", sets the footer to 0 with failed_key, closes the
// window and opens an error box titled failed_key.
void run_cleaner_sync_worker(ManagerApp& app, const CleanerSyncRun& run, std::string failed_key,
                             std::function<std::function<void()>()> work);

}  // namespace tessellor
