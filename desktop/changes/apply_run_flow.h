#pragma once
// The road the product and image apply runs share on the window side: the
// account-session check on a worker before anything is asked, the reports
// of the run's worker (activity rows, progress, busy window, checkpoints),
// its write channel, and the worker that writes the backup before the first
// write. Window thread unless said otherwise.

#include "catalog_core/base/json_io.h"
#include "catalog_core/pending/apply_run.h"
#include "desktop/shell/busy_operation.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessellor {

class ManagerApp;
class SecureBackendShopifyClient;

// Confirms the account session on a worker (it may be renewed over the
// network); then runs next on the window thread, while the store it was
// started for is still the window's. A failure shows an error box "Hata".
void _confirm_store_session_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    std::function<void()> next);

// The reports of a run's worker: rows and progress through the window's
// activity feed and the run's busy window, checkpoints of its control.
ApplyRunReport _apply_run_report_for_app(ManagerApp& app, const BusyControlPtr& control);

// The write channel of a run: the client's mutation with the run's scope
// and context word and each write's key.
ApplyWriteSender _apply_write_sender(const std::shared_ptr<SecureBackendShopifyClient>& client, std::string scope,
                                     std::string context);

// The worker of a confirmed run: writes the backup of `plans` as
// "{stem}.json" in folder first; when that fails, closes the busy window and
// shows an error box "Hata" (nothing is sent). Otherwise calls work(backup
// path) on the worker, then, on the window thread, closes the busy window
// and calls finish().
void _run_backed_up_apply_for_app(ManagerApp& app, const BusyControlPtr& control, std::filesystem::path folder,
                                  std::string stem, json::array plans,
                                  std::function<void(const std::filesystem::path& backup)> work,
                                  std::function<void()> finish);

}  // namespace tessellor
