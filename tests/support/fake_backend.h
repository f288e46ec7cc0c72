#pragma once
// A fake of the account service over real TLS on 127.0.0.1, for tests and the
// demo. It answers every /auth/v1/ and /functions/v1/ request the program
// sends, keeps one in-memory catalog per shop, and logs every request.
//
// Extension points for other areas (add them in your own file):
//   - register_read("ManagerSomething", handler): answers a GraphQL read
//     document by its operation name from the shop's FakeCatalog;
//   - register_write("product_update", handler): replaces the effect of one of
//     the five whitelisted writes (defaults exist for all five);
//   - set_oauth_hooks(...): plays the store authorisation;
//   - add_route(method, path, handler): any further https address on the fake
//     (an authorisation page, a file download);
//   - TL_FAKE_BACKEND_EXTENSION(name) { ... }: runs for every FakeBackend
//     constructed, the standalone program included, so handlers registered
//     there are always present.
//
// Seed file (standalone program, FakeBackend::load_seed):
// {
//   "token_lifetime": 3600,
//   "signup_requires_confirmation": false,
//   "accounts": [{"email": "a@b.c", "password": "secret123", "user_id": "u1",
//                 "shops": [{"id": "s1", "role": "owner", "status": "active"}]}],
//   "shops": [{"id": "s1", "shop_domain": "demo.myshopify.com",
//              "shopify_shop_id": "gid://shopify/Shop/1", "display_name": "Demo",
//              "scopes": ["read_products", "write_products"],
//              "catalog": {"shop": {...}, "products": [...], "collections": [...],
//                          "images": [...], "extra": {...}}}],
//   "faults": [FaultRule as an object with the member names below],
//   "throttle_reads": 0
// }

#include "catalog_core/base/json_io.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessellor::testing {

namespace json = tessellor::json;

// One request as it reached the fake.
struct LoggedRequest {
    std::string method;
    std::string path;
    std::string raw_query;                      // the text after "?"
    std::map<std::string, std::string> query;   // decoded parameters
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::string connection;                     // the client's address and port: one per TCP connection

    std::string header(const std::string& lower_name) const;
    // The body as a JSON object; empty when it is not one.
    json::object json_body() const;
    json::value to_json() const;
};

// A way to make one request go wrong. Matches by method (empty: any), exact
// path, and for the GraphQL functions optionally by operation name.
struct FaultRule {
    std::string method;
    std::string path;
    std::string operation;  // read: the document's operation name; write: `operation`
    int times = 1;          // how many matching requests it hits; -1: all
    int status = 0;         // reply status; 0: answer normally (after the delay)
    std::string body;       // reply body for a status
    std::string content_type = "application/json";
    int delay_ms = 0;            // wait before answering
    int slow_chunk_bytes = 0;    // send the body in chunks of this size...
    int slow_interval_ms = 0;    // ...one every so many milliseconds
    bool truncate = false;       // announce the whole length, send half, close
    bool chunked = false;        // send the (slow) body with chunked transfer encoding
    bool drop = false;           // close the connection without any reply (after the delay)
    static FaultRule from_json(const json::object& o);
};

struct FakeMembership {
    std::string shop_id;
    std::string role = "owner";
    std::string status = "active";
};

struct FakeAccount {
    std::string email;
    std::string password;
    std::string user_id;
    std::vector<FakeMembership> memberships;
};

// The Shopify side of one shop: the records the read documents return.
struct FakeCatalog {
    json::object shop;          // the shop node (name, myshopifyDomain, id, ...)
    json::array products;       // Product nodes as the read documents select them
    json::array collections;    // Collection nodes
    json::array images;         // MediaImage nodes
    json::object extra;         // anything else an area wants to keep
    long next_id = 100000;      // for records created by writes
    json::object* find_product(const std::string& id);
    json::object* find_collection(const std::string& id);
    json::object* find_image(const std::string& id);
};

struct FakeShop {
    std::string id;
    std::string shop_domain;
    std::string shopify_shop_id;
    std::string display_name;
    std::vector<std::string> scopes{"read_products", "write_products", "read_files", "write_files"};
    FakeCatalog catalog;
};

class FakeBackend;

// A read handler's view of one request. It runs with the fake's lock held.
struct ReadContext {
    FakeBackend& backend;
    const LoggedRequest& request;
    FakeAccount& account;
    FakeShop& shop;
    FakeCatalog& catalog;
    const std::string& document;   // the GraphQL text as sent
    const std::string& operation;  // its operation name
    const json::object& variables;
};
// Returns Shopify's `data`; throw GraphQLError for Shopify's `errors`.
using ReadHandler = std::function<json::value(ReadContext&)>;

// Shopify's `errors` list of one read.
class GraphQLError : public std::runtime_error {
public:
    explicit GraphQLError(const std::string& message);
    explicit GraphQLError(json::array errors);
    const json::array& errors() const { return errors_; }

private:
    json::array errors_;
};

struct WriteContext {
    FakeBackend& backend;
    const LoggedRequest& request;
    FakeAccount& account;
    FakeShop& shop;
    FakeCatalog& catalog;
    const std::string& operation;  // one of the five write names
    const json::object& variables;
    const std::string& idempotency_key;
};
// Returns Shopify's `data` of the write (the root field with its userErrors).
using WriteHandler = std::function<json::value(WriteContext&)>;

