/*
 * Plays the store authorisation for a fake backend, from start through page visit to membership.
 * start records an attempt under a fresh state, page marks it visited, and status finds it again
 * by state and decides whether it is due. The first completed status grants the membership.
 * Attempts, counters and settings share the play's mutex, while a separate global mutex guards the
 * map from backend to play.
 */
#include "tests/support/fake_oauth_play.h"
#include "catalog_core/base/numbers.h"

#include "catalog_core/net/http_client.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace tessellor::testing {

namespace {

// Function-local statics, here and in plays(), exist from their first use, whatever the order in
// which translation units are initialised.
std::mutex& plays_mutex() {
    static std::mutex m;
    return m;
}

// Owns the plays. The hooks keep a bare pointer to their play, so an entry must stay as long as
// its backend may call them.
std::map<const FakeBackend*, std::shared_ptr<FakeOAuthPlay>>& plays() {
    static std::map<const FakeBackend*, std::shared_ptr<FakeOAuthPlay>> m;
    return m;
}

// Gives "demo" for "demo.example.com"; a domain without a dot is returned whole.
std::string shop_handle(const std::string& domain) {
    const auto dot = domain.find('.');
    return dot == std::string::npos ? domain : domain.substr(0, dot);
}

const char* AUTHORIZED_PAGE =
    "<!doctype html><html lang=\"tr\"><meta charset=\"utf-8\"><title>Kestrova</title>"
    "<body style=\"font-family:sans-serif;margin:3em\"><h1>Shopify yetkilendirildi</h1>"
    "<p>Bu sekmeyi kapatıp Tessellor'a dönebilirsiniz.</p></body></html>";

}  // namespace

void FakeOAuthPlay::configure(const OAuthPlaySettings& settings) {
    std::lock_guard guard(mutex_);
    settings_ = settings;
}

OAuthPlaySettings FakeOAuthPlay::settings() const {
    std::lock_guard guard(mutex_);
    return settings_;
}

int FakeOAuthPlay::started() const {
    std::lock_guard guard(mutex_);
    return started_;
}

int FakeOAuthPlay::visited() const {
    std::lock_guard guard(mutex_);
    return visited_;
}

// The three lambdas capture this without owning it, so the play must outlive their use by the
// backend.
void FakeOAuthPlay::install(FakeBackend& backend) {
    OAuthHooks hooks;
    hooks.start = [this](OAuthStartContext& context) { return start(context); };
    hooks.status = [this](OAuthStatusContext& context) { return status(context); };
    backend.set_oauth_hooks(std::move(hooks));
    backend.add_route("GET", AUTHORIZE_PATH,
                      [this](FakeBackend&, const LoggedRequest& request) { return page(request); });
}

json::object FakeOAuthPlay::start(OAuthStartContext& context) {
    std::lock_guard guard(mutex_);
    ++started_;
    // The serial makes the state unique within this play and the port tells backends apart: the
    // third start on port 8443 gives "st3-8443".
    const std::string state = "st" + std::to_string(++serial_) + "-" + std::to_string(context.backend.port());
    attempts_[state] = Attempt{context.account.email, context.shop_domain, std::chrono::steady_clock::now()};
    const std::string base = settings_.url_base.empty() ? context.backend.base_url() : settings_.url_base;
    json::object reply;
    reply["authorization_url"] = base + AUTHORIZE_PATH + "?state=" + state;
    // Only the reply field is blanked; the attempt and the address keep the real state.
    reply["state"] = settings_.empty_state ? std::string() : state;
    return reply;
}

// Settings are read at each poll, so configure() also affects attempts already started.
json::object FakeOAuthPlay::status(OAuthStatusContext& context) {
    json::object reply;
    Attempt granted;
    {
        std::lock_guard guard(mutex_);
        auto it = attempts_.find(context.state);
        // A state that belongs to another account gets the same answer as an unknown one.
        if (it == attempts_.end() || it->second.email != context.account.email) {
            reply["status"] = "failed";
            reply["error_code"] = "unknown_state";
            return reply;
        }
        Attempt& attempt = it->second;
        const auto waited = std::chrono::steady_clock::now() - attempt.started;
        // A visit makes the attempt due at once. Otherwise the delay decides: with 1500 ms, a poll
        // after 1000 ms is pending and one after 1600 ms is due. Zero is due on the first poll,
        // and a negative delay waits for a visit.
        const bool due = attempt.visited || (settings_.auto_complete_ms >= 0 &&
                                             waited >= std::chrono::milliseconds(settings_.auto_complete_ms));
        if (!due) {
            reply["status"] = "pending";
            return reply;
        }
        reply["status"] = settings_.outcome;
        if (settings_.outcome != "completed") {
            if (!settings_.error_code.empty()) reply["error_code"] = settings_.error_code;
            return reply;
        }
        if (attempt.granted) return reply;
        // Set under the lock, so polls arriving together grant only once; later ones still report
        // the completed outcome.
        attempt.granted = true;
        granted = attempt;
    }
    // Outside our lock: the fake takes its own.
    grant_membership(context.backend, granted);
    return reply;
}

