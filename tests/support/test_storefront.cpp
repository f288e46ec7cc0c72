/*
 * Runs an HTTPS server on a loopback port in a background thread and answers requests from a table
 * of prepared replies. A request becomes a log entry first, is then matched against the table, and
 * is answered whole or in small pieces. The test's thread edits the table and reads the log while
 * the server's workers use both, so one mutex guards the two. The constructor returns once the
 * server is running, and the destructor stops it and joins the thread. The page builder at the end
 * is separate from the server and just assembles HTML text.
 */
#include "tests/support/test_storefront.h"

#include "catalog_core/text/ascii_text.h"
#include "tests/support/fake_tls_cert.h"
#include "tests/support/loopback_sockets.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tessellor::testing {
namespace {

const char* NOT_FOUND_PAGE =
    "<!doctype html><html><head><title>Sayfa bulunamadı</title></head>"
    "<body><h1>404 Sayfa bulunamadı</h1><a href=\"/\">Ana sayfa</a></body></html>";

}  // namespace

// Members are destroyed in reverse order, so the server goes before the certificates it was built
// from, and the temporary folder goes last.
struct TestStorefront::Impl {
    TempDir dir;
    LoopbackCertificates certs;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    // Atomic because the destructor sets it while workers read it without taking the mutex.
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    std::map<std::string, StorefrontReply> replies;
    std::vector<StorefrontRequest> log;

