// A cleaner fix through to the store: the fixture synchronised from the fake
// service, a vendor fix and a tag fix staged on the cleaner page, and the
// product apply run started from the page's apply button writing exactly
// those changes (operations, inputs and write keys from the request log);
// the next synchronisation no longer finds what was fixed.
#include "catalog_core/base/json_access.h"
#include "desktop/shell/busy_operation.h"
#include "tests/desktop/cleaner_store_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;

constexpr const char* WRITE_PATH = "/functions/v1/shopify-graphql-write";

class CleanerApplyTest : public CleanerStoreTest {
protected:
    CleanerApplyTest() {
        auto guard = backend.fake.lock();
        fill_cleaner_fixture_catalog(backend.fake.catalog(FAKE_SHOP));
    }
    json::object stored_product(const std::string& id) {
        auto guard = backend.fake.lock();
        const json::object* product = backend.fake.catalog(FAKE_SHOP).find_product(id);
        return product ? *product : json::object{};
    }
};

struct Write {
    std::string operation;
    std::string variables;
    std::string key;
};

TEST_F(CleanerApplyTest, AStagedFixIsWrittenByTheProductApplyRun) {
    ManagerApp app;
    BoxRecorder boxes;
    connect(app);
    app._select_nav(7);
    ASSERT_TRUE(sync_all(app));
    const std::string p1 = cleaner_fixture_gid("p1");
    const std::string p3 = cleaner_fixture_gid("p3");
    const std::string p4 = cleaner_fixture_gid("p4");

    ASSERT_TRUE(select_finding(app, "vendor_variant:acme"));
    stage_and_wait(app);
    ASSERT_TRUE(select_finding(app, "tag_variant:red"));
    stage_and_wait(app);
    EXPECT_EQ(json::dump_line(app.product_pending.at(p3).as_object().at("payload")),
              R"({"id": ")" + p3 + R"(", "vendor": "Acme", "tags": ["Red"]})");
    EXPECT_EQ(button_caption(app.cleaner_apply_btn), ui_text("cleaner.apply_pending") + " (3)");
    backend.fake.clear_log();

    const std::size_t before = boxes.boxes().size();
    app.cleaner_apply_btn->click();
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() > before; }, 10000));
    const RecordedBox question = boxes.boxes()[before];
    EXPECT_EQ(question.kind, MessageBoxKind::yes_no);
    EXPECT_EQ(question.title, ui_text("Son onay • Ürünler"));
    const json::object keyed = app.product_pending;  // the keys were given before the question
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() >= before + 2 && !_busy_operation_running_for_app(app); },
                           20000));
    EXPECT_EQ(boxes.boxes()[before + 1].kind, MessageBoxKind::info) << boxes.boxes()[before + 1].message;

    std::vector<Write> sent;
    for (const auto& request : backend.fake.requests_to(WRITE_PATH)) {
        const json::object body = request.json_body();
        sent.push_back({json::get_string(body, "operation"), json::dump_line(json::get_object(body, "variables")),
                        json::get_string(body, "idempotency_key")});
    }
    const auto key_of = [&](const std::string& id) {
        return json::get_string(json::get_object(keyed.at(id).as_object(), "_write_keys"), "product");
    };
    ASSERT_EQ(sent.size(), 3u);  // in staging order, one product update each
    EXPECT_EQ(sent[0].operation, "product_update");
    EXPECT_EQ(sent[0].variables, R"({"product": {"id": ")" + p3 + R"(", "vendor": "Acme", "tags": ["Red"]}})");
    EXPECT_EQ(sent[0].key, key_of(p3));
    EXPECT_EQ(sent[1].variables, R"({"product": {"id": ")" + p4 + R"(", "vendor": "Acme"}})");
    EXPECT_EQ(sent[1].key, key_of(p4));
    EXPECT_EQ(sent[2].variables, R"({"product": {"id": ")" + p1 + R"(", "tags": ["Red", "yaz"]}})");
    EXPECT_EQ(sent[2].key, key_of(p1));
    for (const auto& write : sent) EXPECT_TRUE(write.key.starts_with("tl54-product-")) << write.key;

    // Written: nothing stays pending, the store holds the fixed values.
    EXPECT_TRUE(app.product_pending.empty());
    EXPECT_FALSE(app.cleaner_apply_btn->isEnabled());
    EXPECT_EQ(json::get_string(stored_product(p3), "vendor"), "Acme");
    EXPECT_EQ(json::dump_line(json::get_array(stored_product(p1), "tags")), R"(["Red", "yaz"])");
    // The cleaner's records show the fix after the next synchronisation.
    ASSERT_TRUE(sync_all(app));
    EXPECT_EQ(cleaner_page(app).issue_model->index_of_finding("vendor_variant:acme").isValid(), false);
    EXPECT_FALSE(cleaner_page(app).issue_model->index_of_finding("tag_variant:red").isValid());
    EXPECT_TRUE(cleaner_page(app).issue_model->index_of_finding("tag_variant:yaz").isValid());
}

}  // namespace
}  // namespace tessellor
