// The sentence the merchant reads for a failure of the account service, and
// the technical detail kept beside it; the texts come from real failures of
// the client against the fake service.
#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/account/readable_failure.h"
#include "catalog_core/store/secure_backend_client.h"
#include "tests/support/fake_backend_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessellor {
namespace {

// Puts the account and store clients through real failures against the fake service, takes the
// text of the exception and checks what readable_failure makes of it. The result has two parts:
// message, which is a text key such as service.error.busy or the input itself, and detail, which
// holds the full technical text. A reply must be queued with reply_next before the call that is to
// receive it. failure_text turns a call into its exception text and reports a test failure if
// nothing was thrown.
class ReadableFailureTest : public ::testing::Test, protected testing::FakeBackendFixture {
protected:
    std::string failure_text(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        ADD_FAILURE() << "the call did not fail";
        return {};
    }
};

TEST_F(ReadableFailureTest, ServiceRepliesBecomeSentencesWithTheStatusAndTheServiceTextAsDetail) {
    const KestrovaBackend backend = client();
    const struct {
        int status;
        const char* body;
        const char* message;
    } cases[] = {
        {422, R"({"msg": "User already registered"})", "service.error.rejected"},
        {409, R"({"message": "conflict"})", "service.error.rejected"},
        {401, R"({"message": "JWT expired"})", "service.error.not_allowed"},
        {403, R"({"msg": "plan_required"})", "service.error.not_allowed"},
        {404, R"({"message": "no such shop"})", "service.error.not_found"},
        {429, R"({"message": "slow down"})", "service.error.busy"},
        {503, R"({"message": "Bakımda"})", "service.error.unavailable"},
    };
    // Each round queues one reply for the path that the reset request uses, so the status and body
    // of the row reach the client as its next answer.
    for (const auto& c : cases) {
        reply_next("/auth/v1/recover", c.status, c.body);
        const std::string text = failure_text([&] { backend.request_password_reset(testing::FAKE_EMAIL); });
        const ReadableFailure readable = readable_failure(text);
        EXPECT_EQ(readable.message, c.message) << text;
        EXPECT_EQ(readable.detail, text);
        // The status has to survive in the detail, because several statuses share one sentence:
        // 422 and 409 both read as service.error.rejected.
        EXPECT_NE(readable.detail.find("HTTP " + std::to_string(c.status)), std::string::npos) << text;
    }
}

TEST_F(ReadableFailureTest, RefusedCredentialsSayThatTheEmailOrPasswordIsWrong) {
    const std::string text = failure_text([&] { client().sign_in(testing::FAKE_EMAIL, "wrong-password"); });
    EXPECT_EQ(readable_failure(text).message, "account.invalid_credentials");
    EXPECT_EQ(readable_failure(text).detail, text);
    // A 400 does not by itself mean wrong credentials: this one is about a refresh token and stays
    // a plain rejection.
    EXPECT_EQ(readable_failure("Kestrova backend HTTP 400: Invalid Refresh Token").message, "service.error.rejected");
}

TEST_F(ReadableFailureTest, NoConnectionAndUnreadableRepliesToo) {
    const KestrovaBackend unreachable("https://127.0.0.1:9", "publishable", 5);
    const std::string no_connection = failure_text([&] { unreachable.request_password_reset(testing::FAKE_EMAIL); });
    EXPECT_EQ(readable_failure(no_connection).message, "service.error.unreachable");
    EXPECT_EQ(readable_failure(no_connection).detail, no_connection);

    // The status is 200 and the body is valid JSON, but an array is not the object the client
    // expects, so the call must still fail.
    reply_next("/auth/v1/recover", 200, "[1, 2]");
    const std::string bad_reply = failure_text([&] { client().request_password_reset(testing::FAKE_EMAIL); });
    EXPECT_EQ(readable_failure(bad_reply).message, "service.error.bad_reply");
}

TEST_F(ReadableFailureTest, StoreReadsThroughTheServiceAndOwnSentencesStayAsTheyAre) {
    SecureBackendShopifyClient store(testing::FAKE_SHOP, client(), sign_in());
    reply_next("/functions/v1/shopify-graphql-read", 422, R"({"message": "query rejected"})");
    const std::string text = failure_text([&] { store.query("query ManagerShop { shop { id } }"); });
    EXPECT_EQ(readable_failure(text).message, "service.error.rejected");
    EXPECT_NE(readable_failure(text).detail.find("query rejected"), std::string::npos);

    // Texts that are not recognised as service failures pass through as the message, with no
    // detail to repeat them. The third has the usual prefix but no status number after "HTTP", so
    // the prefix alone is not enough; the empty text stays empty.
    for (const char* own : {"GraphQL hatası: Access denied", "Kestrova kullanıcı kimliği alınamadı.",
                            "Kestrova backend HTTP yanıtı", ""}) {
        EXPECT_EQ(readable_failure(own).message, own);
        EXPECT_TRUE(readable_failure(own).detail.empty()) << own;
    }
}

}  // namespace
}  // namespace tessellor
