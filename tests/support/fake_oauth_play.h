#pragma once
// The store authorisation as the fake account service plays it.
// `shopify-oauth-start` answers an https address on the fake itself
// (AUTHORIZE_PATH with the state); `shopify-oauth-status` reports the outcome
// once that address has been requested (a browser, or a test in its place) or
// after a short delay, and reports "pending" until then. A completed
// authorisation gives the account an active membership of the shop, creating
// the shop when the fake does not know it yet.
//
// Every FakeBackend gets a play of its own when it is constructed; tests and
// the demo tune it through oauth_play().

#include "tests/support/fake_backend.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace tessellor::testing {

inline constexpr const char* AUTHORIZE_PATH = "/oauth/authorize";

struct OAuthPlaySettings {
    // The outcome completes by itself this long after the start; negative: only
    // when the authorisation address is requested.
    int auto_complete_ms = 1500;
    // "completed", "failed" or "expired" (any other word keeps it pending).
    std::string outcome = "completed";
    std::string error_code;  // sent with a failed or expired outcome
    // Replaces the scheme and host of the authorisation address (tests of an
    // address that is not https); empty: the fake's own https address.
    std::string url_base;
    bool empty_state = false;  // the start reply carries an empty state
};

class FakeOAuthPlay {
public:
    void configure(const OAuthPlaySettings& settings);
    OAuthPlaySettings settings() const;
    // Number of authorisations started and of authorisation pages requested.
    int started() const;
    int visited() const;

    // Installs the hooks and the authorisation page on the backend.
    void install(FakeBackend& backend);

private:
    struct Attempt {
        std::string email;
        std::string shop_domain;
        std::chrono::steady_clock::time_point started;
        bool visited = false;
        bool granted = false;
    };

    json::object start(OAuthStartContext& context);
    json::object status(OAuthStatusContext& context);
    RawReply page(const LoggedRequest& request);
    static void grant_membership(FakeBackend& backend, const Attempt& attempt);

    mutable std::mutex mutex_;
    OAuthPlaySettings settings_;
    std::map<std::string, Attempt> attempts_;  // by state
    int started_ = 0;
    int visited_ = 0;
    long serial_ = 0;
};

// The play of a backend (installed when it was constructed).
FakeOAuthPlay& oauth_play(FakeBackend& backend);

// Requests an authorisation address the way a browser would, trusting the
// fake's CA; returns the reply status.
long visit_authorization_url(const FakeBackend& backend, const std::string& url);

}  // namespace tessellor::testing