    // "/a?x=1" is tried as "/a?x=1", then as "/a", then becomes a 404. The reply is returned as a
    // copy, so a test may replace the entry while the old one is still being sent.
    StorefrontReply reply_for(const StorefrontRequest& request) {
        std::lock_guard guard(mutex);
        if (!request.query.empty()) {
            if (auto found = replies.find(request.target()); found != replies.end()) return found->second;
        }
        if (auto found = replies.find(request.path); found != replies.end()) return found->second;
        return StorefrontReply{404, NOT_FOUND_PAGE};
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        StorefrontRequest logged;
        logged.method = req.method;
        logged.path = req.path;
        if (auto q = req.target.find('?'); q != std::string::npos) logged.query = req.target.substr(q + 1);
        for (const auto& [name, value] : req.headers) {
            // httplib adds these connection details to the request's headers itself; they are
            // skipped so that the log holds what the client sent.
            const std::string lower = ascii_lower(name);
            if (lower == "local_addr" || lower == "local_port" || lower == "remote_addr" || lower == "remote_port") {
                continue;
            }
            logged.headers[lower] = value;
        }
        logged.host = logged.headers["host"];
        logged.arrived = std::chrono::steady_clock::now();
        {
            // The lock must end with this block: reply_for takes the same non-recursive mutex.
            // Logging before the delay lets a test see a request whose answer is still pending.
            std::lock_guard guard(mutex);
            log.push_back(logged);
        }
        const StorefrontReply reply = reply_for(logged);
        if (reply.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
        if (reply.drip_bytes <= 0) {
            res.set_content(reply.body, reply.content_type.c_str());
            return;
        }
        // The content provider runs after this method has returned, so the body needs shared
        // ownership to outlive the local reply.
        auto body = std::make_shared<std::string>(reply.body);
        const auto piece = static_cast<std::size_t>(reply.drip_bytes);
        const auto interval = std::chrono::milliseconds(reply.drip_interval_ms);
        res.set_content_provider(body->size(), reply.content_type.c_str(),
                                 [this, body, piece, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // Returning false aborts the transfer. The flag is read
                                     // before each piece, so a long drip does not run to its end
                                     // during shutdown.
                                     if (stopping) return false;
                                     std::this_thread::sleep_for(interval);
                                     // The last piece may be shorter: 10 bytes in pieces of 4 go
                                     // out as 4, 4 and 2.
                                     const std::size_t n = std::min(piece, body->size() - offset);
                                     return sink.write(body->data() + offset, n);
                                 });
    }
};

TestStorefront::TestStorefront() : impl_(std::make_unique<Impl>()) {
    // Writing to a connection the client has closed would otherwise end the whole test process
    // with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->certs = make_loopback_certificates();
    write_bytes(ca_file(), impl_->certs.ca_pem());
    impl_->server =
        std::make_unique<httplib::SSLServer>(impl_->certs.server_cert.get(), impl_->certs.server_key.get());
    if (!impl_->server->is_valid()) throw std::runtime_error("test storefront: TLS setup failed");
    impl_->server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->answer(req, res); });
    impl_->server->set_keep_alive_max_count(100000);
    impl_->server->set_tcp_nodelay(true);
    // A delayed or dripping reply occupies its worker throughout, so eight of them can run at once
    // before further connections wait.
    impl_->server->new_task_queue = [] { return new httplib::ThreadPool(8); };
    // Binding here, before the thread starts, makes the port known to the constructor and lets a
    // failure be thrown to the test.
    port_ = impl_->server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test storefront: no free port");
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag comes first so that drips give up, and the join comes before impl_ is destroyed because
// the thread uses it.
TestStorefront::~TestStorefront() {
    impl_->stopping = true;
    impl_->server->stop();
    sever_connections(port_);
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string TestStorefront::base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
std::string TestStorefront::other_host_url() const { return "https://localhost:" + std::to_string(port_); }
std::filesystem::path TestStorefront::ca_file() const { return impl_->dir.path() / "ca.pem"; }

// The added newline keeps the two PEM texts apart if the first lacks a final one. Every call
// writes the same file, so a later bundle replaces an earlier one.
std::filesystem::path TestStorefront::ca_bundle_with(const std::filesystem::path& another_ca_file) const {
    const auto path = impl_->dir.path() / "ca-bundle.pem";
    write_bytes(path, read_bytes(ca_file()) + "\n" + read_bytes(another_ca_file));
    return path;
}

void TestStorefront::set(const std::string& target, StorefrontReply reply) {
    std::lock_guard guard(impl_->mutex);
    impl_->replies[target] = std::move(reply);
}

void TestStorefront::set_page(const std::string& target, const std::string& html) { set(target, StorefrontReply{200, html}); }

void TestStorefront::set_text(const std::string& target, const std::string& body, const std::string& content_type) {
    StorefrontReply reply{200, body};
    reply.content_type = content_type;
    set(target, std::move(reply));
}

void TestStorefront::set_redirect(const std::string& target, int status, const std::string& location) {
    StorefrontReply reply{status, "<html><body>Taşındı</body></html>"};
    reply.headers = {{"Location", location}};
    set(target, std::move(reply));
}

void TestStorefront::remove(const std::string& target) {
    std::lock_guard guard(impl_->mutex);
    impl_->replies.erase(target);
}

std::vector<StorefrontRequest> TestStorefront::requests() const {
    std::lock_guard guard(impl_->mutex);
    return impl_->log;
}

// Compares the path alone, so "/a?x=1" counts for "/a". It filters a copy of the log, without
// holding the lock.
std::vector<StorefrontRequest> TestStorefront::requests_to(const std::string& path) const {
    std::vector<StorefrontRequest> out;
    for (auto& request : requests()) {
        if (request.path == path) out.push_back(request);
    }
    return out;
}

void TestStorefront::clear_log() {
    std::lock_guard guard(impl_->mutex);
    impl_->log.clear();
}

// Values are inserted as given, without HTML escaping, so callers supply any entities themselves.
std::string StorefrontPage::html() const {
    std::string out = "<!doctype html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">\n<title>" + title + "</title>\n";
    if (!canonical.empty()) out += "<link rel=\"canonical\" href=\"" + canonical + "\">\n";
    if (!robots.empty()) out += "<meta name=\"robots\" content=\"" + robots + "\">\n";
    for (const auto& [language, href] : hreflang) {
        out += "<link rel=\"alternate\" hreflang=\"" + language + "\" href=\"" + href + "\">\n";
    }
    for (const auto& block : jsonld) out += "<script type=\"application/ld+json\">" + block + "</script>\n";
    out += "</head><body>\n<nav>";
    for (const auto& href : links) out += "<a href=\"" + href + "\">bağlantı</a> ";
    out += "</nav>\n";
    for (const auto& heading : h1) out += "<h1>" + heading + "</h1>\n";
    out += "<p>İçerik</p></body></html>\n";
    return out;
}

}  // namespace tessellor::testing
