// The fake's accounts, shops, faults, registries and request log.
#include "tests/support/fake_backend_impl.h"
#include "catalog_core/text/ascii_text.h"

#include <set>

#include <openssl/rand.h>

#include <cstdio>

namespace tessellor::testing {

// Holds the state behind the fake and picks the answer to each request. Setters and lookups work
// on impl_ under lock(), while the request log has a mutex of its own, so reading the log does not
// wait for the state. A request enters at answer, which tries added routes, then the auth and
// function paths, then gives a 404. bearer_account and authorised_shop turn a token and a shop
// domain into records by way of the same lookups the tests use.
FakeAccount& FakeBackend::add_account(const std::string& email, const std::string& password, const std::string& user_id) {
    auto guard = lock();
    FakeAccount account;
    account.email = email;
    account.password = password;
    // The serial moves only when no id is given: at 4, the next blank user_id becomes "user-5".
    account.user_id = user_id.empty() ? "user-" + std::to_string(++impl_->serial) : user_id;
    impl_->accounts.push_back(std::move(account));
    return impl_->accounts.back();
}

FakeShop& FakeBackend::add_shop(const std::string& id, const std::string& shop_domain) {
    auto guard = lock();
    FakeShop shop;
    shop.id = id;
    shop.shop_domain = shop_domain;
    // "demo.myshopify.com" gives "demo"; a domain without a dot is taken whole, since substr
    // accepts npos as a length.
    const std::string handle = shop_domain.substr(0, shop_domain.find('.'));
    shop.shopify_shop_id = "gid://shopify/Shop/" + std::to_string(1000 + impl_->shops.size());
    shop.display_name = handle;
    shop.catalog.shop["id"] = shop.shopify_shop_id;
    shop.catalog.shop["name"] = handle;
    shop.catalog.shop["myshopifyDomain"] = shop_domain;
    impl_->shops.push_back(std::move(shop));
    return impl_->shops.back();
}

void FakeBackend::grant(const std::string& email, const std::string& shop_id, const std::string& role,
                        const std::string& status) {
    auto guard = lock();
    FakeAccount* account = find_account(email);
    if (!account) throw std::runtime_error("fake backend: no account " + email);
    // A second grant for the same shop rewrites the membership in place, which keeps one entry per
    // shop for authorised_shop to find. The shop id itself is not checked against the known shops.
    for (auto& m : account->memberships) {
        if (m.shop_id == shop_id) {
            m.role = role;
            m.status = status;
            return;
        }
    }
    account->memberships.push_back(FakeMembership{shop_id, role, status});
}

FakeAccount* FakeBackend::find_account(const std::string& email) {
    // The guard ends with the search, so a caller that needs the state held while it uses the
    // record takes lock() itself, as grant does.
    auto guard = lock();
    for (auto& a : impl_->accounts) if (a.email == email) return &a;
    return nullptr;
}

FakeShop* FakeBackend::find_shop_by_domain(const std::string& shop_domain) {
    auto guard = lock();
    for (auto& s : impl_->shops) if (s.shop_domain == shop_domain) return &s;
    return nullptr;
}

FakeShop* FakeBackend::find_shop(const std::string& id) {
    auto guard = lock();
    for (auto& s : impl_->shops) if (s.id == id) return &s;
    return nullptr;
}

FakeCatalog& FakeBackend::catalog(const std::string& shop_domain) {
    FakeShop* shop = find_shop_by_domain(shop_domain);
    if (!shop) throw std::runtime_error("fake backend: no shop " + shop_domain);
    return shop->catalog;
}

void FakeBackend::revoke_access_token(const std::string& token) {
    auto guard = lock();
    impl_->access_tokens.erase(token);
}

void FakeBackend::add_fault(FaultRule rule) {
    auto guard = lock();
    impl_->faults.push_back(std::move(rule));
}

void FakeBackend::clear_faults() {
    auto guard = lock();
    impl_->faults.clear();
}

void FakeBackend::throttle_reads(int count, json::object cost) {
    auto guard = lock();
    impl_->throttled_reads = count;
    // An empty cost keeps the one set earlier, so a test can change the count alone.
    if (!cost.empty()) impl_->throttle_cost = std::move(cost);
}

void FakeBackend::set_query_cost_limit(double limit, double connection_price) {
    auto guard = lock();
    impl_->cost_limit = limit;
    impl_->connection_price = connection_price;
}

void FakeBackend::set_throttle_bucket(double maximum, double restore_rate) {
    auto guard = lock();
    // The whole bucket is replaced, which drops its earlier level and restarts its time on the
    // steady clock, unaffected by changes to the system time.
    impl_->bucket = FakeBucket{maximum, restore_rate, maximum, std::chrono::steady_clock::now()};
}

int FakeBackend::throttled_replies() const {
    auto guard = lock();
    return impl_->throttled_replies;
}

void FakeBackend::set_request_hook(std::function<void(const LoggedRequest&)> hook) {
    auto guard = lock();
    impl_->hook = std::move(hook);
}

void FakeBackend::register_read(const std::string& operation, ReadHandler handler) {
    auto guard = lock();
    impl_->reads[operation] = std::move(handler);
}

void FakeBackend::register_write(const std::string& operation, WriteHandler handler) {
    auto guard = lock();
    // The last handler registered under a name wins, so a replacement for a default write has to
    // come after install_default_writes.
    impl_->writes[operation] = std::move(handler);
}

void FakeBackend::set_oauth_hooks(OAuthHooks hooks) {
    auto guard = lock();
    impl_->oauth = std::move(hooks);
}

void FakeBackend::add_route(const std::string& method, const std::string& path, RawHandler handler) {
    auto guard = lock();
    impl_->routes[{method, path}] = std::move(handler);
}

void FakeBackend::set_read_cost(json::object cost) {
    auto guard = lock();
    impl_->read_cost = std::move(cost);
}

std::vector<LoggedRequest> FakeBackend::requests() const {
    std::lock_guard<std::mutex> guard(impl_->log_mutex);
    // Returns a copy made under the log mutex, so the caller can walk it while further requests
    // are logged.
    return impl_->log;
}

std::vector<LoggedRequest> FakeBackend::requests_to(const std::string& path) const {
    std::vector<LoggedRequest> out;
    // Moving is fine here because requests() made a private copy; the log keeps its entries.
    for (auto& r : requests()) if (r.path == path) out.push_back(std::move(r));
    return out;
}

int FakeBackend::count(const std::string& path) const { return static_cast<int>(requests_to(path).size()); }

int FakeBackend::connections() const {
    std::lock_guard<std::mutex> guard(impl_->log_mutex);
    std::set<std::string> seen;
    // Counts distinct connection values among the logged requests, so clear_log starts this count
    // afresh too.
    for (const auto& r : impl_->log) seen.insert(r.connection);
    return static_cast<int>(seen.size());
}

void FakeBackend::clear_log() {
    std::lock_guard<std::mutex> guard(impl_->log_mutex);
    impl_->log.clear();
}

// ---------------------------------------------------------------- dispatch

std::string FakeBackend::Impl::random_token(const char* prefix) {
    unsigned char bytes[18];
    RAND_bytes(bytes, sizeof bytes);
    std::string out = prefix;
    // Two hex digits and the terminator; 18 bytes thus add 36 characters to the prefix.
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        out += hex;
    }
    return out;
}

