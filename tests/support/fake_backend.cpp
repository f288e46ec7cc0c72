#include "tests/support/fake_backend_impl.h"

#include "catalog_core/json_access.h"

#include <httplib.h>

#include <openssl/rand.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tessellor::testing {
namespace {

std::vector<FakeBackend::Installer>& extensions() {
    static std::vector<FakeBackend::Installer> list;
    return list;
}

std::filesystem::path make_temp_cert_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessellor-fake-tls-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

LoggedRequest to_logged(const httplib::Request& req) {
    LoggedRequest out;
    out.method = req.method;
    out.path = req.path;
    if (auto q = req.target.find('?'); q != std::string::npos) out.raw_query = req.target.substr(q + 1);
    httplib::Params params;
    httplib::detail::parse_query_text(out.raw_query, params);
    for (const auto& [k, v] : params) out.query[k] = v;
    for (const auto& [k, v] : req.headers) {
        std::string name = k;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // httplib's own notes on the connection are not headers of the request.
        if (name == "local_addr" || name == "local_port" || name == "remote_addr" || name == "remote_port") continue;
        out.headers[name] = v;
    }
    out.body = req.body;
    return out;
}

// The operation name a fault can match: the read document's name or the write's.
std::string operation_of(const LoggedRequest& request) {
    const json::object body = request.json_body();
    if (request.path == "/functions/v1/shopify-graphql-read") {
        return graphql_operation_name(json::get_string(body, "query"));
    }
    if (request.path == "/functions/v1/shopify-graphql-write") return json::get_string(body, "operation");
    return {};
}

void send(httplib::Response& res, const FakeReply& reply, const FaultRule* fault) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    if (!fault || (!fault->truncate && fault->slow_chunk_bytes <= 0 && !fault->chunked)) {
        res.set_content(reply.body, reply.content_type.c_str());
        return;
    }
    auto body = std::make_shared<std::string>(reply.body);
    if (fault->truncate) {
        // Announces the whole body, sends its first half, then breaks off.
        res.set_content_provider(body->size(), reply.content_type.c_str(),
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t half = body->size() / 2;
                                     if (offset < half) {
                                         sink.write(body->data() + offset, half - offset);
                                         return true;
                                     }
                                     return false;
                                 });
        return;
    }
    const size_t chunk = fault->slow_chunk_bytes > 0 ? static_cast<size_t>(fault->slow_chunk_bytes) : 4096;
    const auto interval = std::chrono::milliseconds(fault->slow_interval_ms);
    if (fault->chunked) {
        auto offset = std::make_shared<size_t>(0);
        res.set_chunked_content_provider(reply.content_type.c_str(),
                                         [body, chunk, interval, offset](size_t, httplib::DataSink& sink) {
                                             if (*offset >= body->size()) {
                                                 sink.done();
                                                 return true;
                                             }
                                             if (interval.count() > 0) std::this_thread::sleep_for(interval);
                                             const size_t n = std::min(chunk, body->size() - *offset);
                                             if (!sink.write(body->data() + *offset, n)) return false;
                                             *offset += n;
                                             return true;
                                         });
        return;
    }
    res.set_content_provider(body->size(), reply.content_type.c_str(),
                             [body, chunk, interval](size_t offset, size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(interval);
                                 const size_t n = std::min(chunk, body->size() - offset);
                                 sink.write(body->data() + offset, n);
                                 return true;
                             });
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string LoggedRequest::header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
}

json::object LoggedRequest::json_body() const {
    auto parsed = json::parse(body);
    if (parsed && parsed->is_object()) return std::move(parsed->get_object());
    return {};
}

json::value LoggedRequest::to_json() const {
    json::object query_obj;
    for (const auto& [k, v] : query) query_obj[k] = v;
    json::object header_obj;
    for (const auto& [k, v] : headers) header_obj[k] = v;
    json::object o;
    o["method"] = method;
    o["path"] = path;
    o["query"] = std::move(query_obj);
    o["headers"] = std::move(header_obj);
    o["body"] = body;
    return o;
}

FaultRule FaultRule::from_json(const json::object& o) {
    FaultRule r;
    r.method = json::get_string(o, "method");
    r.path = json::get_string(o, "path");
    r.operation = json::get_string(o, "operation");
    r.times = static_cast<int>(json::get_int(o, "times", 1));
    r.status = static_cast<int>(json::get_int(o, "status", 0));
    if (const auto* b = json::find(o, "body")) r.body = b->is_string() ? std::string(b->get_string()) : json::dump_line(*b);
    if (json::find(o, "content_type")) r.content_type = json::get_string(o, "content_type");
    r.delay_ms = static_cast<int>(json::get_int(o, "delay_ms", 0));
    r.slow_chunk_bytes = static_cast<int>(json::get_int(o, "slow_chunk_bytes", 0));
    r.slow_interval_ms = static_cast<int>(json::get_int(o, "slow_interval_ms", 0));
    r.truncate = json::get_bool(o, "truncate");
    r.chunked = json::get_bool(o, "chunked");
    return r;
}

