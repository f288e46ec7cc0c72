// The account service client against the fake service over TLS: the exact
// requests, the checks before sending, and every kind of bad reply.
#include "catalog_core/base/json_access.h"
#include "catalog_core/account/kestrova_backend.h"
#include "tests/support/fake_backend_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessellor {
namespace {

using testing::FAKE_EMAIL;
using testing::FAKE_KEY;
using testing::FAKE_PASSWORD;
using testing::FAKE_SHOP;
using testing::FaultRule;
using testing::LoggedRequest;

// Runs each test against the `fake` service, which comes from the fixture base together with
// client() and sign_in(). Tests either let the fake answer normally and inspect its request log,
// or give it a canned reply first and inspect the error the client raises.
class KestrovaBackendTest : public ::testing::Test, protected testing::FakeBackendFixture {
protected:
    // Returns a copy of the newest logged request. With an empty log it records a failure and
    // returns a default request, because back() on an empty vector is undefined; the caller's
    // checks then still run.
    LoggedRequest last_request() const {
        auto all = fake.requests();
        EXPECT_FALSE(all.empty());
        return all.empty() ? LoggedRequest{} : all.back();
    }

    // The error of `call`, which must fail.
    KestrovaBackendError failure(const std::function<void()>& call) const {
        // Only KestrovaBackendError is caught. An exception of another type leaves this helper and
        // fails the test by itself, so a wrong error type cannot pass as the expected one.
        try {
            call();
        } catch (const KestrovaBackendError& e) {
            return e;
        }
        ADD_FAILURE() << "no KestrovaBackendError";
        return KestrovaBackendError("none");
    }

    // Gives the fake a canned reply for `path`, to be called before the request it should answer.
    // Fields of the rule that are not set here keep their defaults.
    void fail_next(const std::string& path, int status, const std::string& body,
                   const std::string& type = "application/json") {
        FaultRule rule;
        rule.path = path;
        rule.status = status;
        rule.body = body;
        rule.content_type = type;
        fake.add_fault(rule);
    }
};

TEST_F(KestrovaBackendTest, SignInSendsTheFixedHeadersAndTrimmedEmail) {
    const KestrovaAuthSession session = client().sign_in("  Ayse@Example.COM ", FAKE_PASSWORD);
    EXPECT_EQ(session.email, FAKE_EMAIL);
    EXPECT_FALSE(session.access_token.empty());
    EXPECT_FALSE(session.refresh_token.empty());
    // The expiry is an absolute time, one hour after the reply. Five seconds of tolerance cover
    // the time between the client's clock reading and this one.
    EXPECT_NEAR(session.expires_at, epoch_now() + 3600, 5);

    const LoggedRequest sent = last_request();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/auth/v1/token");
    EXPECT_EQ(sent.raw_query, "grant_type=password");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.header("accept"), "application/json");
    EXPECT_EQ(sent.header("apikey"), FAKE_KEY);
    EXPECT_EQ(sent.header("user-agent"), "Tessellor-Desktop");
    EXPECT_EQ(sent.header("authorization"), "");
    // The body is compared byte for byte, so key order and the absence of spaces are part of the
    // check. The address went in padded and in mixed case but has to arrive trimmed and in lower
    // case.
    EXPECT_EQ(sent.body, R"({"email":"ayse@example.com","password":"parola123"})");
}

