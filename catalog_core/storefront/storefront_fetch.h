#pragma once
// One GET of the storefront crawl on the program's HTTPS client: the crawl's
// User-Agent and Accept headers, a time budget for the whole response, the
// body cut at a cap, redirects followed one hop at a time and recorded, and
// the body decoded in its character set.
//
// Redirects are followed at most REDIRECT_HOP_LIMIT times, only to https on
// the host and port the fetch began with, never to an address that carries
// a user name or password and never back to an address of the same chain;
// a refused redirect ends the fetch with that redirect's status and says why.

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessellor::storefront {

inline constexpr const char* USER_AGENT = "TessellorSEOAudit/0.29";
inline constexpr const char* ACCEPT_HEADER = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr std::chrono::milliseconds PAGE_TIMEOUT{15000};
inline constexpr std::size_t PAGE_MAX_BYTES = 2'500'000;
inline constexpr std::chrono::milliseconds ROBOTS_TIMEOUT{10000};
inline constexpr std::size_t ROBOTS_MAX_BYTES = 500'000;
inline constexpr int REDIRECT_HOP_LIMIT = 10;

// Why a redirect was not followed.
enum class RedirectRefusal { none, too_many, loop, other_site, insecure, unsupported_scheme, credentials, bad_address };

// Each followed hop, in order.
struct RedirectRecorder {
    std::vector<std::pair<int, std::string>> chain;  // status code, new address
    void record(int status, std::string url) { chain.emplace_back(status, std::move(url)); }
};

struct FetchResult {
    std::string url;        // as asked
    int status = 0;
    std::string final_url;  // after the followed redirects
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string text;       // the decoded body
    std::vector<std::pair<int, std::string>> redirects;
    std::string content_type;
    bool cut = false;       // the body stopped at the cap
    RedirectRefusal refused = RedirectRefusal::none;
    std::string refused_url;  // the address of the refused redirect
};

struct FetchOptions {
    std::chrono::milliseconds timeout = PAGE_TIMEOUT;  // each exchange, from start to last byte
    std::size_t max_bytes = PAGE_MAX_BYTES;
    std::filesystem::path ca_file;  // empty: CURL_CA_BUNDLE, else the system's certificates
};

// A failed exchange (no connection, time-out, TLS, a broken reply) raises
// http::TransportError.
FetchResult fetch_url(const std::string& url, const FetchOptions& options = {});

// The body in the character set of the Content-Type value (UTF-8 when it
// names none or one that is not known), undecodable bytes replaced.
std::string decode_body(std::string_view bytes, std::string_view content_type);
// The charset= parameter of a Content-Type value, unquoted; empty when none.
std::string content_type_charset(std::string_view content_type);

// The Turkish reason of a refused redirect ("mağaza dışına yönlendirme", ...).
const char* redirect_refusal_text(RedirectRefusal refusal);
// The Turkish description of a failed exchange, for "İstek başarısız: {error}".
std::string transport_failure_text(const std::exception& error);

}  // namespace tessellor::storefront
