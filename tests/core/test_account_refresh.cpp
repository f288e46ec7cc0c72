// Single-flight renewal against the fake service, and the sign-out races.
#include "catalog_core/account/account_refresh.h"
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <future>
#include <thread>

namespace tessellor {
namespace {

using testing::FAKE_EMAIL;
using testing::FAKE_SHOP;
using testing::FaultRule;
using testing::LoggedRequest;

class AccountRefresh : public ::testing::Test, protected testing::FakeBackendFixture {
protected:
    void SetUp() override { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    // A signed-in session whose access token is due, saved as the file holds it.
    KestrovaAuthSession expired_saved_session() {
        KestrovaAuthSession session = sign_in();
        session.expires_at = epoch_now() - 10;
        save_account_session(session, FAKE_SHOP);
        fake.clear_log();
        return session;
    }

    int refresh_requests() const {
        int n = 0;
        for (const auto& r : fake.requests_to("/auth/v1/token")) n += r.raw_query == "grant_type=refresh_token";
        return n;
    }

    std::string expired_text() const { return ui_text("connection.account_session_expired"); }

    testing::TempDataDir data;
    AccountTenantState window;
};

TEST_F(AccountRefresh, TwoThreadsNeedingRenewalSendOneRefresh) {
    const KestrovaAuthSession session = expired_saved_session();
    FaultRule slow;  // keeps the first renewal in flight while the second one arrives
    slow.path = "/auth/v1/token";
    slow.delay_ms = 300;
    fake.add_fault(slow);
    const KestrovaBackend backend = client();
    const std::int64_t generation = _next_auth_generation_for_app(window);
    std::barrier start(2);
    auto renew = [&] {
        start.arrive_and_wait();
        return _refresh_account_session_singleflight(backend, session, FAKE_SHOP, generation);
    };
    auto first = std::async(std::launch::async, renew);
    auto second = std::async(std::launch::async, renew);
    const KestrovaAuthSession a = first.get();
    const KestrovaAuthSession b = second.get();
    EXPECT_EQ(refresh_requests(), 1);
    EXPECT_EQ(a.access_token, b.access_token);
    EXPECT_NE(a.access_token, session.access_token);
    EXPECT_FALSE(a.needs_refresh());
    const auto saved = load_account_session();
    EXPECT_EQ(json::get_string(saved, "access_token"), a.access_token);
    EXPECT_EQ(json::get_string(saved, "shop"), FAKE_SHOP);

    const auto sent = fake.requests_to("/auth/v1/token");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"refresh_token":")" + session.refresh_token + R"("})");
}

TEST_F(AccountRefresh, TheFileDecidesWhetherARequestIsNeeded) {
    const KestrovaBackend backend = client();
    // A live session in the file (renewed elsewhere) is taken as it is.
    KestrovaAuthSession stale = expired_saved_session();
    KestrovaAuthSession newer = sign_in();
    save_account_session(newer, FAKE_SHOP);
    fake.clear_log();
    EXPECT_EQ(_refresh_account_session_singleflight(backend, stale).access_token, newer.access_token);
    EXPECT_EQ(refresh_requests(), 0);

    // A due file whose refresh token differs renews with the file's token.
    newer.expires_at = epoch_now() - 5;
    save_account_session(newer, FAKE_SHOP);
    stale.refresh_token = "rt-already-used";
    _refresh_account_session_singleflight(backend, stale, FAKE_SHOP);
    ASSERT_EQ(refresh_requests(), 1);
    EXPECT_EQ(fake.requests().back().body, R"({"refresh_token":")" + newer.refresh_token + R"("})");

    // Without a file, a live caller's session is returned without a request.
    forget_account_session();
    const KestrovaAuthSession live = sign_in();
    fake.clear_log();
    EXPECT_EQ(_refresh_account_session_singleflight(backend, live).access_token, live.access_token);
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(AccountRefresh, AFileOfAnotherAccountIsIgnored) {
    fake.add_account("baska@example.com", "parola-123");
    KestrovaAuthSession other = client().sign_in("baska@example.com", "parola-123");
    save_account_session(other, "other.myshopify.com");
    KestrovaAuthSession mine = sign_in();
    mine.expires_at = 0;
    fake.clear_log();
    const KestrovaAuthSession renewed = _refresh_account_session_singleflight(client(), mine, FAKE_SHOP);
    EXPECT_EQ(refresh_requests(), 1);
    EXPECT_EQ(renewed.email, FAKE_EMAIL);
    const auto saved = load_account_session();
    EXPECT_EQ(json::get_string(saved, "email"), FAKE_EMAIL);
    EXPECT_EQ(json::get_string(saved, "access_token"), renewed.access_token);
}

TEST_F(AccountRefresh, AStaleGenerationSendsNothing) {
    const KestrovaAuthSession session = expired_saved_session();
    const std::int64_t old_generation = _next_auth_generation_for_app(window);
    _next_auth_generation_for_app(window);
    try {
        _refresh_account_session_singleflight(client(), session, FAKE_SHOP, old_generation);
        ADD_FAILURE();
    } catch (const KestrovaBackendError& e) {
        EXPECT_EQ(std::string(e.what()), expired_text());
        EXPECT_FALSE(e.status_code.has_value());
    }
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(AccountRefresh, SignOutDuringTheRequestDropsTheRenewal) {
    const KestrovaAuthSession session = expired_saved_session();
    const std::int64_t generation = _next_auth_generation_for_app(window);
    fake.set_request_hook([&](const LoggedRequest& r) {
        if (r.raw_query == "grant_type=refresh_token") {  // the user signs out while the renewal is in flight
            _next_auth_generation_for_app(window);
            forget_account_session();
        }
    });
    try {
        _refresh_account_session_singleflight(client(), session, FAKE_SHOP, generation);
        ADD_FAILURE();
    } catch (const KestrovaBackendError& e) {
        EXPECT_EQ(std::string(e.what()), expired_text());
    }
    EXPECT_EQ(refresh_requests(), 1);
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
}

TEST_F(AccountRefresh, ASignOutCannotLandBetweenTheTestAndTheSave) {
    const std::int64_t generation = _next_auth_generation_for_app(window);
    std::atomic<bool> signed_out{false};
    std::thread sign_out;
    const bool saved = _run_if_auth_generation_current(generation, [&] {
        sign_out = std::thread([&] {
            _next_auth_generation_for_app(window);
            signed_out = true;
        });
        // Gives the sign-out every chance to overtake; the lock must hold it back.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(signed_out.load());
        save_account_session({FAKE_EMAIL, "at", "rt", epoch_now() + 3600}, FAKE_SHOP);
    });
    sign_out.join();
    forget_account_session();  // the sign-out's second step, after its generation moved on
    EXPECT_TRUE(saved);
    EXPECT_FALSE(_save_account_session_if_current(generation, {FAKE_EMAIL, "at2", "rt2", 0}, FAKE_SHOP));
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
}

// The shop a renewal leaves in the file, whatever happens while its request
// is in flight: the shop belongs to the steps that choose one, so a client
// of an earlier shop never puts its shop back over a newer choice.
TEST_F(AccountRefresh, ARenewalKeepsTheShopChosenMeanwhile) {
    const std::string newer_shop = "ikinci.myshopify.com";
    const auto choose_newer_shop = [&] {
        save_account_session(session_from_record(load_account_session()), newer_shop);
    };
    struct Case {
        const char* name;
        bool chosen_before;  // the newer shop is in the file before the renewal starts
        bool chosen_during;  // ...or is chosen while the refresh request is in flight
        std::string shop;    // the file's shop afterwards
    };
    const Case cases[] = {
        {"no other choice", false, false, FAKE_SHOP},
        {"another shop chosen before the renewal", true, false, newer_shop},
        {"another shop chosen during the refresh request", false, true, newer_shop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KestrovaAuthSession session = expired_saved_session();  // saved with FAKE_SHOP
        if (c.chosen_before) choose_newer_shop();
        fake.set_request_hook([&](const LoggedRequest& r) {
            if (c.chosen_during && r.raw_query == "grant_type=refresh_token") choose_newer_shop();
        });
        const std::int64_t generation = _next_auth_generation_for_app(window);
        const KestrovaAuthSession renewed = _refresh_account_session_singleflight(client(), session, FAKE_SHOP, generation);
        fake.set_request_hook({});
        const auto saved = load_account_session();
        EXPECT_EQ(json::get_string(saved, "shop"), c.shop);
        EXPECT_EQ(json::get_string(saved, "refresh_token"), renewed.refresh_token);
        EXPECT_EQ(refresh_requests(), 1);
    }
}

// The auth-generation lock covers only the test and the rename: a save
// protects its tokens and writes its file in full while another thread holds
// that lock, and only waits to put the file in place.
TEST_F(AccountRefresh, ASaveWritesItsFileOutsideTheAuthGenerationLock) {
    const std::int64_t generation = _next_auth_generation_for_app(window);
    const auto staged_files = [] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(app_paths().ACCOUNT_SESSION_PATH.parent_path()))
            n += entry.path().extension() == ".tmp";
        return n;
    };
    std::filesystem::create_directories(app_paths().ACCOUNT_SESSION_PATH.parent_path());
    std::future<bool> save;  // declared first: the lock is released before the save is waited for
    std::unique_lock<std::mutex> held(AUTH_GENERATION_LOCK);
    save = std::async(std::launch::async, [&] {
        return _save_account_session_if_current(generation, {FAKE_EMAIL, "at", "rt", epoch_now() + 3600}, FAKE_SHOP);
    });
    bool staged = false;
    for (int i = 0; i < 200 && !staged; ++i) {
        staged = staged_files() == 1;
        if (!staged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(staged);
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));  // not in place before the test
    held.unlock();
    EXPECT_TRUE(save.get());
    EXPECT_EQ(json::get_string(load_account_session(), "refresh_token"), "rt");
    EXPECT_EQ(staged_files(), 0);

    // A save whose generation moved on meanwhile leaves no file behind.
    _next_auth_generation_for_app(window);
    EXPECT_FALSE(_save_account_session_if_current(generation, {FAKE_EMAIL, "at2", "rt2", 0}, FAKE_SHOP));
    EXPECT_EQ(json::get_string(load_account_session(), "refresh_token"), "rt");
    EXPECT_EQ(staged_files(), 0);
}

TEST_F(AccountRefresh, RefreshFailuresPassThroughAndKeepTheFile) {
    KestrovaAuthSession session = expired_saved_session();
    session.refresh_token = "rt-unknown";
    save_account_session(session, FAKE_SHOP);
    const std::string saved = json::dump_line(json::read_file(app_paths().ACCOUNT_SESSION_PATH));
    try {
        _refresh_account_session_singleflight(client(), session, FAKE_SHOP);
        ADD_FAILURE();
    } catch (const KestrovaBackendError& e) {
        EXPECT_EQ(e.status_code, 400);
        EXPECT_EQ(std::string(e.what()), "Kestrova backend HTTP 400: Invalid Refresh Token: Refresh Token Not Found");
    }
    EXPECT_EQ(json::dump_line(json::read_file(app_paths().ACCOUNT_SESSION_PATH)), saved);
}

}  // namespace
}  // namespace tessellor