TEST_F(KestrovaBackendTest, EveryOperationSendsItsRequest) {
    const KestrovaBackend backend = client();
    const KestrovaAuthSession session = sign_in();
    const std::string bearer = "Bearer " + session.access_token;
    const boost::json::object vars{{"id", "gid://shopify/Product/1"}};
    // One client operation and the request it has to produce. The calls capture the backend,
    // session and variables by reference, so those have to outlive the table.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* method;
        const char* path;
        const char* query;
        std::string body;
        std::string authorization;
    };
    // Several arguments are padded or in mixed case to show what is cleaned up per operation.
    // sign_up keeps the spaces around the password, oauth_start sends "Yeni-Magaza" unchanged,
    // while shopify_mutation trims and lowercases the shop and trims the operation and the
    // idempotency key. A query without variables still sends an empty object for them.
    const std::vector<Case> cases = {
        {"sign_up", [&] { backend.sign_up(" Yeni@Example.com", " sekiz karakter "); }, "POST", "/auth/v1/signup", "",
         R"({"email":"yeni@example.com","password":" sekiz karakter "})", ""},
        {"refresh", [&] { backend.refresh(FAKE_EMAIL, "  " + session.refresh_token + " "); }, "POST", "/auth/v1/token",
         "grant_type=refresh_token", R"({"refresh_token":")" + session.refresh_token + R"("})", ""},
        {"oauth_start", [&] { backend.oauth_start(session.access_token, "Yeni-Magaza"); }, "POST",
         "/functions/v1/shopify-oauth-start", "", R"({"shop":"Yeni-Magaza"})", bearer},
        {"oauth_status", [&] { backend.oauth_status(session.access_token, "st-1"); }, "POST",
         "/functions/v1/shopify-oauth-status", "", R"({"state":"st-1"})", bearer},
        {"account_overview", [&] { backend.account_overview(session.access_token); }, "POST",
         "/functions/v1/account-overview", "", "{}", bearer},
        {"shopify_query", [&] { backend.shopify_query(session.access_token, FAKE_SHOP, "query ManagerX { shop { id } }"); },
         "POST", "/functions/v1/shopify-graphql-read", "",
         R"({"shop":"demo-store.myshopify.com","query":"query ManagerX { shop { id } }","variables":{}})", bearer},
        {"shopify_mutation",
         [&] { backend.shopify_mutation(session.access_token, " Demo-Store.myshopify.com ", " product_update ", vars, " k-1 "); },
         "POST", "/functions/v1/shopify-graphql-write", "",
         R"({"shop":"demo-store.myshopify.com","operation":"product_update","variables":{"id":"gid://shopify/Product/1"},"idempotency_key":"k-1"})",
         bearer},
        {"update_password", [&] { backend.update_password(session.access_token, "yeni-parola-1"); }, "PUT",
         "/auth/v1/user", "", R"({"password":"yeni-parola-1"})", bearer},
        {"request_password_reset", [&] { backend.request_password_reset(" AYSE@example.com "); }, "POST",
         "/auth/v1/recover", "", R"({"email":"ayse@example.com"})", ""},
        {"sign_out", [&] { backend.sign_out(" " + session.access_token + " ", "  GLOBAL "); }, "POST",
         "/auth/v1/logout", "scope=global", "{}", bearer},
    };
    for (const Case& c : cases) {
        // Without this, a call that sends nothing would be checked against the request of the case
        // before it, or against the sign-in above.
        fake.clear_log();
        try {
            c.call();
        } catch (const std::exception& e) {
            // Replies are not the point here (a status of an unknown state may fail); the request is.
            (void)e;
        }
        const LoggedRequest sent = last_request();
        EXPECT_EQ(sent.method, c.method) << c.name;
        EXPECT_EQ(sent.path, c.path) << c.name;
        EXPECT_EQ(sent.raw_query, c.query) << c.name;
        EXPECT_EQ(sent.body, c.body) << c.name;
        EXPECT_EQ(sent.header("authorization"), c.authorization) << c.name;
        // The key goes with every operation in the table, including those that carry no bearer
        // token.
        EXPECT_EQ(sent.header("apikey"), FAKE_KEY) << c.name;
    }
}

TEST_F(KestrovaBackendTest, BodyEscapesNonAsciiAndKeepsPasswordsAsTyped) {
    // The account is created with exactly this password, outer spaces included, so the sign-in
    // below has to send it unchanged.
    fake.add_account("cem@example.com", " Şifre çok güçlü 😀 ");
    const KestrovaAuthSession s = client().sign_in("cem@example.com", " Şifre çok güçlü 😀 ");
    EXPECT_FALSE(s.access_token.empty());
    const std::string body = last_request().body;
    EXPECT_EQ(body, R"({"email":"cem@example.com","password":" \u015eifre \u00e7ok g\u00fc\u00e7l\u00fc \ud83d\ude00 "})");
}