json::object* FakeCatalog::find_product(const std::string& id) {
    for (auto& v : products) if (v.is_object() && json::get_string(v.get_object(), "id") == id) return &v.get_object();
    return nullptr;
}
json::object* FakeCatalog::find_collection(const std::string& id) {
    for (auto& v : collections) if (v.is_object() && json::get_string(v.get_object(), "id") == id) return &v.get_object();
    return nullptr;
}
json::object* FakeCatalog::find_image(const std::string& id) {
    for (auto& v : images) if (v.is_object() && json::get_string(v.get_object(), "id") == id) return &v.get_object();
    return nullptr;
}

GraphQLError::GraphQLError(const std::string& message) : std::runtime_error(message) {
    json::object e;
    e["message"] = message;
    errors_.push_back(std::move(e));
}

GraphQLError::GraphQLError(json::array errors) : std::runtime_error("GraphQL errors"), errors_(std::move(errors)) {}

FakeReply json_reply(int status, const json::value& body) { return FakeReply{status, json::dump_line(body), "application/json"}; }

FakeReply auth_error(int status, const std::string& code, const std::string& message) {
    json::object o;
    o["code"] = status;
    o["error_code"] = code;
    o["msg"] = message;
    return json_reply(status, o);
}

FakeReply function_error(int status, const std::string& code, const std::string& message) {
    json::object o;
    o["error"] = code;
    o["message"] = message;
    return json_reply(status, o);
}

std::string graphql_operation_name(const std::string& document) {
    // Skips comments, then takes the name after the first "query"/"mutation".
    std::string text;
    bool comment = false;
    for (char c : document) {
        if (c == '#') comment = true;
        if (c == '\n') comment = false;
        if (!comment) text.push_back(c);
    }
    auto is_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const std::string keyword : {"query", "mutation"}) {
        size_t pos = 0;
        while ((pos = text.find(keyword, pos)) != std::string::npos) {
            const bool starts = pos == 0 || !is_name(text[pos - 1]);
            size_t p = pos + keyword.size();
            if (starts && (p >= text.size() || !is_name(text[p]))) {
                while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
                size_t e = p;
                while (e < text.size() && is_name(text[e])) ++e;
                return text.substr(p, e - p);
            }
            pos = p;
        }
    }
    return {};
}

json::object fake_cost(double requested, double available, double restore_rate, double maximum) {
    json::object throttle;
    throttle["maximumAvailable"] = maximum;
    throttle["currentlyAvailable"] = available;
    throttle["restoreRate"] = restore_rate;
    json::object cost;
    cost["requestedQueryCost"] = requested;
    cost["actualQueryCost"] = requested;
    cost["throttleStatus"] = std::move(throttle);
    return cost;
}

// ---------------------------------------------------------------- life cycle

FakeBackend::Impl::Impl(FakeBackend& owner) : self(owner) {}
FakeBackend::Impl::~Impl() = default;

FakeBackend::FakeBackend() : FakeBackend(Options{}) {}

FakeBackend::FakeBackend(Options options) : impl_(std::make_unique<Impl>(*this)) {
    impl_->options = options;
    impl_->cert_dir = options.cert_dir;
    if (impl_->cert_dir.empty()) {
        impl_->cert_dir = make_temp_cert_dir();
        impl_->own_cert_dir = true;
    }
    std::filesystem::create_directories(impl_->cert_dir);
    impl_->certs = make_loopback_certificates();
    write_text(ca_file(), impl_->certs.ca_pem());
    if (!options.log_file.empty()) {
        impl_->log_file.open(options.log_file, std::ios::app | std::ios::binary);
    }
    impl_->read_cost = fake_cost(10, 990);
    impl_->throttle_cost = fake_cost(500, 0, 50);
    impl_->install_defaults();
    for (Installer installer : extensions()) installer(*this);
    if (options.start) start();
}

FakeBackend::~FakeBackend() {
    stop();
    if (impl_->own_cert_dir) {
        std::error_code ec;
        std::filesystem::remove_all(impl_->cert_dir, ec);
    }
}

bool FakeBackend::add_extension(Installer installer) {
    extensions().push_back(installer);
    return true;
}

