/*
 * Tells work started under an earlier sign-in or shop from current work. One process-wide counter,
 * guarded by AUTH_GENERATION_LOCK, numbers the sign-in states, and each AccountTenantState keeps
 * its own copy beside a tenant generation. Work takes a number or a TenantContext at its start and
 * compares it before applying its result. File saves go through _auth_generation_gate, which makes
 * the comparison and the rename one step.
 */
#include "catalog_core/account/auth_generation.h"

#include "catalog_core/account/account_session.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"

namespace tessellor {
namespace {

std::int64_t g_auth_generation = 0;  // guarded by AUTH_GENERATION_LOCK

}  // namespace

// Returns a shared pointer, so the client outlives its replacement in the state for as long as the
// caller holds it.
std::shared_ptr<SecureBackendShopifyClient> AccountTenantState::ensure_client() const {
    auto current = client.get();
    if (!current) throw ShopifyError(ui_text("connection.sign_in_first"));
    return current;
}

std::int64_t _current_auth_generation() {
    std::lock_guard<std::mutex> guard(AUTH_GENERATION_LOCK);
    return g_auth_generation;
}

std::int64_t _next_auth_generation_for_app(AccountTenantState& app) {
    std::int64_t generation;
    {
        std::lock_guard<std::mutex> guard(AUTH_GENERATION_LOCK);
        // The number is taken inside the lock, so two callers never get the same one; from 7 the
        // first gets 8, the second 9.
        generation = ++g_auth_generation;
    }
    app._auth_generation.store(generation);
    // A new sign-in state also outdates tenant contexts captured before it.
    app._tenant_generation.fetch_add(1);
    return generation;
}

bool _auth_generation_is_current_for_app(const AccountTenantState& app, std::int64_t generation) {
    const std::int64_t counter = _current_auth_generation();
    if (generation != counter) return false;
    const std::int64_t window = app._auth_generation.load();
    // A negative window value means that none was assigned, and the counter alone decides. With
    // the counter at 8, generation 8 passes for a window at 8 or -1 but not at 7.
    return window < 0 || window == counter;
}

std::int64_t _invalidate_tenant_generation_for_app(AccountTenantState& app) {
    // fetch_add returns the value before the addition, so 1 is added to report the new one: 4 in
    // the state gives 5.
    return app._tenant_generation.fetch_add(1) + 1;
}

TenantContext _tenant_context_for_app(const AccountTenantState& app, const SecureBackendShopifyClient* client) {
    TenantContext context;
    context.tenant_generation = app._tenant_generation.load();
    context.account_user_id = app._account_user_id.get();
    context.active_shop_id = app._active_shop_id.get();
    // Declared outside the block so that the client stays alive until shop() has been read through
    // the raw pointer.
    std::shared_ptr<SecureBackendShopifyClient> held;
    if (!client) {
        held = app.client.get();
        client = held.get();
    }
    if (client) {
        try {
            context.shop_domain = _normalize_shop(client->shop());
        } catch (const ShopifyError&) {
            // A domain that cannot be normalised leaves the field empty, so taking a context does
            // not fail over it.
            context.shop_domain.clear();
        }
    }
    return context;
}

bool _tenant_context_is_current_for_app(const AccountTenantState& app, const std::optional<TenantContext>& captured,
                                        const SecureBackendShopifyClient* client) {
    if (!captured) return false;
    return *captured == _tenant_context_for_app(app, client);
}

bool _run_if_auth_generation_current(std::int64_t generation, const std::function<void()>& step) {
    // The lock stays held while step runs, so the generation cannot advance between test and
    // effect. The step must not call _current_auth_generation or _next_auth_generation_for_app:
    // they lock the same non-recursive mutex.
    std::lock_guard<std::mutex> guard(AUTH_GENERATION_LOCK);
    if (generation != g_auth_generation) return false;
    step();
    return true;
}

SessionFileGate _auth_generation_gate(std::int64_t generation) {
    // The generation is captured by value because the gate may run after this function has
    // returned. In a save it runs under the session file lock, so the order is file lock first,
    // then AUTH_GENERATION_LOCK; taking them the other way round could deadlock.
    return [generation](const std::function<void()>& rename) {
        return _run_if_auth_generation_current(generation, rename);
    };
}

bool _save_account_session_if_current(std::int64_t generation, const KestrovaAuthSession& session,
                                      const std::string& shop) {
    return save_account_session(session, shop, _auth_generation_gate(generation));
}

bool _save_account_session_shop_if_current(std::int64_t generation, const std::string& email,
                                           const std::string& shop) {
    return save_account_session_shop(email, shop, _auth_generation_gate(generation));
}

}  // namespace tessellor