TEST_F(KestrovaBackendTest, ChecksRefuseBeforeAnythingIsSent) {
    const KestrovaBackend backend = client();
    // The order of checks matters where two inputs are bad: sign_out with a blank token and the
    // scope "nonsense" reports the scope, and only a valid scope such as "local" gets as far as
    // the token message. Password length is counted in characters, so "ıııışşş" is seven although
    // each letter takes two bytes.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { backend.sign_in("  ", "x"); }, "E-posta ve şifre gerekli."},
        {[&] { backend.sign_in("a@b.c", ""); }, "E-posta ve şifre gerekli."},
        {[&] { backend.sign_up("a@b.c", "ıııışşş"); }, "Geçerli e-posta ve en az 8 karakterlik şifre gerekli."},
        {[&] { backend.sign_up(" ", "uzun-bir-parola"); }, "Geçerli e-posta ve en az 8 karakterlik şifre gerekli."},
        {[&] { backend.refresh("a@b.c", "   "); }, "Kaydedilmiş Kestrova oturumu bulunamadı."},
        {[&] { backend.sign_out("token", "everyone"); }, "Geçersiz çıkış kapsamı."},
        {[&] { backend.sign_out("  ", "nonsense"); }, "Geçersiz çıkış kapsamı."},
        {[&] { backend.sign_out("  ", "local"); }, "Çıkış için geçerli Kestrova oturumu gerekli."},
        {[&] { backend.update_password("token", "1234567"); }, "Yeni şifre en az 8 karakter olmalıdır."},
        {[&] { backend.request_password_reset("   "); }, "E-posta gerekli."},
    };
    for (const auto& [call, message] : cases) {
        const KestrovaBackendError e = failure(call);
        EXPECT_EQ(std::string(e.what()), message);
        // A status exists only when the service has answered, so its absence separates a local
        // refusal from an error reply.
        EXPECT_FALSE(e.status_code.has_value()) << message;
    }
    // Seven characters in 14 bytes were refused; eight characters in 11 bytes pass.
    EXPECT_NO_THROW(backend.sign_up("kisa@example.com", "çokkısa!"));
    // The one request is the accepted sign-up. A refused case that had still reached the service
    // would raise this count.
    EXPECT_EQ(fake.requests().size(), 1u);
}

TEST_F(KestrovaBackendTest, ConstructionNormalisesAndChecksSettings) {
    // Spaces around both settings and all trailing slashes of the URL are dropped. The time-out of
    // 1 is raised to 5, and leaving it out gives 35.
    KestrovaBackend b(" https://kestrova.example.co/// ", " key ", 1);
    EXPECT_EQ(b.project_url(), "https://kestrova.example.co");
    EXPECT_EQ(b.publishable_key(), "key");
    EXPECT_EQ(b.timeout(), 5);
    EXPECT_EQ(KestrovaBackend("https://x.example", "k").timeout(), 35);
    const std::tuple<const char*, const char*, const char*> bad[] = {
        {"http://kestrova.example.co", "key", "Kestrova backend URL HTTPS kullanmalıdır."},
        {"HTTPS://kestrova.example.co", "key", "Kestrova backend URL HTTPS kullanmalıdır."},
        {"http://kestrova.example.co", " ", "Kestrova backend URL HTTPS kullanmalıdır."},
        {"https://kestrova.example.co", "  ", "Kestrova publishable key yapılandırılmamış."},
    };
    for (const auto& [url, key, message] : bad) {
        EXPECT_EQ(std::string(failure([&] { KestrovaBackend(url, key); }).what()), message) << url;
    }
}

