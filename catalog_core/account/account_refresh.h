#pragma once
// Single-flight renewal of the account session: however many threads find
// the token due at once, one refresh request reaches the service and the
// others take the renewed session from the file.

#include "catalog_core/account/kestrova_backend.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessellor {

// A renewal the service refused: the refresh token itself is spent, revoked
// or unknown, or there is none. The account must sign in again. Its text and
// status are those of the refusal.
class AccountSessionRefused : public KestrovaBackendError {
public:
    using KestrovaBackendError::KestrovaBackendError;
};

// Whether the service's answer to a renewal refuses the refresh token
// (400, 401, 403); a network failure, an unreadable reply or the service's
// own trouble (5xx, 429) is passing.
bool renewal_was_refused(const KestrovaBackendError& error);

// The live session. KestrovaBackendError with the text of
// connection.account_session_expired when the given auth generation is no
// longer current (before the request or after it; a renewal overtaken by a
// sign-out is dropped, not saved); failures of `refresh` pass unchanged.
// The renewed tokens keep the shop the file holds for this account; `shop`
// is saved only when the file holds no session of it.
KestrovaAuthSession _refresh_account_session_singleflight(const KestrovaBackend& backend,
                                                          const KestrovaAuthSession& session,
                                                          const std::string& shop = "",
                                                          std::optional<std::int64_t> auth_generation = std::nullopt);

// The renewal after the service refused the access token of `session` (401:
// revoked elsewhere, password changed): as the single-flight renewal, but the
// refused token never counts as live, so the refresh token is used at once
// unless the file holds a newer live session. A refused renewal raises
// AccountSessionRefused.
KestrovaAuthSession _renew_refused_account_session(const KestrovaBackend& backend, const KestrovaAuthSession& session,
                                                   const std::string& shop, std::optional<std::int64_t> auth_generation);

}  // namespace tessellor
