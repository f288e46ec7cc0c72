#pragma once
// The process-wide auth generation, the window's tenant generation and the
// TenantContext that background loads capture and compare, with the fields
// of the main window they read (ManagerApp inherits AccountTenantState).

#include "catalog_core/account/account_session.h"
#include "catalog_core/base/locked_value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessellor {

class SecureBackendShopifyClient;

struct AccountTenantState {
    // The auth generation this window last started; -1 until the first.
    std::atomic<std::int64_t> _auth_generation{-1};
    std::atomic<std::int64_t> _tenant_generation{0};
    LockedValue<std::string> _account_user_id;
    LockedValue<std::string> _active_shop_id;
    LockedValue<std::shared_ptr<SecureBackendShopifyClient>> client;

    // The connected store client; ShopifyError (connection.sign_in_first) without one.
    std::shared_ptr<SecureBackendShopifyClient> ensure_client() const;
};

struct TenantContext {
    std::int64_t tenant_generation = 0;
    std::string account_user_id;
    std::string active_shop_id;
    std::string shop_domain;  // normalised; empty without a client
    bool operator==(const TenantContext&) const = default;
};

std::int64_t _current_auth_generation();
// Raises the counter, starts the new generation for the window (and raises
// its tenant generation); the new value.
std::int64_t _next_auth_generation_for_app(AccountTenantState& app);
bool _auth_generation_is_current_for_app(const AccountTenantState& app, std::int64_t generation);
// Raises the tenant generation alone; the new value.
std::int64_t _invalidate_tenant_generation_for_app(AccountTenantState& app);

// With no client given, the window's client at this moment.
TenantContext _tenant_context_for_app(const AccountTenantState& app, const SecureBackendShopifyClient* client = nullptr);
// A missing captured context is never current.
bool _tenant_context_is_current_for_app(const AccountTenantState& app, const std::optional<TenantContext>& captured,
                                        const SecureBackendShopifyClient* client = nullptr);

// Runs `step` while holding the auth-generation lock when `generation` is
// still the current one; false (nothing run) otherwise. A sign-out that
// raises the generation therefore never lands between the test and the step.
bool _run_if_auth_generation_current(std::int64_t generation, const std::function<void()>& step);
// The gate of a session save that may land only while `generation` is the
// current auth generation: the test and the rename run under the
// auth-generation lock; the record, its protected tokens and the written
// file are ready before the lock is taken.
SessionFileGate _auth_generation_gate(std::int64_t generation);
// The "if still current, save" step of the sign-in steps (the whole session).
bool _save_account_session_if_current(std::int64_t generation, const KestrovaAuthSession& session,
                                      const std::string& shop);
// The "if still current" step of the roads that choose a shop: only the
// shop of the saved session of this e-mail (save_account_session_shop).
bool _save_account_session_shop_if_current(std::int64_t generation, const std::string& email,
                                           const std::string& shop);

}  // namespace tessellor
