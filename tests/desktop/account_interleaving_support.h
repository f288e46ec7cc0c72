#pragma once
// A main window on the fake account service with the means to force the
// order of events: actions run on the fake's thread while a chosen request
// is in flight, and gates that hold a request until the test lets it go.

#include "catalog_core/account/account_session.h"
#include "catalog_core/base/json_access.h"
#include "tests/desktop/account_test_support.h"

#include <QTreeWidget>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tessellor::testing {

inline constexpr const char* SECOND_SHOP = "ikinci.myshopify.com";
inline constexpr const char* SECOND_SHOP_ID = "shop-2";

// Which requests a rule concerns: the path, and for the GraphQL read the
// operation name and the shop the request names (empty: any).
struct RequestMatch {
    std::string path;
    std::string operation;
    std::string shop;

    bool operator()(const LoggedRequest& request) const {
        if (request.path != path) return false;
        const json::object body = request.json_body();
        if (!operation.empty() && graphql_operation_name(json::get_string(body, "query")) != operation) return false;
        return shop.empty() || json::get_string(body, "shop") == shop;
    }
};

inline RequestMatch shop_read(const std::string& shop = "") {
    return {"/functions/v1/shopify-graphql-read", "ManagerShopInfo", shop};
}
inline RequestMatch overview_request() { return {"/functions/v1/account-overview", "", ""}; }

// Holds the requests that reach it until it is opened (at most 10 s).
class RequestGate {
public:
    void hold() {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int held() {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int held_ = 0;
};

class AccountInterleavingTest : public AccountWindowTest {
public:
    // The table rows of the tests drive the window through these.
    using AccountWindowTest::app;
    using AccountWindowTest::backend;
    using AccountWindowTest::boxes;
    using AccountWindowTest::connected;
    using AccountWindowTest::dialog;
    using AccountWindowTest::press;
    using AccountWindowTest::save_signed_in_session;
    using AccountWindowTest::saw_box;
    using AccountWindowTest::status_of;
    using AccountWindowTest::type;
    using AccountWindowTest::window;

    AccountInterleavingTest() {
        backend.fake.set_request_hook([this](const LoggedRequest& request) { run_rules(request); });
    }
    ~AccountInterleavingTest() override {
        gate.open();
        backend.fake.set_request_hook({});
    }

    // Runs action on the fake's thread when the first matching request is in flight.
    void during(RequestMatch match, std::function<void()> action) {
        std::lock_guard lock(rules_mutex_);
        rules_.push_back({std::move(match), std::move(action), false});
    }
    // Holds the first matching request at the test's gate.
    void hold_at_gate(RequestMatch match) {
        during(std::move(match), [this] { gate.hold(); });
    }
    bool wait_until_held() {
        return pump_until([this] { return gate.held() > 0; }, 5000);
    }

    void add_second_shop() {
        auto guard = backend.fake.lock();
        FakeShop& second = backend.fake.add_shop(SECOND_SHOP_ID, SECOND_SHOP);
        second.display_name = "İkinci";
        backend.fake.grant(FAKE_EMAIL, SECOND_SHOP_ID);
    }

    // Chooses the shop's row on the account page and uses it.
    void use_shop_row(const std::string& shop) {
        ManagerApp& w = window();
        ASSERT_TRUE(pump_until([&] { return w.account_shops_tree->topLevelItemCount() >= 2; }, 5000));
        for (int row = 0; row < w.account_shops_tree->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = w.account_shops_tree->topLevelItem(row);
            if (ss(item->data(0, Qt::UserRole).toString()) == shop) w.account_shops_tree->setCurrentItem(item);
        }
        _account_use_selected_shop_for_app(w);
    }

    // What another worker's renewal does: the saved session's refresh token
    // is spent and the new pair saved. Returns the new refresh token.
    std::string renew_as_another_worker() {
        const json::object saved = load_account_session();
        const KestrovaAuthSession session = session_from_record(saved);
        const KestrovaAuthSession renewed = backend.client().refresh(session.email, session.refresh_token);
        save_account_session(renewed, json::get_string(saved, "shop"));
        std::lock_guard lock(rules_mutex_);
        renewed_refresh_token_ = renewed.refresh_token;
        return renewed.refresh_token;
    }
    std::string renewed_refresh_token() {
        std::lock_guard lock(rules_mutex_);
        return renewed_refresh_token_;
    }

    std::string saved_shop() { return json::get_string(load_account_session(), "shop"); }
    std::string saved_refresh_token() { return json::get_string(load_account_session(), "refresh_token"); }

    bool saw_error_box() {
        for (const auto& box : boxes.boxes())
            if (box.kind == MessageBoxKind::error) return true;
        return false;
    }

    RequestGate gate;

private:
    struct Rule {
        RequestMatch match;
        std::function<void()> action;
        bool fired;
    };

    void run_rules(const LoggedRequest& request) {
        std::function<void()> action;
        {
            std::lock_guard lock(rules_mutex_);
            for (Rule& rule : rules_) {
                if (rule.fired || !rule.match(request)) continue;
                rule.fired = true;
                action = rule.action;
                break;
            }
        }
        if (action) action();
    }

    std::mutex rules_mutex_;
    std::vector<Rule> rules_;
    std::string renewed_refresh_token_;
};

}  // namespace tessellor::testing
