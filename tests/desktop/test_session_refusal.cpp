// What the service's refusals do to a connected window. A refused access
// token (401) is renewed once; only a refused refresh token means the
// session is over, and then the whole window shows the signed-out state and
// the read asks the user to sign in. A renewal that fails for a passing
// reason keeps the session and says the service cannot be reached.
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/store/account_actions.h"
#include "tests/desktop/account_interleaving_support.h"

#include <future>

namespace tessellor::testing {
namespace {

// Drives one parameterised test through a table of refusals. Each row pairs a function that
// changes what the fake service answers with a step that runs into it, and states the error text,
// the final state and the number of renewals expected. The fixture brings a window up signed in
// and connected before the row starts. The test runs refuse before act, checks the text and the
// count, then either waits for the signed-out state or confirms that the session was kept. The
// steps share the saved session file, the running client and the fake's fault rules.
class SessionRefusal;

enum class Outcome { kept, signed_out };

struct RefusalCase {
    const char* name;
    void (*refuse)(SessionRefusal&);             // what the service does from now on
    std::string (*act)(SessionRefusal&);         // the step that meets it; the error text it got, empty on success
    const char* error_key;                       // the text the step shows; empty: it succeeds
    Outcome outcome;
    int refresh_requests;                        // renewals sent
};

class SessionRefusal : public AccountInterleavingTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    void SetUp() override {
        save_signed_in_session(FAKE_SHOP);
        window();
        ASSERT_TRUE(pump_until([&] { return connected(); }, 5000));
        ASSERT_TRUE(pump_until([&] { return app->account_status_var.get() == ui_text("account.status_signed_in"); }));
        // Requests made while signing in are dropped from the log here, so refresh_requests()
        // counts only what the row itself causes.
        backend.fake.clear_log();
        saved_before = json::dump_line(json::read_file(app_paths().ACCOUNT_SESSION_PATH));
    }

    void revoke_saved_access_token() {
        backend.fake.revoke_access_token(json::get_string(load_account_session(), "access_token"));
    }
    void make_saved_access_token_due() {
        KestrovaAuthSession session = session_from_record(load_account_session());
        // Ten seconds in the past: with a clock at 1000 the session expired at 990, so it is due
        // by its own record and the service need not refuse it first.
        session.expires_at = epoch_now() - 10;
        save_account_session(session, FAKE_SHOP);
        // The running client gets the same session as the file; otherwise the two would disagree
        // about the expiry.
        app->client.get()->set_auth_session(session);
        // The file has just been rewritten, so the snapshot from SetUp() is stale and must be
        // taken again before a row compares against it.
        saved_before = json::dump_line(json::read_file(app_paths().ACCOUNT_SESSION_PATH));
    }
    void answer_renewals(int status, const char* body) {
        FaultRule rule;
        rule.path = "/auth/v1/token";
        rule.status = status;
        rule.body = body;
        rule.times = -1;
        backend.fake.add_fault(rule);
    }
    void refuse_refresh_tokens() {
        answer_renewals(400, R"({"code":400,"error_code":"refresh_token_already_used","msg":"Invalid Refresh Token: Already Used"})");
    }

