// The fake account service's server: TLS set-up, life cycle and the way one
// request is logged, bent by a fault and answered.
#include "tests/support/fake_backend_impl.h"
#include "tests/support/loopback_sockets.h"
#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_access.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <netinet/in.h>
#include <sys/socket.h>

namespace tessellor::testing {
namespace {

// Installers register from static initialisers in other source files, which may run before this
// file's globals are built. A static inside the function is constructed on first use, so the list
// exists whichever file comes first.
std::vector<FakeBackend::Installer>& extensions() {
    static std::vector<FakeBackend::Installer> list;
    return list;
}

// mkdtemp() replaces the six X characters in place, so the pattern must be a writable string, and
// that same string then holds the folder's real name.
std::filesystem::path make_temp_cert_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessellor-fake-tls-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Replaces an existing file, so a reused certificate folder ends up with the current CA. A file
// that cannot be opened also leaves the stream failed and throws here.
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
    // The map holds one value per name, so a repeated parameter is reduced to a single entry;
    // raw_query still has them all.
    for (const auto& [k, v] : params) out.query[k] = v;
    for (const auto& [k, v] : req.headers) {
        std::string name = k;
        name = ascii_lower(name);
        // httplib's own notes on the connection are not headers of the request.
        if (name == "local_addr" || name == "local_port" || name == "remote_addr" || name == "remote_port") continue;
        out.headers[name] = v;
    }
    out.body = req.body;
    out.connection = req.remote_addr + ":" + std::to_string(req.remote_port);
    return out;
}

// The operation name a fault can match: the read document's name or the write's.
std::string operation_of(const LoggedRequest& request) {
    // On other paths the result is empty, so a fault rule that names an operation cannot match
    // there.
    const json::object body = request.json_body();
    if (request.path == "/functions/v1/shopify-graphql-read") {
        return graphql_operation_name(json::get_string(body, "query"));
    }
    if (request.path == "/functions/v1/shopify-graphql-write") return json::get_string(body, "operation");
    return {};
}

// Status and headers are set for every reply; the fault only shapes how the body travels.
// Truncation is checked first and wins over slow or chunked sending.
void send(httplib::Response& res, const FakeReply& reply, const FaultRule* fault) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    if (!fault || (!fault->truncate && fault->slow_chunk_bytes <= 0 && !fault->chunked)) {
        res.set_content(reply.body, reply.content_type.c_str());
        return;
    }
    // httplib calls the content providers after this function has returned and the reply is gone,
    // so they share ownership of a copy of the body.
    auto body = std::make_shared<std::string>(reply.body);
    if (fault->truncate) {
        // Announces the whole body, sends its first half, then breaks off.
        res.set_content_provider(body->size(), reply.content_type.c_str(),
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     // A body of 100 bytes is announced as 100. The first call
                                     // sends bytes 0 to 49; the next comes with offset 50 and
                                     // returns false, which makes httplib give up the connection.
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
        // The position is kept behind a shared pointer because the lambda cannot change what it
        // captures by value, and copies of it must go on from the same place.
        auto offset = std::make_shared<size_t>(0);
        res.set_chunked_content_provider(reply.content_type.c_str(),
                                         [body, chunk, interval, offset](size_t, httplib::DataSink& sink) {
                                             if (*offset >= body->size()) {
                                                 // Without done() the closing chunk would not be sent
                                                 // and the client would wait for more.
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
    // The length is announced here, and httplib calls again until it is reached. Ten bytes in
    // chunks of 4 go out as 4, 4 and 2, with a pause before each.
    res.set_content_provider(body->size(), reply.content_type.c_str(),
                             [body, chunk, interval](size_t offset, size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(interval);
                                 const size_t n = std::min(chunk, body->size() - offset);
                                 sink.write(body->data() + offset, n);
                                 return true;
                             });
}

}  // namespace
// ---------------------------------------------------------------- life cycle

FakeBackend::Impl::Impl(FakeBackend& owner) : self(owner) {}
FakeBackend::Impl::~Impl() = default;

FakeBackend::FakeBackend() : FakeBackend(Options{}) {}

// The order matters: the default handlers come before the extensions, so that an extension can
// replace them, and listening starts last, so that no request meets a half-registered fake. With
// options.start off, the caller can register more before calling start().
FakeBackend::FakeBackend(Options options) : impl_(std::make_unique<Impl>(*this)) {
    impl_->options = options;
    impl_->cert_dir = options.cert_dir;
    if (impl_->cert_dir.empty()) {
        impl_->cert_dir = make_temp_cert_dir();
        // Marks the folder for removal in the destructor; a folder the caller named is left in
        // place.
        impl_->own_cert_dir = true;
    }
    std::filesystem::create_directories(impl_->cert_dir);
    impl_->certs = make_loopback_certificates();
    write_text(ca_file(), impl_->certs.ca_pem());
    if (!options.log_file.empty()) {
        impl_->log_file.open(options.log_file, std::ios::app | std::ios::binary);
    }
    // A normal read reports a cost of 10, leaving 990 of the 1000 points. A throttled one asks for
    // 500 with 0 available, which at 50 points a second takes 10 seconds to come back.
    impl_->read_cost = fake_cost(10, 990);
    impl_->throttle_cost = fake_cost(500, 0, 50);
    impl_->install_defaults();
    for (Installer installer : extensions()) installer(*this);
    if (options.start) start();
}

// The server thread and its handler use impl_, so they must have ended before it is destroyed. The
// error_code form of remove_all() keeps a failed clean-up from throwing out of the destructor.
FakeBackend::~FakeBackend() {
    stop();
    if (impl_->own_cert_dir) {
        std::error_code ec;
        std::filesystem::remove_all(impl_->cert_dir, ec);
    }
}

// The result is there for TL_FAKE_BACKEND_EXTENSION, which needs a value to initialise its static
// with. An installer added later does not reach backends already constructed.
bool FakeBackend::add_extension(Installer installer) {
    extensions().push_back(installer);
    return true;
}

// Does nothing while a server exists. After stop() it builds a new one with the same certificates,
// so the CA file clients already loaded stays valid.
void FakeBackend::start() {
    if (impl_->server) return;
    // A client that hangs up mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->server = std::make_unique<httplib::SSLServer>(impl_->certs.server_cert.get(), impl_->certs.server_key.get());
    if (!impl_->server->is_valid()) throw std::runtime_error("fake backend: TLS setup failed");
    // Runs on a worker thread for every request: log it, pick a fault, call the hook, wait, then
    // drop the connection or reply. Logging comes first, so even a dropped request can be counted
    // by a test.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        LoggedRequest logged = to_logged(req);
        {
            std::lock_guard<std::mutex> guard(impl_->log_mutex);
            impl_->log.push_back(logged);
            if (impl_->log_file.is_open()) {
                impl_->log_file << json::dump_line(logged.to_json()) << '\n';
                // Flushed after each line so that the file can be followed while the fake runs.
                impl_->log_file.flush();
            }
        }
        std::function<void(const LoggedRequest&)> hook;
        std::optional<FaultRule> fault;
        {
            // Hook and fault are copied under the lock and used after it is released, so a slow
            // hook or a long delay does not block other requests.
            auto guard = lock();
            hook = impl_->hook;
            const std::string operation = operation_of(logged);
            // The first matching rule in the list wins, and a request uses up at most that one.
            for (auto it = impl_->faults.begin(); it != impl_->faults.end(); ++it) {
                if (!it->method.empty() && it->method != logged.method) continue;
                if (it->path != logged.path) continue;
                if (!it->operation.empty() && it->operation != operation) continue;
                fault = *it;
                // A rule with times 2 goes to 1, then to 0 and is erased; zero or a negative count
                // is never lowered, so the rule stays. Erasing invalidates the iterator, which is
                // why the copy is taken before and the loop ends right after.
                if (it->times > 0 && --it->times == 0) impl_->faults.erase(it);
                break;
            }
        }
        if (hook) hook(logged);
        if (fault && fault->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delay_ms));
        if (fault && fault->drop) {
            // The client's port picks out this one connection; stop() passes none. Returning here
            // skips answer(), so a dropped write has no effect on the catalog.
            sever_connections(port_, req.remote_port);
            return;
        }
        FakeReply reply;
        // A fault with a status replaces the answer entirely, and the request is not carried out.
        // With status 0 answer() still runs, so a truncated or slow write has already taken effect
        // when its reply goes wrong.
        if (fault && fault->status != 0) {
            reply = FakeReply{fault->status, fault->body, fault->content_type};
        } else {
            // An exception from a handler becomes a 500 reply carrying its message, so the test
            // sees the cause in the response.
            try {
                reply = impl_->answer(logged);
            } catch (const std::exception& e) {
                reply = function_error(500, "fake_backend_error", e.what());
            }
        }
        send(res, reply, fault ? &*fault : nullptr);
    };
    // The pattern takes every path, so httplib does no routing of its own and unknown addresses
    // are logged too.
    impl_->server->Get(".*", handler);
    impl_->server->Post(".*", handler);
    impl_->server->Put(".*", handler);
    impl_->server->Patch(".*", handler);
    impl_->server->Delete(".*", handler);
    // Connections stay open between requests, as the account service's do;
    // each one holds a worker of the pool while it lives.
    impl_->server->set_keep_alive_max_count(100000);
    impl_->server->set_tcp_nodelay(true);
    // With 32 workers, a 33rd connection open at the same time waits until one of the others ends.
    impl_->server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // httplib listens with a backlog of 5; parallel clients would then lose
    // connection attempts and wait a second for the retry. The socket is
    // kept here so that the backlog can be raised once it listens.
    auto listen_socket = std::make_shared<int>(-1);
    // SO_REUSEADDR lets a restarted fake bind its old port while connections from the earlier run
    // are still in TIME_WAIT.
    impl_->server->set_socket_options([listen_socket](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listen_socket = sock;
    });
    // A restarted fake comes back on the port it had.
    const int wanted_port = impl_->options.port > 0 ? impl_->options.port : port_;
    // A port set in the options comes first, then the one from an earlier start; only when both
    // are 0 is a free one chosen. Keeping it means a base_url() handed out before a restart still
    // works.
    if (wanted_port > 0) {
        if (!impl_->server->bind_to_port("127.0.0.1", wanted_port)) {
            throw std::runtime_error("fake backend: port " + std::to_string(wanted_port) + " is taken");
        }
        port_ = wanted_port;
    } else {
        port_ = impl_->server->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("fake backend: no free port");
    }
    // Calling listen() on a socket that already listens just updates its backlog.
    if (*listen_socket >= 0) ::listen(*listen_socket, 256);
    // listen_after_bind() blocks until the server is stopped, hence the thread. The loop below
    // holds start() back until the server is running, so callers can connect, or call stop(), at
    // once.
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Kept-alive connections would hold their workers, and so the join, until they time out; cutting
// them first lets the thread end quickly. The reset comes last because the thread uses the server,
// and it is what allows start() to run again. port_ is kept for that.
void FakeBackend::stop() {
    if (!impl_->server) return;
    impl_->server->stop();
    sever_connections(port_);
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
}

std::string FakeBackend::base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
std::filesystem::path FakeBackend::ca_file() const { return impl_->cert_dir / "ca.pem"; }

// The mutex is recursive so that a handler, which already runs with the lock held, can call this
// again on its own thread. The caller must keep the returned object, since the lock is released
// when it goes away.
std::unique_lock<std::recursive_mutex> FakeBackend::lock() const {
    return std::unique_lock<std::recursive_mutex>(impl_->mutex);
}

}  // namespace tessellor::testing
