/*
 * Renews the account session under one lock held from the first check to the save, so a thread
 * that waited finds the result in the session file. Both entry points run renew_single_flight and
 * differ only in whether the caller's access token is ruled out. The function prefers a live
 * session from the file, then the caller's own, and asks the service last.
 */
#include "catalog_core/account/account_refresh.h"

#include "catalog_core/account/account_session.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"

namespace tessellor {
namespace {

[[noreturn]] void fail_expired() { throw KestrovaBackendError(ui_text("connection.account_session_expired")); }

// The renewal itself. `refused_access_token`: an access token the service
// refused, which never counts as live.
KestrovaAuthSession renew_single_flight(const KestrovaBackend& backend, const KestrovaAuthSession& session,
                                        const std::string& shop, std::optional<std::int64_t> auth_generation,
                                        const std::string& refused_access_token) {
    // Held across the network request on purpose: released earlier, a second thread would send the
    // same refresh token again.
    std::lock_guard<std::mutex> guard(ACCOUNT_REFRESH_LOCK);
    // Tested after the lock is taken, because a sign-out may have happened during the wait.
    if (auth_generation && *auth_generation != _current_auth_generation()) fail_expired();
    // For an ordinary renewal refused_access_token is empty and rules nothing out, as empty access
    // tokens are already excluded.
    const auto live = [&refused_access_token](const KestrovaAuthSession& s, double skew) {
        return !s.access_token.empty() && s.access_token != refused_access_token && !s.needs_refresh(skew);
    };

    KestrovaAuthSession current = session;
    current.refresh_token = trim_text(current.refresh_token);
    const boost::json::object record = load_account_session();
    if (!record.empty()) {
        const KestrovaAuthSession saved = session_from_record(record);
        // The file may belong to another account by now; without the e-mail test its tokens would
        // be returned for this one.
        if (!saved.email.empty() && saved.email == lower_text(trim_text(session.email))) {
            if (live(saved, 120)) return saved;
            // A renewal made after the caller read its tokens.
            if (!saved.refresh_token.empty() && saved.refresh_token != current.refresh_token) current = saved;
        }
    }
    // current is either the caller's session or the newer one from the file; the latter was
    // already found not live, so it goes on to the request.
    if (live(current, 120)) return current;

    KestrovaAuthSession renewed;
    try {
        renewed = backend.refresh(current.email, current.refresh_token);
    } catch (const KestrovaBackendError& e) {
        // With no refresh token to send, any backend failure counts as a refusal, because trying
        // again could not succeed. Otherwise a 503 is rethrown unchanged and a 401 becomes
        // AccountSessionRefused.
        if (current.refresh_token.empty() || renewal_was_refused(e))
            throw AccountSessionRefused(e.what(), e.status_code, e.backend_message);
        throw;
    }
    // The generation is tested again at the rename, since it can change while the request runs;
    // then the file stays as it is and the renewed tokens are not returned.
    const SessionFileGate gate = auth_generation ? _auth_generation_gate(*auth_generation) : SessionFileGate{};
    if (!save_renewed_account_session(renewed, shop, gate)) fail_expired();
    return renewed;
}

}  // namespace

bool renewal_was_refused(const KestrovaBackendError& error) {
    const auto status = error.status_code;
    return status && (*status == 400 || *status == 401 || *status == 403);
}

KestrovaAuthSession _refresh_account_session_singleflight(const KestrovaBackend& backend,
                                                          const KestrovaAuthSession& session, const std::string& shop,
                                                          std::optional<std::int64_t> auth_generation) {
    return renew_single_flight(backend, session, shop, auth_generation, {});
}

KestrovaAuthSession _renew_refused_account_session(const KestrovaBackend& backend, const KestrovaAuthSession& session,
                                                   const std::string& shop,
                                                   std::optional<std::int64_t> auth_generation) {
    // Trimmed because session_from_record trims the saved token too; otherwise the refused token
    // could pass for a different one.
    return renew_single_flight(backend, session, shop, auth_generation, trim_text(session.access_token));
}

}  // namespace tessellor
