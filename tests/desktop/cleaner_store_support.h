#pragma once
// The cleaner page against the fake service: a window connected to the fake
// store, the operations of its read requests, the activity rows and the
// file dialogs it asked for.

#include "catalog_core/base/json_access.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/activity_row.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/message_boxes.h"
#include "tests/desktop/cleaner_test_support.h"
#include "tests/support/fake_backend_fixture.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessellor::testing {

class CleanerStoreTest : public ::testing::Test {
protected:
    CleanerStoreTest() {
        backend.fake.register_read("ManagerRuleConditions", [](ReadContext&) -> json::value {
            return json::object{{"collectionRulesConditions", json::array{}}};
        });
        previous_dialogs = set_dialog_handler([this](const DialogRequest& request) -> std::optional<std::string> {
            dialogs.push_back(request);
            return answer_dialog ? answer_dialog(request) : std::nullopt;
        });
    }
    ~CleanerStoreTest() override {
        backend.fake.set_request_hook({});
        set_dialog_handler(previous_dialogs);
    }

    void connect(ManagerApp& app) {
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
    }
    // The settings page's sync of the whole catalog, then the cleaner's list.
    bool sync_all(ManagerApp& app) {
        app.settings_sync_now_btn->click();
        return pump_until([&] { return !app._settings_sync_running; }, 30000) && wait_for_cleaner_list(app);
    }
    // Delays the replies to the reads of one operation; the flag says when
    // the first of them has arrived.
    std::shared_ptr<std::atomic<bool>> delay_reads_of(const std::string& operation, int delay_ms = 800) {
        FaultRule slow;
        slow.path = READ_PATH;
        slow.operation = operation;
        slow.delay_ms = delay_ms;
        backend.fake.add_fault(slow);
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        backend.fake.set_request_hook([arrived, operation](const LoggedRequest& request) {
            if (graphql_operation_name(json::get_string(request.json_body(), "query")) == operation) *arrived = true;
        });
        return arrived;
    }
    // Every read from now on refused with a reply no repeat mends.
    void refuse_reads() {
        FaultRule refused;
        refused.path = READ_PATH;
        refused.times = -1;
        refused.status = 400;
        refused.body = R"({"error": "bad_request", "message": "boom"})";
        backend.fake.add_fault(refused);
    }
    bool wait_until_idle(ManagerApp& app, int timeout_ms = 30000) {
        const bool idle = pump_until([&] { return !_busy_operation_running_for_app(app); }, timeout_ms);
        pump();
        return idle;
    }
    // The operations of the reads sent since the log was last cleared, in order.
    std::vector<std::string> read_operations() const {
        std::vector<std::string> names;
        for (const auto& request : backend.fake.requests_to(READ_PATH)) {
            names.push_back(graphql_operation_name(json::get_string(request.json_body(), "query")));
        }
        return names;
    }
    static ActivityRow last_activity(ManagerApp& app) {
        pump();
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.empty() ? ActivityRow{} : app.activity_rows.at(app.activity_rows.ids().back());
    }
    static std::vector<ActivityRow> activities(ManagerApp& app) {
        pump();
        std::lock_guard guard(app.activity_lock);
        std::vector<ActivityRow> rows;
        for (const auto& id : app.activity_rows.ids()) rows.push_back(app.activity_rows.at(id));
        return rows;
    }

    CleanerProgramFolder folder;
    FakeBackendFixture backend;
    BoxRecorder boxes;
    std::vector<DialogRequest> dialogs;
    std::function<std::optional<std::string>(const DialogRequest&)> answer_dialog;
    DialogHandler previous_dialogs;
};

}  // namespace tessellor::testing
