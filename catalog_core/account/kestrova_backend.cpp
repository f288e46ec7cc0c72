/*
 * Sends the account service's operations over HTTPS and turns its answers into JSON objects,
 * sessions or KestrovaBackendError. Each operation checks and normalises its own arguments, so bad
 * input fails before anything is sent, and then makes one call to _request_json, which alone
 * builds headers, sets limits and sorts replies into success and failure. The sign-in operations
 * pass the reply on to KestrovaAuthSession::from_payload. Tokens are arguments and are not kept
 * here: the caller stores the session and hands its token to the next call.
 */
#include "catalog_core/account/kestrova_backend.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/net/http_client.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/account/kestrova_reply.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>

namespace tessellor {
namespace {

// The paths given to _request_json begin with a slash, so a base that kept its own would give a
// double slash in the URL.
std::string strip_trailing_slashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "şifre" has 6 bytes but
// counts as 5. Counting bytes would let passwords with Turkish letters pass the minimum too early.
size_t char_count(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string clean_email(const std::string& email) { return lower_text(trim_text(email)); }

boost::json::object with(std::initializer_list<std::pair<const char*, std::string>> members) {
    boost::json::object o;
    for (const auto& [k, v] : members) o[k] = v;
    return o;
}

}  // namespace

bool KestrovaBackendError::is_invalid_credentials() const {
    // An empty status also compares unequal to 400, so connection failures and refused arguments
    // give false.
    if (status_code != 400) return false;
    const std::string folded = casefold_text(backend_message);
    return folded.find("invalid login credentials") != std::string::npos ||
           folded.find("invalid credentials") != std::string::npos;
}

// The address and key are trimmed before the checks below, so a key of only white space is
// refused, and so is an address that is nothing but the scheme, since stripping its slashes leaves
// "https:". A time-out under 5 seconds is raised to 5; a timeout_override in the transport is not
// held to that floor.
KestrovaBackend::KestrovaBackend(const std::string& project_url, const std::string& publishable_key, int timeout,
                                 KestrovaTransport transport)
    : project_url_(strip_trailing_slashes(trim_text(project_url))),
      publishable_key_(trim_text(publishable_key)),
      timeout_(std::max(timeout, 5)),
      transport_(std::move(transport)) {
    if (!project_url_.starts_with("https://")) throw KestrovaBackendError("Kestrova backend URL HTTPS kullanmalıdır.");
    if (publishable_key_.empty()) throw KestrovaBackendError("Kestrova publishable key yapılandırılmamış.");
}

boost::json::object KestrovaBackend::_request_json(const std::string& path_and_query, const std::string& method,
                                                   const std::optional<boost::json::object>& body,
                                                   const std::string& access_token, Connection connection) const {
    http::Request request;
    // Writes ask for a fresh connection because a request on a kept one may be resent when that
    // connection turns out to be closed.
    request.fresh_connection = connection == Connection::fresh;
    request.method = method;
    request.url = project_url_ + path_and_query;
    // A request without a body still sends an empty JSON object, which matches the Content-Type
    // header below.
    request.body = ascii_json(body ? boost::json::value(*body) : boost::json::value(boost::json::object{}));
    request.has_body = true;
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"apikey", publishable_key_},
                       {"User-Agent", "Tessellor-Desktop"}};
    // With an empty token the header is left out altogether, so the request goes out with the
    // publishable key alone.
    if (!access_token.empty()) request.headers.emplace_back("Authorization", "Bearer " + access_token);
    const auto timeout = transport_.timeout_override.value_or(std::chrono::seconds(timeout_));
    request.connect_timeout = timeout;
    request.stall_timeout = timeout;
    request.max_body_bytes = transport_.max_reply_bytes;
    // Redirects are not followed: the request carries the key and often a token or password, meant
    // for the configured address only.
    request.max_redirects = 0;
    request.ca_file = transport_.ca_file;

    http::Response reply;
    try {
        reply = http::perform(request);
    } catch (const http::TransportError& e) {
        KestrovaBackendError error(std::string(SERVICE_CONNECTION_ERROR_PREFIX) + e.what());
        using Kind = http::TransportError::Kind;
        // Other kinds of transport failure leave the flag unset, and as they have no status
        // either, is_passing is false for them.
        error.unanswered = e.kind() == Kind::connect || e.kind() == Kind::timeout || e.kind() == Kind::broken;
        throw error;
    }
    const std::string text = text::valid_utf8(reply.body);
    if (reply.status >= 200 && reply.status < 300) {
        // An empty success body is a valid answer for operations that return nothing. Where a
        // token is needed, as in sign_in, from_payload then throws because the member is missing.
        if (text.empty()) return {};
        auto parsed = json::parse(text);
        // Every caller reads members of the reply: anything but an object is unusable.
        if (!parsed || !parsed->is_object()) throw KestrovaBackendError(SERVICE_BAD_REPLY_ERROR);
        return std::move(parsed->get_object());
    }
    // The exception carries the message twice: in display form inside its text, and whole as
    // backend_message, which is_invalid_credentials searches. The prefix and status in front must
    // keep their form, since readable_failure parses them back out.
    const std::string message = kestrova_error_message(reply.status, text);
    throw KestrovaBackendError(SERVICE_HTTP_ERROR_PREFIX + std::to_string(reply.status) + ": " +
                                   kestrova_display_message(message),
                               static_cast<int>(reply.status), message);
}