TEST_F(KestrovaBackendTest, ErrorRepliesCarryStatusAndServiceMessage) {
    // An HTML error page of more than 3000 characters. The displayed error may use only its title,
    // while the full page stays available in backend_message.
    const std::string html =
        "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body><h1>502</h1>" +
        std::string(3000, 'x') + "</body></html>";
    // `shown` is the whole what() text, made of a fixed prefix, the status and a readable message.
    // `backend_message` is the service's own text without that prefix.
    struct Case {
        int status;
        std::string body;
        std::string type;
        std::string shown;
        std::string backend_message;
    };
    // The rows fix which text is chosen. An empty "msg" is passed over for "message", and
    // "error_description" wins over "error". JSON with no usable field, or a list, is shown as
    // received. An empty body falls back to the standard phrase for the status, so 502 gives "Bad
    // Gateway". The stray byte 0xff turns into U+FFFD, written here as ef bf bd.
    const std::vector<Case> cases = {
        {500, R"({"msg":"","message":"Sunucu hatası"})", "application/json", "Kestrova backend HTTP 500: Sunucu hatası", "Sunucu hatası"},
        {422, R"({"error_description":"bad","error":"x"})", "application/json", "Kestrova backend HTTP 422: bad", "bad"},
        {400, R"({"msg":"","error":""})", "application/json", R"(Kestrova backend HTTP 400: {"msg":"","error":""})", R"({"msg":"","error":""})"},
        {400, "[1,2]", "application/json", "Kestrova backend HTTP 400: [1,2]", "[1,2]"},
        {503, "Bakımda, sonra deneyin", "text/plain", "Kestrova backend HTTP 503: Bakımda, sonra deneyin", "Bakımda, sonra deneyin"},
        {502, "", "text/plain", "Kestrova backend HTTP 502: Bad Gateway", "Bad Gateway"},
        {502, html, "text/html", "Kestrova backend HTTP 502: 502 Bad Gateway", html},
        {500, "bozuk \xff bayt", "text/plain", "Kestrova backend HTTP 500: bozuk \xef\xbf\xbd bayt", "bozuk \xef\xbf\xbd bayt"},
    };
    for (const Case& c : cases) {
        // The rule has to be in place before the request, and each round adds its own for the same
        // path.
        fail_next("/auth/v1/recover", c.status, c.body, c.type);
        const KestrovaBackendError e = failure([&] { client().request_password_reset(FAKE_EMAIL); });
        EXPECT_EQ(std::string(e.what()), c.shown);
        EXPECT_EQ(e.status_code, c.status);
        EXPECT_EQ(e.backend_message, c.backend_message);
    }
}

TEST_F(KestrovaBackendTest, InvalidCredentialsAreRecognisedOnlyOn400) {
    const KestrovaBackendError wrong = failure([&] { client().sign_in(FAKE_EMAIL, "yanlis-parola"); });
    EXPECT_EQ(std::string(wrong.what()), "Kestrova backend HTTP 400: Invalid login credentials");
    EXPECT_TRUE(wrong.is_invalid_credentials());
    // Recognition needs status 400 and one of two phrases in any letter case, possibly inside a
    // longer text. Both phrases are needed, since "invalid login credentials" does not contain
    // "invalid credentials". The same words with 401, or with no status, do not count.
    const std::tuple<std::optional<int>, const char*, bool> cases[] = {
        {400, "INVALID LOGIN CREDENTIALS", true},
        {400, "error: Invalid Credentials.", true},
        {401, "Invalid login credentials", false},
        {400, "Email not confirmed", false},
        {std::nullopt, "invalid credentials", false},
    };
    for (const auto& [status, message, expected] : cases) {
        EXPECT_EQ(KestrovaBackendError("x", status, message).is_invalid_credentials(), expected) << message;
    }
}

