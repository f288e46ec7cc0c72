#pragma once
// The tokens of a signed-in account.

#include <boost/json.hpp>

#include <string>

namespace tessellor {

// Seconds since the Unix epoch, now.
double epoch_now();

struct KestrovaAuthSession {
    std::string email;          // trimmed, lower-case
    std::string access_token;
    std::string refresh_token;  // may be empty
    double expires_at = 0;      // epoch seconds at which the access token lapses

    // From a token reply (`access_token`, `refresh_token`, `expires_in`);
    // KestrovaBackendError when the reply holds no access token.
    static KestrovaAuthSession from_payload(const std::string& email, const boost::json::object& payload);
    // Due for renewal: no access token, or at most `skew` seconds left.
    bool needs_refresh(double skew = 120) const;
};

}  // namespace tessellor