struct OAuthStartContext {
    FakeBackend& backend;
    FakeAccount& account;
    const std::string& shop_domain;  // as sent (not normalised)
};
struct OAuthStatusContext {
    FakeBackend& backend;
    FakeAccount& account;
    const std::string& state;
};
struct OAuthHooks {
    // Reply of shopify-oauth-start: `authorization_url`, `state`.
    std::function<json::object(OAuthStartContext&)> start;
    // Reply of shopify-oauth-status: `status`, `error_code`.
    std::function<json::object(OAuthStatusContext&)> status;
};

// A reply of a raw route.
struct RawReply {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    RawReply(int status_ = 200, std::string body_ = {}, std::string content_type_ = "application/json",
             Headers headers_ = {})
        : status(status_), body(std::move(body_)), content_type(std::move(content_type_)), headers(std::move(headers_)) {}
    int status;
    std::string body;
    std::string content_type;
    Headers headers;
};
using RawHandler = std::function<RawReply(FakeBackend&, const LoggedRequest&)>;

class FakeBackend {
public:
    struct Options {
        int port = 0;                       // 0: any free port
        std::filesystem::path cert_dir;     // where ca.pem is written; empty: a temporary folder
        std::filesystem::path log_file;     // every request appended as one JSON line; empty: none
        bool start = true;                  // listen at once
    };

    FakeBackend();
    explicit FakeBackend(Options options);
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    void start();
    void stop();
    int port() const { return port_; }
    std::string base_url() const;  // "https://127.0.0.1:<port>"
    std::filesystem::path ca_file() const;

    // Accounts, shops and catalogs. Changing them while requests run needs lock().
    std::unique_lock<std::recursive_mutex> lock() const;
    void load_seed(const json::object& seed);
    FakeAccount& add_account(const std::string& email, const std::string& password, const std::string& user_id = "");
    FakeShop& add_shop(const std::string& id, const std::string& shop_domain);
    // Gives the account an active membership of the shop.
    void grant(const std::string& email, const std::string& shop_id, const std::string& role = "owner",
               const std::string& status = "active");
    FakeAccount* find_account(const std::string& email);
    FakeShop* find_shop_by_domain(const std::string& shop_domain);
    FakeShop* find_shop(const std::string& id);
    FakeCatalog& catalog(const std::string& shop_domain);  // the shop must exist

    // Tokens.
    void set_token_lifetime(int seconds) { token_lifetime_ = seconds; }
    void set_signup_requires_confirmation(bool on) { signup_requires_confirmation_ = on; }
    // Issues a fresh token pair for the account, as a sign-in would.
    json::object issue_tokens(const std::string& email);
    void revoke_access_token(const std::string& token);

    // Faults and throttling.
    void add_fault(FaultRule rule);
    void clear_faults();
    // The next `count` reads answer Shopify's THROTTLED error with this cost.
    void throttle_reads(int count, json::object cost = {});
    // Refuses, with Shopify's MAX_COST_EXCEEDED, a read whose requested cost
    // passes `limit` (0: no limit). Connections cost `connection_price`
    // times their page, as a store whose API prices them higher.
    void set_query_cost_limit(double limit, double connection_price = 1);
    // Shopify's leaky bucket: a read takes its requested cost from
    // `maximum` points that come back at `restore_rate` a second; one that
    // finds too few is refused as THROTTLED. The bucket starts full; a
    // maximum of 0 turns it off. Replies then carry the real status.
    void set_throttle_bucket(double maximum, double restore_rate);
    // The reads answered THROTTLED so far.
    int throttled_replies() const;
    // Called for every request after it is logged and before it is answered,
    // outside the lock (a test can act while a request is in flight).
    void set_request_hook(std::function<void(const LoggedRequest&)> hook);

    // Registries.
    void register_read(const std::string& operation, ReadHandler handler);
    void register_write(const std::string& operation, WriteHandler handler);
    void set_oauth_hooks(OAuthHooks hooks);
    void add_route(const std::string& method, const std::string& path, RawHandler handler);
    // The cost extension of a normal read reply.
    void set_read_cost(json::object cost);

    // What was sent.
    std::vector<LoggedRequest> requests() const;
    std::vector<LoggedRequest> requests_to(const std::string& path) const;
    int count(const std::string& path) const;
    // The number of distinct TCP connections the logged requests came over.
    int connections() const;
    void clear_log();

    // Signature of an extension installer (see TL_FAKE_BACKEND_EXTENSION).
    using Installer = void (*)(FakeBackend&);
    static bool add_extension(Installer installer);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    int token_lifetime_ = 3600;
    bool signup_requires_confirmation_ = false;
    friend struct Impl;
};

// The operation name of a GraphQL document ("query ManagerShop(...)" gives
// "ManagerShop"); empty for an anonymous document.
std::string graphql_operation_name(const std::string& document);

// The Shopify cost extension for a reply: requested and actual cost and a
// throttle status.
json::object fake_cost(double requested, double available, double restore_rate = 50, double maximum = 1000);

}  // namespace tessellor::testing

#define TL_FAKE_BACKEND_EXTENSION(name)                                                     \
    static void tl_fake_extension_##name(::tessellor::testing::FakeBackend&);              \
    [[maybe_unused]] static const bool tl_fake_extension_registered_##name =               \
        ::tessellor::testing::FakeBackend::add_extension(&tl_fake_extension_##name);      \
    static void tl_fake_extension_##name(::tessellor::testing::FakeBackend& backend)
