#pragma once
// The program's only channel to the Kestrova account service: one operation
// per request, no retries, nothing kept but its settings (so every thread may
// use one client at once).

#include "catalog_core/account/account_overview.h"
#include "catalog_core/account/kestrova_auth_session.h"
#include "catalog_core/account/kestrova_backend_error.h"

#include <boost/json.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tessellor {

// How requests travel; the defaults serve the program. Tests give the fake
// service's CA and shorter time-outs.
struct KestrovaTransport {
    std::filesystem::path ca_file;  // empty: CURL_CA_BUNDLE, else the system store
    // Replaces the client's time-out (connect and stall) when set.
    std::optional<std::chrono::milliseconds> timeout_override;
    std::size_t max_reply_bytes = 32u * 1024u * 1024u;
};

class KestrovaBackend {
public:
    static constexpr int DEFAULT_TIMEOUT = 35;

    // KestrovaBackendError for an address without "https://" or an empty key.
    KestrovaBackend(const std::string& project_url, const std::string& publishable_key, int timeout = DEFAULT_TIMEOUT,
                    KestrovaTransport transport = {});

    const std::string& project_url() const { return project_url_; }
    const std::string& publishable_key() const { return publishable_key_; }
    int timeout() const { return timeout_; }
    const KestrovaTransport& transport() const { return transport_; }

    KestrovaAuthSession sign_in(const std::string& email, const std::string& password) const;
    // Nothing when the account must first confirm its e-mail.
    std::optional<KestrovaAuthSession> sign_up(const std::string& email, const std::string& password) const;
    KestrovaAuthSession refresh(const std::string& email, const std::string& refresh_token) const;
    boost::json::object sign_out(const std::string& access_token, const std::string& scope = "local") const;
    // `authorization_url`, `state`.
    boost::json::object oauth_start(const std::string& access_token, const std::string& shop_domain) const;
    // `status`, `error_code`.
    boost::json::object oauth_status(const std::string& access_token, const std::string& state) const;
    AccountOverview account_overview(const std::string& access_token) const;
    boost::json::object update_password(const std::string& access_token, const std::string& new_password) const;
    boost::json::object request_password_reset(const std::string& email) const;
    // `data`, `errors`, `extensions`, `tessellor`.
    boost::json::object shopify_query(const std::string& access_token, const std::string& shop,
                                      const std::string& document,
                                      const std::optional<boost::json::object>& variables = std::nullopt) const;
    // `data`, `tessellor`.
    boost::json::object shopify_mutation(const std::string& access_token, const std::string& shop,
                                         const std::string& operation, const boost::json::object& variables,
                                         const std::string& idempotency_key) const;

    // How a request may use the connections kept for the service.
    enum class Connection {
        reuse,  // a kept connection; a request that finds it closed is resent on a new one
        fresh,  // a new connection, so the request is sent exactly once (writes)
    };

    // One request to project_url + path_and_query; the reply object.
    boost::json::object _request_json(const std::string& path_and_query, const std::string& method = "POST",
                                      const std::optional<boost::json::object>& body = std::nullopt,
                                      const std::string& access_token = {},
                                      Connection connection = Connection::reuse) const;

private:
    std::string project_url_;
    std::string publishable_key_;
    int timeout_;
    KestrovaTransport transport_;
};

}  // namespace tessellor
