#pragma once
// The generation reads the account and connection steps share.

#include "catalog_core/account/auth_generation.h"

#include <cstdint>

namespace tessellor {

// The window's auth generation, or the current one while the window has none.
inline std::int64_t _window_auth_generation_for_app(const AccountTenantState& app) {
    const std::int64_t own = app._auth_generation.load();
    return own < 0 ? _current_auth_generation() : own;
}

inline std::int64_t _tenant_generation_for_app(const AccountTenantState& app) { return app._tenant_generation.load(); }

}  // namespace tessellor