TEST_F(KestrovaBackendTest, BadSuccessRepliesEndInTheirFixedTexts) {
    const std::string invalid = "Kestrova backend geçersiz JSON yanıtı döndürdü.";
    const std::string connection = "Kestrova backend bağlantı hatası: ";
    struct Case {
        const char* name;
        FaultRule rule;
        std::string expected_prefix;
    };
    // Builds a reply with status 200. The path is left open because the loop below fills it in.
    auto reply = [](std::string body) {
        FaultRule r;
        r.status = 200;
        r.body = std::move(body);
        return r;
    };
    // 3 << 20 is 3 MiB of text against the limit of 1 MiB set below. A chunked reply announces no
    // total length, so the client has to notice the excess while it is reading.
    FaultRule huge = reply("{\"a\":\"" + std::string(3u << 20, 'x') + "\"}");
    huge.chunked = true;
    // The text is complete, valid JSON, so the expected failure can only come from the connection
    // being cut and not from the parser.
    FaultRule cut = reply(R"({"access_token":"abc","refresh_token":"def","expires_in":3600})");
    cut.truncate = true;
    FaultRule silent = reply("{}");
    // 2500 ms is longer than the 1000 ms time-out this case gets in the loop.
    silent.delay_ms = 2500;
    const std::vector<Case> cases = {
        {"not json", reply("<html>ok</html>"), invalid},
        {"list", reply("[1,2,3]"), invalid},
        {"string", reply("\"ok\""), invalid},
        {"not utf-8", reply("\xff\xfe\xfd"), invalid},
        {"huge", huge, connection},
        {"closed half-way", cut, connection},
        {"silent", silent, connection},
    };
    // The shared transport settings: the fake's certificate authority, needed to accept its TLS
    // certificate, and a 1 MiB reply limit. Only the time-out changes between cases.
    KestrovaTransport small;
    small.ca_file = fake.ca_file();
    small.max_reply_bytes = 1u << 20;
    // Taken by value because the loop writes the path into the case's rule.
    for (Case c : cases) {
        // Only the silent reply is meant to hit the time-out; the others get
        // room enough that a loaded machine cannot turn them into one.
        small.timeout_override = std::chrono::milliseconds(c.rule.delay_ms > 0 ? 1000 : 10000);
        // Built anew in each round, after the time-out has been set, so that the case runs with
        // its own value.
        const KestrovaBackend backend(fake.base_url(), FAKE_KEY, 35, small);
        c.rule.path = "/auth/v1/recover";
        fake.add_fault(c.rule);
        const KestrovaBackendError e = failure([&] { backend.request_password_reset(FAKE_EMAIL); });
        EXPECT_TRUE(std::string(e.what()).starts_with(c.expected_prefix)) << c.name << ": " << e.what();
        // The canned replies carry status 200, yet the error must not report it: an unusable
        // success reply is not an HTTP error.
        EXPECT_FALSE(e.status_code.has_value()) << c.name;
    }
    // Empty success bodies are empty objects; invalid bytes inside JSON text are replaced.
    small.timeout_override = std::chrono::milliseconds(10000);
    const KestrovaBackend backend(fake.base_url(), FAKE_KEY, 35, small);
    EXPECT_TRUE(backend.sign_out(sign_in().access_token).empty());
    // Here the bad byte sits inside a JSON string, so the text still parses once the byte is
    // replaced. In the "not utf-8" case above the whole body is bad bytes, and replacing them does
    // not make it JSON.
    fake.add_fault([&] { FaultRule r = reply("{\"note\":\"a\xff\"}"); r.path = "/auth/v1/recover"; return r; }());
    EXPECT_EQ(json::get_string(backend.request_password_reset(FAKE_EMAIL), "note"), "a\xef\xbf\xbd");
}

TEST_F(KestrovaBackendTest, SignUpAwaitingConfirmationGivesNothing) {
    fake.set_signup_requires_confirmation(true);
    // An account that waits for confirmation has no session yet. That is reported as an empty
    // optional and not as an error, so callers have to test the result before using it.
    EXPECT_FALSE(client().sign_up("bekleyen@example.com", "uzun-parola").has_value());
    fake.set_signup_requires_confirmation(false);
    const auto session = client().sign_up("Hemen@Example.com", "uzun-parola");
    // ASSERT stops the test here, because the next line would dereference an empty optional.
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->email, "hemen@example.com");
}

