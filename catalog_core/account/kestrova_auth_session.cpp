/*
 * Turns a token reply into a session whose lapse time is an absolute moment on the system clock,
 * and later compares that moment with the clock to tell whether renewal is due.
 */
#include "catalog_core/account/kestrova_auth_session.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/account/kestrova_backend_error.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessellor {

namespace {

// `expires_in` as whole seconds: a fractional number is cut to its whole
// part (a token that lapses in 10.5 s must not be taken to last an hour);
// anything unreadable is 0.
std::int64_t whole_seconds(const boost::json::object& payload, std::string_view key) {
    const auto* v = json::find(payload, key);
    if (!v) return 0;
    if (v->is_double()) {
        const double d = v->get_double();
        // The clamp comes before the cast because converting a double outside the integer's range
        // is undefined; NaN and infinities become 0.
        return std::isfinite(d) ? static_cast<std::int64_t>(std::clamp(std::trunc(d), -1e15, 1e15)) : 0;
    }
    return json::int_of(*v, 0);
}

}  // namespace

double epoch_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

KestrovaAuthSession KestrovaAuthSession::from_payload(const std::string& email, const boost::json::object& payload) {
    KestrovaAuthSession session;
    session.access_token = trim_text(json::get_string(payload, "access_token"));
    session.refresh_token = trim_text(json::get_string(payload, "refresh_token"));
    if (session.access_token.empty()) throw KestrovaBackendError("Kestrova hesabı için access token alınamadı.");
    std::int64_t expires_in = whole_seconds(payload, "expires_in");
    // A missing, unreadable or zero lifetime counts as one hour; 0.5 is cut to 0 and so gets 3600
    // as well.
    if (expires_in == 0) expires_in = 3600;
    // Shorter and negative lifetimes are raised to 60 seconds. Under the default skew of 120 such
    // a session is due for renewal at once.
    session.expires_at = epoch_now() + static_cast<double>(std::max<std::int64_t>(expires_in, 60));
    session.email = lower_text(trim_text(email));
    return session;
}

bool KestrovaAuthSession::needs_refresh(double skew) const {
    if (access_token.empty()) return true;
    // With expires_at 1000 and skew 120 this turns true at 880.
    return epoch_now() >= expires_at - skew;
}

}  // namespace tessellor
