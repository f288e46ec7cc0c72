#pragma once
// A storefront on 127.0.0.1 over real TLS for the crawler's tests: pages,
// robots.txt, sitemaps, redirects and broken addresses as a test sets them,
// slow replies that drip a few bytes at a time, and a log of every request
// with its arrival time. Addresses it does not know answer 404 with an HTML
// page. The same server also answers as "localhost", which a crawl of
// 127.0.0.1 counts as another host.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessellor::testing {

struct StorefrontReply {
    StorefrontReply() = default;
    StorefrontReply(int status_, std::string body_) : status(status_), body(std::move(body_)) {}
    int status = 200;
    std::string body;
    std::string content_type = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    int delay_ms = 0;           // wait before answering
    int drip_bytes = 0;         // send the body this many bytes at a time...
    int drip_interval_ms = 0;   // ...one piece every so many milliseconds
};

struct StorefrontRequest {
    std::string method;
    std::string host;    // the Host header
    std::string path;
    std::string query;   // the text after "?"
    std::map<std::string, std::string> headers;  // names in lower case
    std::chrono::steady_clock::time_point arrived;
    std::string target() const { return query.empty() ? path : path + "?" + query; }
};

class TestStorefront {
public:
    TestStorefront();
    ~TestStorefront();
    TestStorefront(const TestStorefront&) = delete;
    TestStorefront& operator=(const TestStorefront&) = delete;

    int port() const { return port_; }
    std::string base_url() const;        // "https://127.0.0.1:<port>"
    std::string other_host_url() const;  // "https://localhost:<port>"
    std::filesystem::path ca_file() const;
    // A CA file that trusts this storefront and the CA of another_ca_file.
    std::filesystem::path ca_bundle_with(const std::filesystem::path& another_ca_file) const;

    // target: a path, or a path with its query ("/sitemap_products_1.xml?from=1"),
    // which wins over the bare path.
    void set(const std::string& target, StorefrontReply reply);
    void set_page(const std::string& target, const std::string& html);
    void set_text(const std::string& target, const std::string& body, const std::string& content_type);
    void set_redirect(const std::string& target, int status, const std::string& location);
    void remove(const std::string& target);

    std::vector<StorefrontRequest> requests() const;
    std::vector<StorefrontRequest> requests_to(const std::string& path) const;
    void clear_log();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// An HTML page with the usual head and body parts of a storefront page.
struct StorefrontPage {
    std::string title = "Sayfa";
    std::string canonical;              // absolute or relative; empty: no canonical link
    std::string robots;                 // content of the robots meta element; empty: none
    std::vector<std::string> h1;
    std::vector<std::string> jsonld;    // JSON-LD blocks as written
    std::vector<std::pair<std::string, std::string>> hreflang;
    std::vector<std::string> links;     // hrefs
    std::string html() const;
};

}  // namespace tessellor::testing