KestrovaAuthSession KestrovaBackend::sign_in(const std::string& email, const std::string& password) const {
    const std::string clean = clean_email(email);
    // The password is only tested for being empty and is sent exactly as typed; blanks in it
    // count.
    if (clean.empty() || password.empty()) throw KestrovaBackendError("E-posta ve şifre gerekli.");
    const auto reply = _request_json("/auth/v1/token?grant_type=password", "POST",
                                     with({{"email", clean}, {"password", password}}));
    return KestrovaAuthSession::from_payload(clean, reply);
}

std::optional<KestrovaAuthSession> KestrovaBackend::sign_up(const std::string& email, const std::string& password) const {
    const std::string clean = clean_email(email);
    if (clean.empty() || char_count(password) < 8) {
        throw KestrovaBackendError("Geçerli e-posta ve en az 8 karakterlik şifre gerekli.");
    }
    const auto reply = _request_json("/auth/v1/signup", "POST", with({{"email", clean}, {"password", password}}));
    // Trims the token just as from_payload does, so a blank one means "confirm the e-mail first"
    // here instead of raising that function's exception.
    if (trim_text(json::get_string(reply, "access_token")).empty()) return std::nullopt;
    return KestrovaAuthSession::from_payload(clean, reply);
}

KestrovaAuthSession KestrovaBackend::refresh(const std::string& email, const std::string& refresh_token) const {
    const std::string token = trim_text(refresh_token);
    if (token.empty()) throw KestrovaBackendError("Kaydedilmiş Kestrova oturumu bulunamadı.");
    const auto reply = _request_json("/auth/v1/token?grant_type=refresh_token", "POST", with({{"refresh_token", token}}));
    // The new session takes its refresh token from the reply alone; the one passed in is not
    // carried over, so the caller must store the returned session.
    return KestrovaAuthSession::from_payload(email, reply);
}

boost::json::object KestrovaBackend::sign_out(const std::string& access_token, const std::string& scope) const {
    std::string word = lower_text(trim_text(scope));
    if (word.empty()) word = "local";
    // The word goes into the query string without escaping, so only these three values may pass. "
    // Global " becomes "global", and a blank scope means "local".
    if (word != "local" && word != "global" && word != "others") throw KestrovaBackendError("Geçersiz çıkış kapsamı.");
    const std::string token = trim_text(access_token);
    // Without this test _request_json would leave out the Authorization header and the request
    // would name no session to end.
    if (token.empty()) throw KestrovaBackendError("Çıkış için geçerli Kestrova oturumu gerekli.");
    return _request_json("/auth/v1/logout?scope=" + word, "POST", boost::json::object{}, token);
}

boost::json::object KestrovaBackend::oauth_start(const std::string& access_token, const std::string& shop_domain) const {
    return _request_json("/functions/v1/shopify-oauth-start", "POST", with({{"shop", shop_domain}}), access_token);
}

// Asks once and returns the present status; repeating the question until the store is connected is
// up to the caller.
boost::json::object KestrovaBackend::oauth_status(const std::string& access_token, const std::string& state) const {
    return _request_json("/functions/v1/shopify-oauth-status", "POST", with({{"state", state}}), access_token);
}

AccountOverview KestrovaBackend::account_overview(const std::string& access_token) const {
    return AccountOverview::from_json(
        _request_json("/functions/v1/account-overview", "POST", boost::json::object{}, access_token));
}

boost::json::object KestrovaBackend::update_password(const std::string& access_token,
                                                     const std::string& new_password) const {
    // The same minimum as in sign_up, counted in characters; the two must change together.
    if (char_count(new_password) < 8) throw KestrovaBackendError("Yeni şifre en az 8 karakter olmalıdır.");
    return _request_json("/auth/v1/user", "PUT", with({{"password", new_password}}), access_token);
}

boost::json::object KestrovaBackend::request_password_reset(const std::string& email) const {
    const std::string clean = clean_email(email);
    if (clean.empty()) throw KestrovaBackendError("E-posta gerekli.");
    return _request_json("/auth/v1/recover", "POST", with({{"email", clean}}));
}

boost::json::object KestrovaBackend::shopify_query(const std::string& access_token, const std::string& shop,
                                                   const std::string& document,
                                                   const std::optional<boost::json::object>& variables) const {
    // Shop and document are sent as given, while shopify_mutation normalises its texts. Missing
    // variables become an empty object, so the member is present in every request.
    boost::json::object body;
    body["shop"] = shop;
    body["query"] = document;
    body["variables"] = variables ? *variables : boost::json::object{};
    return _request_json("/functions/v1/shopify-graphql-read", "POST", body, access_token);
}

boost::json::object KestrovaBackend::shopify_mutation(const std::string& access_token, const std::string& shop,
                                                      const std::string& operation,
                                                      const boost::json::object& variables,
                                                      const std::string& idempotency_key) const {
    boost::json::object body;
    body["shop"] = lower_text(trim_text(shop));
    body["operation"] = trim_text(operation);
    body["variables"] = variables;
    body["idempotency_key"] = trim_text(idempotency_key);
    // Sent on a fresh connection, because a write resent after a dropped connection could be
    // carried out twice. The reads above can be repeated and reuse kept connections.
    return _request_json("/functions/v1/shopify-graphql-write", "POST", body, access_token, Connection::fresh);
}

}  // namespace tessellor
