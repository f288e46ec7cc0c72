// What the tags centre and bulk find and replace stage is what the apply
// runs write: the pages' apply buttons start the real runs against the fake
// store, and the inputs each write sent are read back from the request log.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/tools_test_support.h"
#include "tests/support/json_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::collection_gid;
using testing::line;
using testing::object_from;

struct SentWrite {
    std::string operation;
    std::string key;
    std::string input;  // the variables' input as one line
};

class ToolsApplyRunsTest : public ::testing::Test {
protected:
    ToolsApplyRunsTest() {
        store.set_catalog(json::array{testing::fake_product(1, "Yaz Elbise", {"Yaz", "Sale"}),
                                      testing::fake_product(2, "Kış Elbise", {"Kış"})},
                          json::array{testing::fake_collection(11, "Yaz Elbiseleri", "Yaz | Mağaza"),
                                      testing::fake_collection(12, "Kış Ürünleri", "Kış | Mağaza")});
        store.connect(*app);
        app->show();
    }

    BulkPage& bulk() { return *app->bulk_page; }

    void bulk_replace(const std::string& field_key, const std::string& find, const std::string& replacement) {
        int at = 0;
        while (bulk_fields()[static_cast<std::size_t>(at)].key != field_key) ++at;
        bulk().field_combo->setCurrentIndex(at);
        emit bulk().field_combo->activated(at);
        bulk().fetch_btn->click();
        ASSERT_TRUE(testing::pump_until([&] { return !bulk().fetch.running; }, 10000));
        bulk().replace_entry->setText(QString::fromStdString(replacement));
        bulk().find_entry->setText(QString::fromStdString(find));
        ASSERT_TRUE(testing::pump_until([&] { return !bulk().preview_running; }, 10000));
    }

    // Clicks the button and waits for the run it starts to show its result.
    void run_from(QPushButton* button) {
        const std::size_t before = boxes.boxes().size();
        button->click();
        ASSERT_TRUE(testing::pump_until(
            [&] { return boxes.boxes().size() >= before + 3 && !_busy_operation_running_for_app(*app); }, 20000));
    }

    std::vector<SentWrite> writes(const char* variable) const {
        std::vector<SentWrite> out;
        for (const auto& request : store.backend.fake.requests_to(testing::WRITE_PATH)) {
            const json::object body = request.json_body();
            out.push_back({json::get_string(body, "operation"), json::get_string(body, "idempotency_key"),
                           line(json::get_object(json::get_object(body, "variables"), variable))});
        }
        return out;
    }

    testing::ToolsStore store;
    std::unique_ptr<ManagerApp> app = std::make_unique<ManagerApp>();
    testing::BoxRecorder boxes;
};

TEST_F(ToolsApplyRunsTest, BulkCollectionChangesAreWrittenByTheCollectionRun) {
    // A description staged on another page before: the bulk title joins it in one write.
    app->collection_pending[collection_gid(12)] = object_from(R"({"action": "update",
        "id": "gid://shopify/Collection/12", "source": "screen", "title": "Kış Ürünleri",
        "payload": {"id": "gid://shopify/Collection/12", "descriptionHtml": "<p>Yeni</p>"},
        "diff": [["Açıklama", "Açıklama", "Yeni"]]})");
    bulk_replace("collection_seo_title", "| Mağaza", "| Dükkan");
    ASSERT_EQ(bulk().preview_model->rowCount(), 2);
    run_from(bulk().apply_btn);
    // The confirmation counts every field the writes send: the staged description too.
    const auto shown = boxes.boxes();
    EXPECT_EQ(shown[shown.size() - 2].message.rfind(ui_text("runtime.collection_apply_header",
                                                            {{"records", "2"}, {"fields", "3"}, {"creates", "0"}}),
                                                    0),
              0u)
        << shown[shown.size() - 2].message;

    const auto sent = writes("input");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation, "collection_update");
    EXPECT_EQ(sent[0].input,
              R"({"id": "gid://shopify/Collection/12", "descriptionHtml": "<p>Yeni</p>", "seo": {"title": "Kış | Dükkan"}})");
    EXPECT_EQ(sent[1].operation, "collection_update");
    EXPECT_EQ(sent[1].input, R"({"id": "gid://shopify/Collection/11", "seo": {"title": "Yaz | Dükkan"}})");
    for (const auto& w : sent) EXPECT_EQ(w.key.rfind("tl54-collection-", 0), 0u) << w.key;
    EXPECT_TRUE(app->collection_pending.empty());
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::info);

    // The records read before the run are outdated now: nothing more is staged from them.
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(*app); }, 20000));
    EXPECT_EQ(bulk().preview_var.get(), ui_text("bulk.records_outdated"));
    store.backend.fake.clear_log();
    bulk_replace("collection_title", "Yaz", "Sonbahar");
    run_from(bulk().apply_btn);
    const auto titles = writes("input");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].input, R"({"id": "gid://shopify/Collection/11", "title": "Sonbahar Elbiseleri"})");
}

}  // namespace
}  // namespace tessellor