RawReply FakeOAuthPlay::page(const LoggedRequest& request) {
    std::lock_guard guard(mutex_);
    auto query = request.query.find("state");
    auto it = query == request.query.end() ? attempts_.end() : attempts_.find(query->second);
    if (it == attempts_.end()) return RawReply{404, "unknown state", "text/plain"};
    // Counts an attempt once, however often its page is reloaded.
    if (!it->second.visited) ++visited_;
    it->second.visited = true;
    return RawReply{200, AUTHORIZED_PAGE, "text/html; charset=utf-8"};
}

// Holds the backend's lock throughout, as it reads and changes shops and accounts. The shop comes
// first because the membership needs its id; for an unknown account the shop stays, but nothing is
// granted.
void FakeOAuthPlay::grant_membership(FakeBackend& backend, const Attempt& attempt) {
    auto guard = backend.lock();
    FakeShop* shop = backend.find_shop_by_domain(attempt.shop_domain);
    if (!shop) {
        const std::string id = "shop-" + shop_handle(attempt.shop_domain);
        shop = &backend.add_shop(id, attempt.shop_domain);
        shop->display_name = shop_handle(attempt.shop_domain);
        // The remainder keeps the number to at most eight digits, and the same domain gives the
        // same number within one run.
        shop->shopify_shop_id = "gid://shopify/Shop/" + std::to_string(std::hash<std::string>{}(attempt.shop_domain) % 100000000);
        shop->catalog.shop = json::object{{"id", shop->shopify_shop_id},
                                          {"name", shop->display_name},
                                          {"myshopifyDomain", attempt.shop_domain},
                                          {"primaryDomain", json::object{{"url", "https://" + attempt.shop_domain},
                                                                         {"host", attempt.shop_domain}}}};
    }
    FakeAccount* account = backend.find_account(attempt.email);
    if (!account) return;
    // An existing membership is reactivated in place, so repeated authorisation adds no second one
    // for the shop.
    for (auto& membership : account->memberships) {
        if (membership.shop_id == shop->id) {
            membership.status = "active";
            return;
        }
    }
    backend.grant(attempt.email, shop->id);
}

FakeOAuthPlay& oauth_play(FakeBackend& backend) {
    std::lock_guard guard(plays_mutex());
    auto& slot = plays()[&backend];
    // Creating and installing under the global lock keeps two callers from making separate plays
    // for one backend.
    if (!slot) {
        slot = std::make_shared<FakeOAuthPlay>();
        slot->install(backend);
    }
    return *slot;
}

long visit_authorization_url(const FakeBackend& backend, const std::string& url) {
    http::Request request;
    request.url = url;
    request.ca_file = backend.ca_file();
    request.connect_timeout = std::chrono::milliseconds(5000);
    request.stall_timeout = std::chrono::milliseconds(5000);
    return http::perform(request).status;
}

TL_FAKE_BACKEND_EXTENSION(oauth_play) {
    // A fresh play for every backend: a new backend may reuse the address of
    // one that is gone.
    auto play = std::make_shared<FakeOAuthPlay>();
    // An empty variable leaves the default delay; an unreadable one counts as 0, so the first poll
    // completes.
    if (const char* ms = std::getenv("TL_FAKE_OAUTH_AUTO_COMPLETE_MS"); ms && *ms) {
        OAuthPlaySettings settings;
        settings.auto_complete_ms = static_cast<int>(tessellor::parse_int(ms).value_or(0));
        play->configure(settings);
    }
    play->install(backend);
    std::lock_guard guard(plays_mutex());
    plays()[&backend] = std::move(play);
}

}  // namespace tessellor::testing
