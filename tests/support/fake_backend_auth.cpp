// The fake's answers under /auth/v1/: password and refresh-token grants,
// sign-up, sign-out, password change and the reset mail.
#include "tests/support/fake_backend_impl.h"
#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_access.h"

namespace tessellor::testing {
namespace {

// Seconds since the epoch with their fraction, the unit in which issue_tokens stores when an
// access token expires.
double now_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string lower(std::string s) {
    s = ascii_lower(s);
    return s;
}

// The public view of an account, which leaves the password out. Token replies nest it under
// "user", while an unconfirmed sign-up and a password change send it as the whole body.
json::object user_object(const FakeAccount& account) {
    json::object user;
    user["id"] = account.user_id;
    user["email"] = account.email;
    user["aud"] = "authenticated";
    return user;
}

}  // namespace

json::object FakeBackend::issue_tokens(const std::string& email) {
    auto guard = lock();
    FakeAccount* account = find_account(email);
    // Thrown rather than answered, because the password and sign-up routes have already found or
    // added the account before they ask for tokens.
    if (!account) throw std::runtime_error("fake backend: no account " + email);
    const std::string access = impl_->random_token("at-");
    const std::string refresh = impl_->random_token("rt-");
    // Adds to the map without dropping earlier entries, so one account can hold several sessions
    // at once.
    impl_->access_tokens[access] = Impl::AccessToken{email, now_seconds() + token_lifetime_};
    impl_->refresh_tokens[refresh] = email;
    json::object reply;
    reply["access_token"] = access;
    reply["token_type"] = "bearer";
    reply["expires_in"] = token_lifetime_;
    // The clock is cut to whole seconds before the lifetime is added, so the client may be told a
    // slightly earlier expiry than the stored one: at 1000.9 with a lifetime of 3600 it reads
    // 4600, while the map holds 4600.9.
    reply["expires_at"] = static_cast<std::int64_t>(now_seconds()) + token_lifetime_;
    reply["refresh_token"] = refresh;
    reply["user"] = user_object(*account);
    return reply;
}

FakeReply FakeBackend::Impl::answer_auth(const LoggedRequest& request) {
    // Held for the whole request, so that finding a refresh token, erasing it and issuing its
    // successor is one step to other requests.
    std::lock_guard<std::recursive_mutex> guard(mutex);
    const json::object body = request.json_body();
    const std::string& path = request.path;

    if (path == "/auth/v1/token" && request.method == "POST") {
        const auto grant = request.query.find("grant_type");
        // A missing grant_type becomes an empty string and ends in the unsupported_grant_type
        // reply.
        const std::string grant_type = grant == request.query.end() ? "" : grant->second;
        if (grant_type == "password") {
            FakeAccount* account = self.find_account(lower(json::get_string(body, "email")));
            // An unknown e-mail and a wrong password share one reply, so a client cannot tell them
            // apart.
            if (!account || account->password != json::get_string(body, "password")) {
                return auth_error(400, "invalid_credentials", "Invalid login credentials");
            }
            return json_reply(200, self.issue_tokens(account->email));
        }
        if (grant_type == "refresh_token") {
            auto it = refresh_tokens.find(json::get_string(body, "refresh_token"));
            if (it == refresh_tokens.end()) {
                return auth_error(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
            }
            // Copied before the erase, which destroys the map entry that it->second refers to.
            const std::string email = it->second;
            refresh_tokens.erase(it);  // refresh tokens are used once
            return json_reply(200, self.issue_tokens(email));
        }
        return auth_error(400, "unsupported_grant_type", "unsupported_grant_type");
    }

    if (path == "/auth/v1/signup" && request.method == "POST") {
        const std::string email = lower(json::get_string(body, "email"));
        const std::string password = json::get_string(body, "password");
        if (email.empty() || password.size() < 6) {
            return auth_error(422, "validation_failed", "Password should be at least 6 characters.");
        }
        // Tested before add_account, so a repeated sign-up leaves the existing account and its
        // password as they were.
        if (self.find_account(email)) return auth_error(422, "user_already_exists", "User already registered");
        FakeAccount& account = self.add_account(email, password);
        // The account is already added here; only the tokens are held back.
        if (self.signup_requires_confirmation_) return json_reply(200, user_object(account));
        return json_reply(200, self.issue_tokens(email));
    }

    if (path == "/auth/v1/logout" && request.method == "POST") {
        FakeAccount* account = bearer_account(request);
        if (!account) return auth_error(401, "bad_jwt", "invalid JWT: unable to parse or verify signature");
        const auto scope = request.query.find("scope");
        // No scope means global, and so does any word other than "local" or "others", through the
        // last branch below.
        const std::string word = scope == request.query.end() ? "global" : scope->second;
        // Cuts the seven characters of "Bearer " to leave the bare token, which is the map's key.
        // It has to follow the bearer_account check, since substr throws when the header is
        // shorter than seven.
        const std::string own = request.header("authorization").substr(7);
        for (auto it = access_tokens.begin(); it != access_tokens.end();) {
            const bool same_account = it->second.email == account->email;
            // With tokens A (the caller's) and B on one account, local drops A, others drops B and
            // global drops both. Tokens of other accounts stay in each case.
            const bool drop = word == "local" ? it->first == own
                              : word == "others" ? same_account && it->first != own
                                                 : same_account;
            // erase returns the following entry, so the iterator moves on by itself only when the
            // token is kept.
            it = drop ? access_tokens.erase(it) : std::next(it);
        }
        return FakeReply{204, "", "application/json"};
    }

    if (path == "/auth/v1/user" && request.method == "PUT") {
        FakeAccount* account = bearer_account(request);
        if (!account) return auth_error(401, "bad_jwt", "invalid JWT: unable to parse or verify signature");
        const std::string password = json::get_string(body, "password");
        if (password == account->password) {
            return auth_error(422, "same_password", "New password should be different from the old password.");
        }
        account->password = password;
        return json_reply(200, user_object(*account));
    }

    // Succeeds without looking the e-mail up, so known and unknown addresses get the same empty
    // object.
    if (path == "/auth/v1/recover" && request.method == "POST") return json_reply(200, json::object{});

    // A known path with the wrong method also lands here: GET /auth/v1/token is a 404, not a 405.
    return auth_error(404, "not_found", "no auth route " + request.method + " " + path);
}

}  // namespace tessellor::testing