TEST_F(KestrovaBackendTest, OverviewListsShopsWithNormalisedDomains) {
    fake.add_shop("shop-2", "ikinci.myshopify.com");
    // The second shop is suspended for this user. It is still listed and counted, and only
    // is_active() tells it apart.
    fake.grant(FAKE_EMAIL, "shop-2", "staff", "suspended");
    const AccountOverview overview = client().account_overview(sign_in().access_token);
    EXPECT_EQ(overview.user_id, testing::FAKE_USER_ID);
    EXPECT_EQ(overview.email, FAKE_EMAIL);
    EXPECT_EQ(overview.shop_count, 2);
    ASSERT_EQ(overview.shops.size(), 2u);
    EXPECT_EQ(overview.shops[0].shop_domain, FAKE_SHOP);
    EXPECT_TRUE(overview.shops[0].is_active());
    EXPECT_EQ(overview.shops[1].role, "staff");
    EXPECT_FALSE(overview.shops[1].is_active());

    // Of three shops only "c" remains: "a" has no domain and "b" has one that is not valid. The
    // full address of "c" is reduced to its host in lower case. The numeric user id is read as
    // text, and a shop without a status counts as active.
    const auto parsed = AccountOverview::from_json(
        json::parse(R"({"user_id": 42, "shops": [{"id": "a"}, {"id": "b", "shop_domain": "Bad Shop"},
                       {"id": "c", "shop_domain": "https://Ucuncu.myshopify.com/admin"}]})")->get_object());
    EXPECT_EQ(parsed.user_id, "42");
    ASSERT_EQ(parsed.shops.size(), 1u);
    EXPECT_EQ(parsed.shops[0].shop_domain, "ucuncu.myshopify.com");
    EXPECT_TRUE(parsed.shops[0].is_active());
}

TEST(KestrovaAuthSession, TokenRepliesAndRenewalTest) {
    // A missing, null or zero lifetime falls back to 3600 seconds, and short ones are raised to
    // 60, so both 10 and 10.5 give 60. Longer values such as 7200 are kept.
    const std::pair<const char*, double> lifetimes[] = {
        {R"({"access_token": " at "})", 3600},
        {R"({"access_token": "at", "expires_in": 0})", 3600},
        {R"({"access_token": "at", "expires_in": null})", 3600},
        {R"({"access_token": "at", "expires_in": 10})", 60},
        {R"({"access_token": "at", "expires_in": 7200})", 7200},
        {R"({"access_token": "at", "expires_in": 1800.9})", 1800},
        {R"({"access_token": "at", "expires_in": 10.5})", 60},
    };
    for (const auto& [reply, seconds] : lifetimes) {
        const auto s = KestrovaAuthSession::from_payload(" Ayse@Example.com ", json::parse(reply)->get_object());
        EXPECT_EQ(s.email, "ayse@example.com");
        EXPECT_EQ(s.access_token, "at");
        // The expiry is relative to the moment of parsing, so the remaining time is compared with
        // a tolerance of two seconds.
        EXPECT_NEAR(s.expires_at - epoch_now(), seconds, 2) << reply;
    }
    try {
        // The access token is blank after trimming. Having a refresh token does not help: no
        // session may be made from this reply.
        KestrovaAuthSession::from_payload("a@b.c", json::parse(R"({"access_token": "  ", "refresh_token": "r"})")->get_object());
        ADD_FAILURE();
    } catch (const KestrovaBackendError& e) {
        EXPECT_EQ(std::string(e.what()), "Kestrova hesabı için access token alınamadı.");
    }
    // The expiry is 10000 seconds away, so only the empty access token can be what asks for a
    // refresh.
    KestrovaAuthSession s{"a@b.c", "", "r", epoch_now() + 10000};
    EXPECT_TRUE(s.needs_refresh());
    s.access_token = "at";
    EXPECT_FALSE(s.needs_refresh());
    // With 100 seconds left the default margin already asks for renewal, while an explicit margin
    // of 60 does not.
    s.expires_at = epoch_now() + 100;
    EXPECT_TRUE(s.needs_refresh());
    EXPECT_FALSE(s.needs_refresh(60));
}

}  // namespace
}  // namespace tessellor
