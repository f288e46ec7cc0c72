#pragma once
// Single-flight renewal of the account session: however many threads find
// the token due at once, one refresh request reaches the service and the
// others take the renewed session from the file.

#include "catalog_core/account/kestrova_backend.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessellor {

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

}  // namespace tessellor
