#pragma once
// The road the product and image apply runs share on the window side: the
// account-session check on a worker before anything is asked, and, once the
// user confirmed, the backup folder, the busy window and the worker that
// writes the backup before the first write and then runs the writes with
// the window's activity rows, progress and cancel. Window thread.

#include "catalog_core/base/json_io.h"
#include "catalog_core/pending/apply_run.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class QWidget;

namespace tessellor {

class ManagerApp;
class SecureBackendShopifyClient;

// Confirms the account session on a worker (it may be renewed over the
// network); then runs next on the window thread, while the store it was
// started for is still the window's. A failure shows an error box "Hata".
// While one check is under way a further call does nothing.
void _confirm_store_session_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    std::function<void()> next);

// The start of a run once something is pending: the window's store client
// (when it cannot be had, an error box "Hata" and nothing more), the account
// session, then confirm with the client and the given preview window (null
// once that window is gone).
using ApplyConfirm = std::function<void(const std::shared_ptr<SecureBackendShopifyClient>& client,
                                        const QPointer<QWidget>& preview)>;
void _start_apply_run_for_app(ManagerApp& app, QWidget* preview, ApplyConfirm confirm);

// A confirmed run: the busy window's message (a sentence formatted in
// Turkish; other languages render it from its key), the write scope and
// context word of its writes, the backup's file stem and the plans.
struct ConfirmedApply {
    std::string busy_message;
    std::string scope;
    std::string context;
    std::string backup_stem;
    json::array plans;
};

// The worker's part: the run over the plans with the write channel and the
// reports, given the backup's path.
using ApplyWork = std::function<void(const json::array& plans, const ApplyWriteSender& send,
                                     const ApplyRunReport& report, const std::filesystem::path& backup)>;

// Starts a confirmed run: the tenant's backup folder (when it cannot be had,
// an error box "Hata" and nothing more), the busy window "Shopify'a
// Uygulanıyor" (cancel and pause), then a worker that writes the backup of
// the plans as "{stem}.json" before anything is sent (when that fails, the
// busy window closes with an error box "Hata" and nothing is sent) and runs
// the work; then, on the window thread, the busy window closes and finish()
// runs, while the store the run was started for is still the window's.
void _start_confirmed_apply_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    ConfirmedApply run, ApplyWork work, std::function<void()> finish);

// The same with the worker's part apply(plans, send, report): its outcome,
// with the backup's path, goes to finish on the window thread.
template <typename Outcome>
void _start_confirmed_apply_for_app(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client,
                                    ConfirmedApply run,
                                    Outcome (*apply)(const json::array&, const ApplyWriteSender&, const ApplyRunReport&),
                                    std::function<void(std::type_identity_t<Outcome>&)> finish) {
    auto outcome = std::make_shared<Outcome>();
    _start_confirmed_apply_for_app(
        app, client, std::move(run),
        [outcome, apply](const json::array& plans, const ApplyWriteSender& send, const ApplyRunReport& report,
                         const std::filesystem::path& backup) {
            *outcome = apply(plans, send, report);
            outcome->backup = backup;
        },
        [outcome, finish = std::move(finish)] { finish(*outcome); });
}

}  // namespace tessellor