    // A store read on a worker, as every page reads; its error text.
    std::string read_the_store() {
        auto client = app->client.get();
        auto read = std::async(std::launch::async, [client]() -> std::string {
            try {
                client->query(SHOP_QUERY);
                return {};
            } catch (const ShopifyError& e) {
                return e.what();
            }
        });
        // The window's thread keeps handling events while the worker reads, and a zero wait only
        // polls the future. Calling get() straight away would block this thread until the read
        // ended.
        EXPECT_TRUE(pump_until([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 8000));
        return read.get();
    }
    std::string refresh_the_account() {
        _refresh_account_ui_for_app(*app);
        // Waits for the status to leave its checking text, whichever state follows. This step has
        // no error text to give, so its rows carry an empty error_key.
        pump_until([&] { return app->account_status_var.get() != ui_text("account.status_checking"); }, 5000);
        return {};
    }

    int refresh_requests() {
        int n = 0;
        // The comparison adds 1 or 0. Other grant types go to the same path, so the query string
        // decides what counts as a renewal.
        for (const auto& r : backend.fake.requests_to("/auth/v1/token")) n += r.raw_query == "grant_type=refresh_token";
        return n;
    }

    std::string saved_before;
};

TEST_P(SessionRefusal, LeavesTheWindowInOneState) {
    const RefusalCase& c = GetParam();
    c.refuse(*this);
    const std::string error = c.act(*this);
    // An empty key means success and is compared with an empty string, so ui_text() is called only
    // for a real key.
    EXPECT_EQ(error, c.error_key[0] ? ui_text(c.error_key) : std::string());
    EXPECT_EQ(refresh_requests(), c.refresh_requests);
    if (c.outcome == Outcome::signed_out) {
        // The sign-out reaches the window through the event loop, so it is awaited; the pump after
        // it lets queued updates run before the texts are read.
        ASSERT_TRUE(pump_until([&] { return !connected(); }, 5000));
        pump();
        EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
        EXPECT_TRUE(app->_account_user_id.get().empty());
        EXPECT_EQ(app->account_status_var.get(), ui_text("account.status_signed_out"));
        EXPECT_EQ(app->sidebar_profile_name_var.get(), ui_text("account.sign_in"));
        EXPECT_EQ(app->connection_short_var.get(), ui_text("connection.not_connected_short"));
        EXPECT_TRUE(app->shop_var.get().empty());
    } else {
        // Gives a sign-out that is still queued the chance to show itself, which would make the
        // next check fail.
        pump();
        EXPECT_TRUE(connected());
        EXPECT_EQ(app->_account_user_id.get(), FAKE_USER_ID);
        EXPECT_EQ(app->account_status_var.get(), ui_text("account.status_signed_in"));
        EXPECT_EQ(app->sidebar_profile_detail_var.get(), FAKE_EMAIL);
        EXPECT_TRUE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
    }
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// RefusalCase; anything they need must come through the fixture argument.
const RefusalCase REFUSAL_CASES[] = {
    {"ReadWithARevokedAccessTokenRenewsOnce", [](SessionRefusal& t) { t.revoke_saved_access_token(); },
     [](SessionRefusal& t) { return t.read_the_store(); }, "", Outcome::kept, 1},
    {"ReadWhoseRenewalIsRefusedSignsOut",
     [](SessionRefusal& t) {
         // Both calls are needed: the revoked access token makes the read fail, and the refused
         // refresh token makes the renewal that follows fail too.
         t.revoke_saved_access_token();
         t.refuse_refresh_tokens();
     },
     [](SessionRefusal& t) { return t.read_the_store(); }, "connection.account_session_expired", Outcome::signed_out,
     1},
    {"ReadWhoseRenewalMeetsAnUnavailableServiceKeepsTheSession",
     [](SessionRefusal& t) {
         t.make_saved_access_token_due();
         t.answer_renewals(503, R"({"message":"upstream unavailable"})");
     },
     [](SessionRefusal& t) {
         const std::string error = t.read_the_store();
         // Compared right after the read, against the snapshot that make_saved_access_token_due()
         // took: a failed renewal must leave the file's content unchanged.
         EXPECT_EQ(json::dump_line(json::read_file(app_paths().ACCOUNT_SESSION_PATH)), t.saved_before);
         return error;
     },
     "connection.account_service_unreachable", Outcome::kept, 1},
    {"AccountRefreshWithARevokedAccessTokenRenewsOnce", [](SessionRefusal& t) { t.revoke_saved_access_token(); },
     [](SessionRefusal& t) { return t.refresh_the_account(); }, "", Outcome::kept, 1},
    {"AccountRefreshWhoseRenewalIsRefusedSignsOut",
     [](SessionRefusal& t) {
         t.revoke_saved_access_token();
         t.refuse_refresh_tokens();
     },
     [](SessionRefusal& t) { return t.refresh_the_account(); }, "", Outcome::signed_out, 1},
    {"AccountRefreshOfADueSessionWhoseRenewalIsRefusedSignsOut",
     [](SessionRefusal& t) {
         // Unlike the row above, the token is due by its own expiry and not revoked at the
         // service; the outcome must be the same.
         t.make_saved_access_token_due();
         t.refuse_refresh_tokens();
     },
     [](SessionRefusal& t) { return t.refresh_the_account(); }, "", Outcome::signed_out, 1},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Refusals, SessionRefusal, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessellor::testing