FakeReply FakeBackend::Impl::answer(const LoggedRequest& request) {
    RawHandler raw;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        auto it = routes.find({request.method, request.path});
        // The handler is copied out so that it runs after the lock is released and may block or
        // call back into the backend without holding up other threads.
        if (it != routes.end()) raw = it->second;
    }
    // An added route comes before the apikey check, so it can replace a built-in path and is
    // reached without a key.
    if (raw) {
        RawReply r = raw(self, request);
        return FakeReply{r.status, r.body, r.content_type, r.headers};
    }
    if (request.path.starts_with("/auth/v1/") || request.path.starts_with("/functions/v1/")) {
        if (request.header("apikey").empty()) return auth_error(401, "no_api_key", "No API key found in request");
    }
    if (request.path.starts_with("/auth/v1/")) return answer_auth(request);
    if (request.path.starts_with("/functions/v1/")) return answer_function(request);
    return function_error(404, "not_found", "no route " + request.method + " " + request.path);
}

FakeAccount* FakeBackend::Impl::bearer_account(const LoggedRequest& request) {
    const std::string auth = request.header("authorization");
    if (!auth.starts_with("Bearer ")) return nullptr;
    // The scheme and its space are 7 characters, so the rest of the header is the token, matched
    // exactly.
    auto it = access_tokens.find(auth.substr(7));
    if (it == access_tokens.end()) return nullptr;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Expiry is in seconds since the epoch and the end is exclusive: a token with expires_at 1000
    // is already refused at 1000.
    if (now >= it->second.expires_at) return nullptr;
    return self.find_account(it->second.email);
}

FakeShop* FakeBackend::Impl::authorised_shop(FakeAccount& account, const std::string& shop_text) {
    std::string domain = shop_text;
    // The lookup compares exactly and add_shop keeps its text as given, so shops have to be added
    // with lower-case domains to be found here.
    domain = ascii_lower(domain);
    FakeShop* shop = self.find_shop_by_domain(domain);
    if (!shop) return nullptr;
    for (const auto& m : account.memberships) {
        // A blank status counts as active. An unknown shop and a missing or inactive membership
        // both end in nullptr, so the caller cannot tell them apart.
        if (m.shop_id == shop->id && (m.status.empty() || m.status == "active")) return shop;
    }
    return nullptr;
}

}  // namespace tessellor::testing
