#pragma once
// The store client: every Shopify read and write of the program, carried by
// the account service's GraphQL functions. It holds no Shopify credential.

#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/store/read_pacing.h"

#include <boost/json.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tessellor {

// The whitelisted writes, in the order they are searched for in a document:
// GraphQL field and the operation name sent.
struct WhitelistedWrite {
    const char* field;
    const char* operation;
};
inline constexpr WhitelistedWrite WHITELISTED_WRITES[] = {
    {"productVariantsBulkUpdate", "product_variants_bulk_update"},
    {"productUpdate", "product_update"},
    {"collectionCreate", "collection_create"},
    {"collectionUpdate", "collection_update"},
    {"fileUpdate", "file_update"},
};

inline constexpr int READ_ATTEMPTS = 8;

class SecureBackendShopifyClient {
public:
    using LogFunction = std::function<void(const std::string&)>;
    using SleepFunction = std::function<void(double seconds)>;
    using RefusalHandler = std::function<void(std::int64_t auth_generation)>;

    // The shop is normalised; an invalid one raises its ShopifyError.
    SecureBackendShopifyClient(const std::string& shop, KestrovaBackend backend, KestrovaAuthSession auth_session,
                               LogFunction log = {});

    const std::string& shop() const { return shop_; }
    const KestrovaBackend& backend() const { return backend_; }

    KestrovaAuthSession auth_session() const;
    void set_auth_session(KestrovaAuthSession session);
    std::optional<std::int64_t> auth_generation() const;
    void set_auth_generation(std::int64_t generation);
    std::set<std::string> granted_scopes() const;
    std::set<std::string> scopes() const;

    KestrovaAuthSession _ensure_account_session();
    // Makes sure the account session is live; the fixed text "backend-managed".
    std::string _get_token();
    // The read's `data` (an empty object when none). Before it is sent, the
    // read waits until Shopify's bucket, as the last reply reported it, has
    // refilled enough for the read's requested cost. A failure says whether
    // a repeat may pass (ShopifyError::Kind); the read itself is repeated
    // only when Shopify throttled it.
    boost::json::object query(const std::string& document,
                              const std::optional<boost::json::object>& variables = std::nullopt);
    // The write's `data`. One request, never retried.
    boost::json::object mutation(const std::string& document,
                                 const std::optional<boost::json::object>& variables = std::nullopt,
                                 const std::string& scope = "write_products", const std::string& context = "collection",
                                 const std::string& idempotency_key = "");

    // The writes of one whitelisted operation ("product_update", ...) this
    // client has sent, whatever their outcome (a write that failed on the way
    // may still have landed); 0 for any other name. Pages that hold records
    // read before a write tell by it that the store may have changed since.
    std::uint64_t writes_sent(std::string_view operation) const;

    static double _throttle_wait_seconds(const boost::json::object& reply, int attempt = 0);

    // Throttle waits go through this (tests record them instead of sleeping).
    // Without one the client sleeps, testing the cancel of the task running
    // on the thread (TaskCancelScope) as it waits.
    void set_sleep_function(SleepFunction sleep);
    // Called (on the worker) when the service refused the account session
    // itself: the refresh token was refused, or a read was refused again
    // after a renewal. Given the client's auth generation.
    void set_session_refused_handler(RefusalHandler handler);

private:
    void learn_scopes(const boost::json::object& reply);
    // The client's auth generation, set on first use; ShopifyError
    // (connection.account_session_expired) once it is no longer current.
    std::int64_t live_generation();
    // A renewal of `session`; `access_refused`: the service refused its
    // access token. Failures become the ShopifyError the caller shows.
    KestrovaAuthSession renew(const KestrovaAuthSession& session, std::int64_t generation, bool access_refused);
    [[noreturn]] void session_refused(std::int64_t generation);
    // One read request, renewed and sent once more when the service refused
    // the access token (401).
    boost::json::object read_once(const std::string& document, const boost::json::object& variables);
    // Waits through the sleep function; a noted or long wait is said in the log.
    void pause(double seconds, bool noted);

    const std::string shop_;
    const KestrovaBackend backend_;
    const LogFunction log_;
    mutable std::mutex mutex_;  // guards the members below
    KestrovaAuthSession auth_session_;
    std::optional<std::int64_t> auth_generation_;
    std::set<std::string> granted_scopes_;
    std::set<std::string> scopes_{"read_products"};
    SleepFunction sleep_;
    RefusalHandler refused_;
    ReadPacing pacing_;
    std::array<std::atomic<std::uint64_t>, std::size(WHITELISTED_WRITES)> writes_sent_{};
};

// The document without its comments ("#" to the end of the line).
std::string strip_graphql_comments(const std::string& document);
// Whether the document (comments cut) holds the whole word mutation in any case.
bool document_names_mutation(const std::string& document);
// The operation name of the first whitelisted write the document names; empty when none.
std::string whitelisted_write_operation(const std::string& document);
// "tl54-" and the first 48 hex digits of the SHA-256 of the canonical JSON of
// {operation, shop, variables}.
std::string derived_write_key(const std::string& operation, const std::string& shop,
                              const boost::json::object& variables);

}  // namespace tessellor
