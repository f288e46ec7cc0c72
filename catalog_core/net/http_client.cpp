#include "catalog_core/net/http_client.h"

#include "catalog_core/text/ascii_text.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace tessellor::http {
namespace {

void global_init_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// TLS sessions and name lookups shared by every thread's handle, so a new
// thread resumes a session instead of a full handshake. Never freed: handles
// of threads still running at exit may use it.
class SharedState {
public:
    static CURLSH* get() {
        static SharedState* state = new SharedState;
        return state->share_;
    }

private:
    SharedState() : share_(curl_share_init()) {
        if (!share_) return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<SharedState*>(user)->mutex_of(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<SharedState*>(user)->mutex_of(data).unlock(); }
    std::mutex& mutex_of(curl_lock_data data) {
        const auto i = static_cast<std::size_t>(data);
        return mutexes_[i < CURL_LOCK_DATA_LAST ? i : 0];
    }

    CURLSH* share_;
    std::mutex mutexes_[CURL_LOCK_DATA_LAST];
};

// The system's bundle of CA certificates that curl was built to use, when
// it is a file that exists; empty otherwise (curl then uses its defaults).
const std::string& system_ca_bundle() {
    static const std::string bundle = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        std::error_code ec;
        if (info && info->cainfo && std::filesystem::is_regular_file(info->cainfo, ec)) return std::string(info->cainfo);
        return std::string();
    }();
    return bundle;
}

// One handle per thread, kept between requests: its kept-alive connections,
// and the CA store it parsed, serve the thread's next requests. Options are
// reset before every request, so nothing of one request leaks into the next.
class ThreadHandle {
public:
    ~ThreadHandle() {
        if (handle_) curl_easy_cleanup(handle_);
    }
    CURL* get() {
        if (!handle_) {
            handle_ = curl_easy_init();
        } else {
            curl_easy_reset(handle_);
        }
        return handle_;
    }

private:
    CURL* handle_ = nullptr;
};

CURL* thread_handle() {
    thread_local ThreadHandle handle;
    return handle.get();
}

struct Sink {
    std::string body;
    std::size_t cap = 0;
    bool keep_head = false;  // over the cap: keep what fits instead of failing
    bool over_cap = false;
    Headers headers;
    // Streaming of 2xx bodies (Request::on_body).
    CURL* curl = nullptr;
    const std::function<bool(std::string_view)>* stream = nullptr;
    std::size_t streamed = 0;
    bool stopped = false;
};

// Gives up a transfer in which no byte moved either way for `limit`.
// (curl's own low-speed check averages over seconds that include the
// upload, so a small request followed by a silent server would pass it.)
struct StallWatch {
    using Clock = std::chrono::steady_clock;
    CURL* curl = nullptr;
    std::chrono::milliseconds limit{0};
    // While connecting, the connect time-out governs; the watch only steps
    // in should the connection state never show (after both limits).
    std::chrono::milliseconds connecting_limit{0};
    curl_off_t down = -1;
    curl_off_t up = -1;
    Clock::time_point last_move = Clock::now();
    bool stalled = false;
};

int on_progress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* watch = static_cast<StallWatch*>(user);
    const auto now = StallWatch::Clock::now();
    // The time the TLS handshake ended, or the request began on a kept
    // connection; both stay 0 while connecting.
    curl_off_t handshake = 0, started = 0;
    curl_easy_getinfo(watch->curl, CURLINFO_APPCONNECT_TIME_T, &handshake);
    curl_easy_getinfo(watch->curl, CURLINFO_PRETRANSFER_TIME_T, &started);
    if (dlnow != watch->down || ulnow != watch->up) {
        watch->down = dlnow;
        watch->up = ulnow;
        watch->last_move = now;
        return 0;
    }
    const bool connected = handshake != 0 || started != 0;
    if (now - watch->last_move >= (connected ? watch->limit : watch->connecting_limit)) {
        watch->stalled = true;
        return 1;  // CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

// A 2xx body to the caller's function, when it gave one.
bool streams_now(const Sink& sink) {
    if (!sink.stream || !*sink.stream) return false;
    long status = 0;
    curl_easy_getinfo(sink.curl, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (streams_now(*sink)) {
        if (sink->streamed + n > sink->cap) {
            sink->over_cap = true;
            return 0;
        }
        sink->streamed += n;
        if (!(*sink->stream)(std::string_view(data, n))) {
            sink->stopped = true;
            return 0;
        }
        return n;
    }
    if (sink->body.size() + n > sink->cap) {
        if (sink->keep_head) sink->body.append(data, sink->cap - sink->body.size());
        sink->over_cap = true;
        return 0;  // stops the transfer with CURLE_WRITE_ERROR
    }
    sink->body.append(data, n);
    return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        sink->headers.clear();  // a new reply (after 100-continue or a redirect)
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = ascii_lower(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    sink->headers.emplace_back(std::move(name), std::string(value));
    return n;
}

TransportError::Kind kind_of(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return TransportError::Kind::connect;
        case CURLE_OPERATION_TIMEDOUT: return TransportError::Kind::timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM: return TransportError::Kind::tls;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return TransportError::Kind::broken;
        case CURLE_UNSUPPORTED_PROTOCOL: return TransportError::Kind::refused_url;
        default: return TransportError::Kind::other;
    }
}

}  // namespace

std::string Response::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (ascii_iequals(k, name)) return v;
    }
    return {};
}

