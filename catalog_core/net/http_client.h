#pragma once
// The program's one HTTPS client (libcurl). Certificate and host checks are
// always on, only https is spoken, redirects only when asked for, every
// request has a connect time-out and a stall limit, and reply bodies are
// capped while they arrive. Safe to use from any thread: each request has its
// own handle.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tessellor::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 64u * 1024u * 1024u;

struct Request {
    std::string method = "GET";
    std::string url;  // must begin with "https://"
    Headers headers;
    std::string body;
    bool has_body = false;  // send `body` (also when it is empty)
    // Time allowed to reach the server and finish the TLS handshake.
    std::chrono::milliseconds connect_timeout{35000};
    // The transfer is given up when no byte moves for this long: a slow reply
    // that keeps moving is never cut, a silent one is. (Checked about once a
    // second while the line is quiet.)
    std::chrono::milliseconds stall_timeout{35000};
    // Optional limit on the whole transfer; zero means none.
    std::chrono::milliseconds total_timeout{0};
    std::size_t max_body_bytes = DEFAULT_MAX_BODY_BYTES;
    // A reply body longer than the cap: false, the request fails (too_large);
    // true, the first max_body_bytes are kept, the rest is not read and the
    // response says so (Response::cut). Not for a streamed body (on_body).
    bool cut_at_cap = false;
    // 0: a redirect reply is returned as it is. A followed redirect to
    // another origin (scheme, host, port) carries only the User-Agent, Accept
    // and Accept-Language headers: keys and tokens stay with the first server.
    int max_redirects = 0;
    // CA certificates to trust instead of the system's; empty: CURL_CA_BUNDLE
    // when set, else the system store.
    std::filesystem::path ca_file;
    // Open a new connection for this request instead of reusing a kept one,
    // so that a request which must be sent exactly once is never resent
    // after a kept connection turned out closed.
    bool fresh_connection = false;
    // When set, the body of a reply with a 2xx status goes here part by part
    // as it arrives, instead of into Response::body, so a large download
    // needs no memory of its size; max_body_bytes still caps it. Returning
    // false stops the transfer with a TransportError of kind `stopped`.
    std::function<bool(std::string_view part)> on_body;
};

struct Response {
    long status = 0;
    std::string body;  // raw bytes
    Headers headers;   // names in lower case
    std::string effective_url;
    bool cut = false;  // the body stops at the cap (Request::cut_at_cap)
    std::string header(std::string_view name) const;
};

// A request that could not be carried out (no connection, TLS, time-out,
// a reply that broke off or passed the size cap). There is no status.
class TransportError : public std::runtime_error {
public:
    enum class Kind { connect, tls, timeout, too_large, broken, refused_url, stopped, other };
    TransportError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Sends the request and reads the whole reply; any status is a Response.
Response perform(const Request& request);

}  // namespace tessellor::http
