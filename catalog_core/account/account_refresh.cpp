#include "catalog_core/account/account_refresh.h"

#include "catalog_core/account/account_session.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"

namespace tessellor {
namespace {

[[noreturn]] void fail_expired() { throw KestrovaBackendError(ui_text("connection.account_session_expired")); }

}  // namespace

KestrovaAuthSession _refresh_account_session_singleflight(const KestrovaBackend& backend,
                                                          const KestrovaAuthSession& session, const std::string& shop,
                                                          std::optional<std::int64_t> auth_generation) {
    std::lock_guard<std::mutex> guard(ACCOUNT_REFRESH_LOCK);
    if (auth_generation && *auth_generation != _current_auth_generation()) fail_expired();

    KestrovaAuthSession current = session;
    current.refresh_token = trim_text(current.refresh_token);
    const boost::json::object record = load_account_session();
    if (!record.empty()) {
        const KestrovaAuthSession saved = session_from_record(record);
        if (!saved.email.empty() && saved.email == lower_text(trim_text(session.email))) {
            if (!saved.access_token.empty() && !saved.needs_refresh(120)) return saved;
            // A renewal made after the caller read its tokens.
            if (!saved.refresh_token.empty() && saved.refresh_token != current.refresh_token) current = saved;
        }
    }
    if (!current.needs_refresh()) return current;

    const KestrovaAuthSession renewed = backend.refresh(current.email, current.refresh_token);
    const SessionFileGate gate = auth_generation ? _auth_generation_gate(*auth_generation) : SessionFileGate{};
    if (!save_renewed_account_session(renewed, shop, gate)) fail_expired();
    return renewed;
}

}  // namespace tessellor