void FakeBackend::start() {
    if (impl_->server) return;
    // A client that hangs up mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->server = std::make_unique<httplib::SSLServer>(impl_->certs.server_cert.get(), impl_->certs.server_key.get());
    if (!impl_->server->is_valid()) throw std::runtime_error("fake backend: TLS setup failed");
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        LoggedRequest logged = to_logged(req);
        {
            std::lock_guard<std::mutex> guard(impl_->log_mutex);
            impl_->log.push_back(logged);
            if (impl_->log_file.is_open()) {
                impl_->log_file << json::dump_line(logged.to_json()) << '\n';
                impl_->log_file.flush();
            }
        }
        std::function<void(const LoggedRequest&)> hook;
        std::optional<FaultRule> fault;
        {
            auto guard = lock();
            hook = impl_->hook;
            const std::string operation = operation_of(logged);
            for (auto it = impl_->faults.begin(); it != impl_->faults.end(); ++it) {
                if (!it->method.empty() && it->method != logged.method) continue;
                if (it->path != logged.path) continue;
                if (!it->operation.empty() && it->operation != operation) continue;
                fault = *it;
                if (it->times > 0 && --it->times == 0) impl_->faults.erase(it);
                break;
            }
        }
        if (hook) hook(logged);
        if (fault && fault->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delay_ms));
        FakeReply reply;
        if (fault && fault->status != 0) {
            reply = FakeReply{fault->status, fault->body, fault->content_type};
        } else {
            try {
                reply = impl_->answer(logged);
            } catch (const std::exception& e) {
                reply = function_error(500, "fake_backend_error", e.what());
            }
        }
        send(res, reply, fault ? &*fault : nullptr);
    };
    impl_->server->Get(".*", handler);
    impl_->server->Post(".*", handler);
    impl_->server->Put(".*", handler);
    impl_->server->Patch(".*", handler);
    impl_->server->Delete(".*", handler);
    impl_->server->set_keep_alive_max_count(1);
    if (impl_->options.port > 0) {
        if (!impl_->server->bind_to_port("127.0.0.1", impl_->options.port)) {
            throw std::runtime_error("fake backend: port " + std::to_string(impl_->options.port) + " is taken");
        }
        port_ = impl_->options.port;
    } else {
        port_ = impl_->server->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("fake backend: no free port");
    }
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeBackend::stop() {
    if (!impl_->server) return;
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
}

std::string FakeBackend::base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
std::filesystem::path FakeBackend::ca_file() const { return impl_->cert_dir / "ca.pem"; }

std::unique_lock<std::recursive_mutex> FakeBackend::lock() const {
    return std::unique_lock<std::recursive_mutex>(impl_->mutex);
}

// ---------------------------------------------------------------- state

FakeAccount& FakeBackend::add_account(const std::string& email, const std::string& password, const std::string& user_id) {
    auto guard = lock();
    FakeAccount account;
    account.email = email;
    account.password = password;
    account.user_id = user_id.empty() ? "user-" + std::to_string(++impl_->serial) : user_id;
    impl_->accounts.push_back(std::move(account));
    return impl_->accounts.back();
}

FakeShop& FakeBackend::add_shop(const std::string& id, const std::string& shop_domain) {
    auto guard = lock();
    FakeShop shop;
    shop.id = id;
    shop.shop_domain = shop_domain;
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
    if (!cost.empty()) impl_->throttle_cost = std::move(cost);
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
    return impl_->log;
}

std::vector<LoggedRequest> FakeBackend::requests_to(const std::string& path) const {
    std::vector<LoggedRequest> out;
    for (auto& r : requests()) if (r.path == path) out.push_back(std::move(r));
    return out;
}

int FakeBackend::count(const std::string& path) const { return static_cast<int>(requests_to(path).size()); }

void FakeBackend::clear_log() {
    std::lock_guard<std::mutex> guard(impl_->log_mutex);
    impl_->log.clear();
}

// ---------------------------------------------------------------- dispatch

std::string FakeBackend::Impl::random_token(const char* prefix) {
    unsigned char bytes[18];
    RAND_bytes(bytes, sizeof bytes);
    std::string out = prefix;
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
        if (it != routes.end()) raw = it->second;
    }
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
    auto it = access_tokens.find(auth.substr(7));
    if (it == access_tokens.end()) return nullptr;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (now >= it->second.expires_at) return nullptr;
    return self.find_account(it->second.email);
}

FakeShop* FakeBackend::Impl::authorised_shop(FakeAccount& account, const std::string& shop_text) {
    std::string domain = shop_text;
    std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return std::tolower(c); });
    FakeShop* shop = self.find_shop_by_domain(domain);
    if (!shop) return nullptr;
    for (const auto& m : account.memberships) {
        if (m.shop_id == shop->id && (m.status.empty() || m.status == "active")) return shop;
    }
    return nullptr;
}

}  // namespace tessellor::testing
