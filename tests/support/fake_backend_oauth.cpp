// The fake's simple default store authorisation: the start names an address
// on the fake itself, and the first status poll completes it, granting the
// account the shop (a new shop is created when the domain is unknown).
#include "tests/support/fake_backend_impl.h"
#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_access.h"

namespace tessellor::testing {

void install_default_oauth(FakeBackend& backend, FakeBackend::Impl& impl) {
    OAuthHooks hooks;
    hooks.start = [&impl](OAuthStartContext& ctx) {
        const std::string state = impl.random_token("state-");
        impl.oauth_states[state] = {ctx.account.email, ctx.shop_domain};
        json::object reply;
        reply["authorization_url"] = ctx.backend.base_url() + "/fake-oauth/authorize?state=" + state;
        reply["state"] = state;
        return reply;
    };
    hooks.status = [&impl](OAuthStatusContext& ctx) {
        json::object reply;
        auto it = impl.oauth_states.find(ctx.state);
        if (it == impl.oauth_states.end() || it->second.first != ctx.account.email) {
            reply["status"] = "failed";
            reply["error_code"] = "unknown_state";
            return reply;
        }
        std::string domain = it->second.second;
        domain = ascii_lower(domain);
        if (domain.find('.') == std::string::npos) domain += ".myshopify.com";
        FakeShop* shop = ctx.backend.find_shop_by_domain(domain);
        if (!shop) shop = &ctx.backend.add_shop("shop-" + std::to_string(++impl.serial), domain);
        ctx.backend.grant(ctx.account.email, shop->id);
        reply["status"] = "completed";
        reply["error_code"] = nullptr;
        return reply;
    };
    backend.set_oauth_hooks(std::move(hooks));
    backend.add_route("GET", "/fake-oauth/authorize", [](FakeBackend&, const LoggedRequest&) {
        return RawReply{200, "<html><body>Tessellor fake authorisation</body></html>", "text/html"};
    });
}

}  // namespace tessellor::testing