namespace {

// One exchange: the request as it stands, a redirect reply returned as it is.
// `redirect_url` receives the address a redirect reply points at.
Response perform_once(const Request& request, std::string& redirect_url) {
    if (!request.url.starts_with("https://")) {
        throw TransportError(TransportError::Kind::refused_url, "only https addresses are allowed");
    }
    global_init_once();
    CURL* curl = thread_handle();
    if (!curl) throw TransportError(TransportError::Kind::other, "curl_easy_init failed");

    Sink sink;
    sink.cap = request.max_body_bytes;
    sink.curl = curl;
    sink.stream = &request.on_body;
    sink.keep_head = request.cut_at_cap;
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // perform() follows, header by header
    if (CURLSH* share = SharedState::get()) curl_easy_setopt(curl, CURLOPT_SHARE, share);
    curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    if (request.fresh_connection) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    std::string ca_file = request.ca_file.string();
    if (ca_file.empty()) {
        if (const char* bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle) ca_file = bundle;
    }
    if (ca_file.empty()) ca_file = system_ca_bundle();
    if (!ca_file.empty()) {
        // The certificates come from this one file. Without a folder of
        // certificates beside it, the handle keeps the parsed file for its
        // next connections instead of parsing it again for each.
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }

    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
    StallWatch watch;
    watch.curl = curl;
    watch.limit = std::max(request.stall_timeout, std::chrono::milliseconds(1));
    watch.connecting_limit = watch.limit + request.connect_timeout;
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    if (request.total_timeout.count() > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
    }
    if (!request.cut_at_cap) {
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
    }

    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (request.has_body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(nullptr, &curl_slist_free_all);
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        curl_slist* next = curl_slist_append(header_list.get(), line.c_str());
        if (!next) throw TransportError(TransportError::Kind::other, "out of memory");
        header_list.release();
        header_list.reset(next);
    }
    // No "Expect: 100-continue" pause before sending a body, and no form
    // content type made up for a body whose type the caller did not give.
    const bool typed = std::any_of(request.headers.begin(), request.headers.end(),
                                   [](const auto& h) { return ascii_lower(h.first) == "content-type"; });
    for (const char* line : {"Expect:", typed || !request.has_body ? nullptr : "Content-Type:"}) {
        if (!line) continue;
        curl_slist* next = curl_slist_append(header_list.get(), line);
        if (!next) throw TransportError(TransportError::Kind::other, "out of memory");
        header_list.release();
        header_list.reset(next);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list.get());

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);

    const CURLcode code = curl_easy_perform(curl);
    if (sink.stopped) throw TransportError(TransportError::Kind::stopped, "the transfer was stopped by its reader");
    const bool cut = sink.over_cap && request.cut_at_cap;
    if ((sink.over_cap && !cut) || code == CURLE_FILESIZE_EXCEEDED) {
        throw TransportError(TransportError::Kind::too_large,
                             "reply larger than " + std::to_string(request.max_body_bytes) + " bytes");
    }
    if (watch.stalled) {
        throw TransportError(TransportError::Kind::timeout,
                             "no data for " + std::to_string(watch.limit.count()) + " ms");
    }
    if (code != CURLE_OK && !cut) {
        std::string reason = errbuf[0] ? errbuf : curl_easy_strerror(code);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        throw TransportError(kind_of(code), reason);
    }

    Response response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (char* url = nullptr; curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
        response.effective_url = url;
    }
    if (char* next = nullptr; curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
        redirect_url = next;
    } else {
        redirect_url.clear();
    }
    response.body = std::move(sink.body);
    response.headers = std::move(sink.headers);
    // (curl closes a connection whose reply was left unread.)
    response.cut = cut;
    return response;
}

// "scheme://host:port" of an address, lower case; empty when it does not parse.
std::string origin_of(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
    std::string origin;
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        const unsigned flags = part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0u;
        if (curl_url_get(u.get(), part, &text, flags) != CURLUE_OK || !text) return {};
        origin += text;
        origin += part == CURLUPART_SCHEME ? "://" : part == CURLUPART_HOST ? ":" : "";
        curl_free(text);
    }
    return ascii_lower(origin);
}

bool is_redirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Headers that carry nothing of the caller's: only these go to another origin.
bool is_neutral_header(const std::string& name) {
    const std::string lower = ascii_lower(name);
    return lower == "user-agent" || lower == "accept" || lower == "accept-language";
}

// The request that follows a redirect reply to `url`.
Request follow(Request request, long status, const std::string& url, const std::string& first_origin) {
    request.url = url;
    if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
        request.method = "GET";
        request.has_body = false;
        request.body.clear();
        std::erase_if(request.headers, [](const auto& h) { return ascii_lower(h.first) == "content-type"; });
    }
    if (origin_of(url) != first_origin) {
        // Keys, tokens, cookies and the body (which may carry a password or
        // a token as well) are meant for the first server alone. A 307 or
        // 308 keeps its method and goes on with an empty body.
        std::erase_if(request.headers, [](const auto& h) { return !is_neutral_header(h.first); });
        request.body.clear();
    }
    return request;
}

}  // namespace

Response perform(const Request& request) {
    global_init_once();
    const std::string first_origin = origin_of(request.url);
    Request current = request;
    std::string redirect_url;
    Response response = perform_once(current, redirect_url);
    for (int hop = 0; hop < request.max_redirects && is_redirect(response.status) && !redirect_url.empty(); ++hop) {
        current = follow(std::move(current), response.status, redirect_url, first_origin);
        response = perform_once(current, redirect_url);
    }
    return response;
}

}  // namespace tessellor::http
