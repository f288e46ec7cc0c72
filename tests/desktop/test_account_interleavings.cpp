// The account and store state stay whole when events overtake each other:
// a renewal made by another worker while a road waits for its request is
// never overwritten with older tokens, and a road whose request is in flight
// when the user acts never undoes what the user did.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/desktop/account_interleaving_support.h"

#include <thread>

namespace tessellor::testing {
namespace {

// ---------------------------------------------------------------------------
// A renewal during a road's request. Each road saves only the shop it owns,
// so the file keeps the newest tokens and the next renewal is accepted.

class RenewalDuringARoad;

struct RenewalCase {
    const char* name;
    RequestMatch during;                   // the request in flight when another worker renews
    void (*start)(RenewalDuringARoad&);   // brings the road about
    const char* shop;                      // the saved and connected shop at the end
};

class RenewalDuringARoad : public AccountInterleavingTest, public ::testing::WithParamInterface<RenewalCase> {
public:
    void connect_through_dialog() {
        ManagerApp& w = window();
        _connect_shopify_secure_for_app(w);
        QDialog* d = dialog("connection.account_title");
        ASSERT_NE(d, nullptr);
        type(d, "email", FAKE_EMAIL);
        type(d, "password", FAKE_PASSWORD);
        type(d, "shop", FAKE_SHOP);
        press(d, "continue");
    }
};

TEST_P(RenewalDuringARoad, LeavesTheNewestTokensInTheFile) {
    const RenewalCase& c = GetParam();
    during(c.during, [this] { renew_as_another_worker(); });
    c.start(*this);
    ASSERT_TRUE(pump_until([&] { return connected() && app->shop_var.get() == c.shop; }, 8000));
    // The account refresh that follows the activation settles too.
    ASSERT_TRUE(pump_until([&] { return app->account_status_var.get() == ui_text("account.status_signed_in"); }, 5000));
    pump();
    ASSERT_FALSE(renewed_refresh_token().empty());
    EXPECT_EQ(saved_refresh_token(), renewed_refresh_token());
    EXPECT_EQ(saved_shop(), c.shop);
    // The service still accepts the saved refresh token.
    EXPECT_NO_THROW(backend.client().refresh(FAKE_EMAIL, saved_refresh_token()));
}

const RenewalCase RENEWAL_CASES[] = {
    {"AutomaticConnection", shop_read(FAKE_SHOP),
     [](RenewalDuringARoad& t) {
         t.save_signed_in_session(FAKE_SHOP);
         t.window();
     },
     FAKE_SHOP},
    {"ChosenShop", shop_read(SECOND_SHOP),
     [](RenewalDuringARoad& t) {
         t.add_second_shop();
         t.save_signed_in_session();
         t.use_shop_row(SECOND_SHOP);
     },
     SECOND_SHOP},
    {"OverviewDroppingASavedShop", overview_request(),
     [](RenewalDuringARoad& t) {
         t.save_signed_in_session("gone.myshopify.com");  // no longer authorised: the overview drops it
         t.window();
     },
     FAKE_SHOP},
    {"ConnectDialog", overview_request(), [](RenewalDuringARoad& t) { t.connect_through_dialog(); }, FAKE_SHOP},
};

INSTANTIATE_TEST_SUITE_P(Roads, RenewalDuringARoad, ::testing::ValuesIn(RENEWAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A road's request is held at the gate while the user acts; when it is let
// go, its late result must not undo the user's step.

class LateResultAfterAUserStep;

struct LateResultCase {
    const char* name;
    void (*start)(LateResultAfterAUserStep&);       // starts the road, whose request the gate holds
    void (*user_step)(LateResultAfterAUserStep&);   // what the user does meanwhile (window thread)
    void (*settle)(LateResultAfterAUserStep&);      // waits until the late result has arrived
    void (*check)(LateResultAfterAUserStep&);
};

class LateResultAfterAUserStep : public AccountInterleavingTest,
                                 public ::testing::WithParamInterface<LateResultCase> {
public:
    QDialog* sign_up_dialog() { return dialog("account.sign_up"); }
};

TEST_P(LateResultAfterAUserStep, DoesNotUndoIt) {
    const LateResultCase& c = GetParam();
    c.start(*this);
    ASSERT_TRUE(wait_until_held());
    c.user_step(*this);
    gate.open();
    c.settle(*this);
    pump();
    c.check(*this);
}

const LateResultCase LATE_RESULT_CASES[] = {
    {"AutomaticConnectionAfterTheUserChoseAnotherShop",
     [](LateResultAfterAUserStep& t) {
         t.add_second_shop();
         t.save_signed_in_session(FAKE_SHOP);
         t.hold_at_gate(shop_read(FAKE_SHOP));
         t.window();
     },
     [](LateResultAfterAUserStep& t) {
         t.use_shop_row(SECOND_SHOP);
         ASSERT_TRUE(pump_until([&] { return t.connected(); }, 5000));
         ASSERT_EQ(t.app->shop_var.get(), SECOND_SHOP);
     },
     [](LateResultAfterAUserStep& t) {
         EXPECT_TRUE(pump_until([&] { return t.app->_account_auto_connect_shop.empty(); }, 5000));
     },
     [](LateResultAfterAUserStep& t) {
         EXPECT_EQ(t.app->shop_var.get(), SECOND_SHOP);
         EXPECT_EQ(t.app->_active_shop_id.get(), SECOND_SHOP_ID);
         EXPECT_EQ(t.saved_shop(), SECOND_SHOP);
     }},
    {"ChosenShopAfterTheAuthGenerationMovedOn",
     [](LateResultAfterAUserStep& t) {
         t.add_second_shop();
         t.save_signed_in_session();
         t.hold_at_gate(shop_read(SECOND_SHOP));
         t.use_shop_row(SECOND_SHOP);
     },
     [](LateResultAfterAUserStep& t) {
         // A sign-out at the instant between the worker's tenant test and its
         // save: the auth generation has moved, the tenant generation not yet.
         AccountTenantState elsewhere;
         _next_auth_generation_for_app(elsewhere);
         forget_account_session();
     },
     [](LateResultAfterAUserStep& t) {
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
         pump();
     },
     [](LateResultAfterAUserStep& t) {
         EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
         EXPECT_FALSE(t.connected());
     }},
    {"FailureOfAChosenShopAfterTheUserChoseAnother",
     [](LateResultAfterAUserStep& t) {
         t.add_second_shop();
         t.save_signed_in_session();
         FaultRule broken;  // the held read of the second shop fails
         broken.path = "/functions/v1/shopify-graphql-read";
         broken.operation = "ManagerShopInfo";
         broken.status = 500;
         broken.body = R"({"message":"upstream broken"})";
         t.backend.fake.add_fault(broken);
         t.hold_at_gate(shop_read(SECOND_SHOP));
         t.use_shop_row(SECOND_SHOP);
     },
     [](LateResultAfterAUserStep& t) {
         t.use_shop_row(FAKE_SHOP);
         ASSERT_TRUE(pump_until([&] { return t.connected(); }, 5000));
     },
     [](LateResultAfterAUserStep& t) {
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
         pump();
     },
     [](LateResultAfterAUserStep& t) {
         EXPECT_FALSE(t.saw_error_box());
         EXPECT_FALSE(t.saw_box("upstream broken"));
         EXPECT_EQ(t.app->shop_var.get(), FAKE_SHOP);
     }},
    {"SignUpAwaitingConfirmationAfterANewerAccountStep",
     [](LateResultAfterAUserStep& t) {
         t.backend.fake.set_signup_requires_confirmation(true);
         t.hold_at_gate({"/auth/v1/signup", "", ""});
         _account_sign_up_for_app(t.window());
         QDialog* d = t.sign_up_dialog();
         ASSERT_NE(d, nullptr);
         t.type(d, "email", "yeni@example.com");
         t.type(d, "password", "parola-12345");
         t.type(d, "confirm", "parola-12345");
         t.press(d, "sign_up");
     },
     [](LateResultAfterAUserStep& t) { _next_auth_generation_for_app(*t.app); },
     [](LateResultAfterAUserStep& t) {
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
         pump();
     },
     [](LateResultAfterAUserStep& t) {
         EXPECT_EQ(t.status_of(t.sign_up_dialog()), ui_text("connection.signing_in"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Steps, LateResultAfterAUserStep, ::testing::ValuesIn(LATE_RESULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessellor::testing
