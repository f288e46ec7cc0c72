// What the tags centre and bulk find and replace stage is what the apply
// runs write: the pages' apply buttons start the real runs against the fake
// store, and the inputs each write sent are read back from the request log.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_model.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"
#include "desktop/tools/tag_merge_dialog.h"
#include "desktop/tools/tag_picker.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/tools_test_support.h"
#include "tests/support/json_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace tessellor {
namespace {

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// environment, so nothing here deletes it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::collection_gid;
using testing::line;
using testing::object_from;
using testing::product_gid;

// One write as the fake store logged it. The input is kept as text, so comparisons with it also
// check the order of the keys and that no extra field was sent.
struct SentWrite {
    std::string operation;
    std::string key;
    std::string input;  // the variables' input as one line
};

class ToolsApplyRunsTest : public ::testing::Test {
protected:
    // Three products and two collections whose tags and titles overlap on purpose, so that one
    // find text or tag hits some records and misses others. The app is connected to the store
    // before its window is shown.
    ToolsApplyRunsTest() {
        store.set_catalog(json::array{testing::fake_product(1, "Yaz Elbise", {"Yaz", "Sale"}),
                                      testing::fake_product(2, "Kış Elbise", {"Kış"}),
                                      testing::fake_product(3, "Şapka", {"Sale", "Yaz"})},
                          json::array{testing::fake_collection(11, "Yaz Elbiseleri", "Yaz | Mağaza"),
                                      testing::fake_collection(12, "Kış Ürünleri", "Kış | Mağaza")});
        store.connect(*app);
        app->show();
        // The read-back after a product run ends with its "ready" line.
        const std::string ready = ui_text("Hazır • {count} ürün yerel önbellekte güncellendi", {{"count", "\x01"}});
        // The count in the line is not known beforehand, so a control character stands in for it
        // and only the text after it is compared. With the Turkish text this leaves " ürün yerel
        // önbellekte güncellendi", which matches a run of 1 product as well as one of 3.
        const std::string ready_end = ready.substr(ready.find('\x01') + 1);
        app->activity_status_var.subscribe(app.get(), [this, ready_end](const std::string& line) {
            if (line.ends_with(ready_end)) ++read_backs;
        });
    }

    BulkPage& bulk() { return *app->bulk_page; }
    TagsPage& tags() { return *app->tags_page; }

    // The ASSERT leaves only this helper when the wait times out; the calling test goes on, but is
    // marked as failed.
    void fetch_tags_and_wait() {
        tags().fetch_btn->click();
        ASSERT_TRUE(testing::pump_until([&] { return !tags().fetch.running; }, 10000));
    }

    // Clicks a tag action and waits until its plans are staged.
    void tag_action(QPushButton* button) {
        button->click();
        ASSERT_TRUE(testing::pump_until([&] { return !tags().operation_running; }, 10000));
    }

    void bulk_replace(const std::string& field_key, const std::string& find, const std::string& replacement) {
        // The search has no end check, so field_key must be one of the keys in bulk_fields().
        int at = 0;
        while (bulk_fields()[static_cast<std::size_t>(at)].key != field_key) ++at;
        bulk().field_combo->setCurrentIndex(at);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit bulk().field_combo->activated(at);
        bulk().fetch_btn->click();
        ASSERT_TRUE(testing::pump_until([&] { return !bulk().fetch.running; }, 10000));
        // The replacement is entered before the find text, so a preview started by the second edit
        // already sees both values.
        bulk().replace_entry->setText(QString::fromStdString(replacement));
        bulk().find_entry->setText(QString::fromStdString(find));
        ASSERT_TRUE(testing::pump_until([&] { return !bulk().preview_running; }, 10000));
    }

    // Clicks the button and waits for the run it starts to show its result
    // (the boxes the click shows: the page's question, the run's question and
    // the closing box by default).
    void run_from(QPushButton* button, std::size_t boxes_shown = 3) {
        // The recorder keeps the boxes of earlier runs too, so the wait is for a number of new
        // ones. The busy check is needed as well, since a closing box alone does not show that the
        // operation has been released.
        const std::size_t before = boxes.boxes().size();
        button->click();
        ASSERT_TRUE(testing::pump_until(
            [&] { return boxes.boxes().size() >= before + boxes_shown && !_busy_operation_running_for_app(*app); },
            20000));
    }

    // A product run reads its products back a moment after it ended (or,
    // when it cannot, synchronises them); the next run waits for that.
    std::size_t product_rereads() const {
        // Adds up both ways a run can be followed: "ready" lines seen so far, and activity rows of
        // the product synchronisation. Only growth of the sum matters, never its value. The rows
        // are read under activity_lock.
        const std::string task = ui_text("Ürünleri senkronize et");
        std::lock_guard guard(app->activity_lock);
        std::size_t n = read_backs;
        for (const auto& id : app->activity_rows.ids()) n += app->activity_rows.at(id).task == task ? 1 : 0;
        return n;
    }
    void product_run_from(QPushButton* button, std::size_t boxes_shown = 3) {
        // Taken before the click, so a read-back that finishes very quickly is still noticed as an
        // increase.
        const std::size_t rereads = product_rereads();
        run_from(button, boxes_shown);
        ASSERT_TRUE(testing::pump_until(
            [&] { return product_rereads() > rereads && !_busy_operation_running_for_app(*app); }, 20000));
    }

    // The inputs of the product writes by product id.
    std::map<std::string, std::string> product_inputs() const {
        // Keyed by product id, so the tests do not depend on the order in which the run writes the
        // products.
        std::map<std::string, std::string> out;
        for (const auto& w : writes("product")) {
            EXPECT_EQ(w.operation, "product_update");
            // rfind with position 0 can only match at the start, so this checks the prefix of the
            // idempotency key; the rest of the key is left open.
            EXPECT_EQ(w.key.rfind("tl54-product-", 0), 0u) << w.key;
            out[json::get_string(object_from(w.input.c_str()), "id")] = w.input;
        }
        return out;
    }

    // The variable is the name under which a write carries its input: "product" for product
    // writes, "input" for collection writes. The result keeps the order of the request log, which
    // the collection test relies on.
    std::vector<SentWrite> writes(const char* variable) const {
        std::vector<SentWrite> out;
        for (const auto& request : store.backend.fake.requests_to(testing::WRITE_PATH)) {
            const json::object body = request.json_body();
            out.push_back({json::get_string(body, "operation"), json::get_string(body, "idempotency_key"),
                           line(json::get_object(json::get_object(body, "variables"), variable))});
        }
        return out;
    }

    // Declared before app, so that app is destroyed first and does not outlive the fake store it
    // is connected to.
    testing::ToolsStore store;
    std::unique_ptr<ManagerApp> app = std::make_unique<ManagerApp>();
    std::size_t read_backs = 0;
    testing::BoxRecorder boxes;
    testing::DialogScript prompts;
};

// The operations build on each other's staged result, not on the tags first fetched. Product 3
// goes from Sale, Yaz to İndirim, Yaz by the rename, to İndirim by the deletion, and to İndirim,
// Kış by adding it to Kış. The run must send just that final list, in one write per product.
TEST_F(ToolsApplyRunsTest, EveryTagOperationIsWrittenByTheProductRun) {
    fetch_tags_and_wait();
    // A title staged on another page before: product 2's tags join it in one write.
    ASSERT_TRUE(_stage_merged_plan_for_app(*app, "product", object_from(R"({"id": "gid://shopify/Product/2",
        "title": "Kış Elbise", "payload": {"id": "gid://shopify/Product/2", "title": "Kış Mont"},
        "diff": [{"label": "Ürün adı", "old": "Kış Elbise", "new": "Kış Mont", "excel": "Ürün adı"}]})")));

    select_tag(*app, "Sale");
    // The answer is queued before the click, because the click is what opens the prompt.
    prompts.answers.push_back("İndirim");
    tag_action(tags().rename_btn);
    select_tag(*app, "Yaz");
    tag_action(tags().delete_btn);
    select_tag(*app, "Kış");
    // Set up before the click that opens the dialog: a modal dialog holds up the calling code, so
    // the script has to be waiting for it.
    testing::when_modal<TagMergeDialog>([](TagMergeDialog& dialog) {
        dialog.target_combo->setCurrentIndex(dialog.target_combo->findText("Sale"));
        dialog.merge_btn->click();
    });
    tag_action(tags().merge_btn);
    select_tag(*app, "Kış");
    testing::when_modal<TagPickerDialog>([](TagPickerDialog& picker) {
        picker.search_entry->setText("şapka");
        // The search must leave exactly one row, since toggle_row(0) picks by position and would
        // otherwise take another product.
        ASSERT_EQ(picker.proxy->rowCount(), 1);
        picker.toggle_row(0);
        picker.add_btn->click();
    });
    tag_action(tags().add_products_btn);
    prompts.answers.push_back("Yeni");
    testing::when_modal<TagPickerDialog>([](TagPickerDialog& picker) {
        picker.search_entry->setText("yaz elbise");
        ASSERT_EQ(picker.proxy->rowCount(), 1);
        picker.toggle_row(0);
        picker.add_btn->click();
    });
    tag_action(tags().new_btn);
    // Five operations, but three entries: staging is per product, and each of the three was
    // touched at least once.
    ASSERT_EQ(tags().staged_ids.size(), 3u);
    store.backend.fake.clear_log();

    product_run_from(tags().apply_btn, 2);  // only this page's plans: the run's question and its closing box
    const auto shown = boxes.boxes();
    // The question is the last box but one, the closing box the last. Four fields are the tags of
    // three products plus the title staged for product 2.
    EXPECT_EQ(shown[shown.size() - 2].message, ui_text("runtime.product_apply_confirm", {{"records", "3"}, {"fields", "4"}}));
    EXPECT_EQ(shown.back().kind, MessageBoxKind::info) << shown.back().message;
    const auto sent = product_inputs();
    ASSERT_EQ(sent.size(), 3u);
    // Yaz, Sale becomes Yaz, İndirim by the rename, İndirim by the deletion, and gains Yeni from
    // the new tag.
    EXPECT_EQ(sent.at(product_gid(1)), R"({"id": "gid://shopify/Product/1", "tags": ["İndirim", "Yeni"]})");
    // The merge turned Kış into Sale; the title staged beforehand goes out in the same input
    // rather than being lost or sent apart.
    EXPECT_EQ(sent.at(product_gid(2)),
              R"({"id": "gid://shopify/Product/2", "title": "Kış Mont", "tags": ["Sale"]})");
    EXPECT_EQ(sent.at(product_gid(3)), R"({"id": "gid://shopify/Product/3", "tags": ["İndirim", "Kış"]})");
    EXPECT_TRUE(app->product_pending.empty());

    // The page follows the run: nothing of it pending, and its tags are read again before more staging.
    EXPECT_TRUE(tags().staged_ids.empty());
    EXPECT_FALSE(tags().apply_btn->isEnabled());
    EXPECT_EQ(tags().status_var.get(), ui_text("tags.center.refetch_needed"));
    // Reading again shows that the store now holds the written tags, not merely that they were
    // sent.
    fetch_tags_and_wait();
    EXPECT_EQ(current_product_tags(*app, product_gid(3)), (TagList{"İndirim", "Kış"}));
}

TEST_F(ToolsApplyRunsTest, BulkProductChangesOfEachFieldAreWrittenByTheProductRun) {
    struct Case {
        const char* field;
        const char* find;
        const char* replacement;
        std::map<std::string, std::string> inputs;
    };
    // Each input holds the id and the one field that was replaced. A replaced tag keeps its place
    // in the list: Yaz, Sale gives Yaz, İndirim, while Sale, Yaz gives İndirim, Yaz. Products
    // without a match, such as product 3 in the title case, must get no write at all.
    const std::vector<Case> cases = {
        {"product_title", "Elbise", "Etek",
         {{product_gid(1), R"({"id": "gid://shopify/Product/1", "title": "Yaz Etek"})"},
          {product_gid(2), R"({"id": "gid://shopify/Product/2", "title": "Kış Etek"})"}}},
        {"product_tags", "Sale", "İndirim",
         {{product_gid(1), R"({"id": "gid://shopify/Product/1", "tags": ["Yaz", "İndirim"]})"},
          {product_gid(3), R"({"id": "gid://shopify/Product/3", "tags": ["İndirim", "Yaz"]})"}}},
        {"product_seo_title", " SEO", " | Mağaza",
         {{product_gid(1), R"({"id": "gid://shopify/Product/1", "seo": {"title": "Yaz Elbise | Mağaza"}})"},
          {product_gid(2), R"({"id": "gid://shopify/Product/2", "seo": {"title": "Kış Elbise | Mağaza"}})"},
          {product_gid(3), R"({"id": "gid://shopify/Product/3", "seo": {"title": "Şapka | Mağaza"}})"}}},
    };
    // All cases share one app and one store, so earlier writes remain. That does not disturb later
    // cases because each changes a different field: after the titles have become Etek, the SEO
    // titles still say Elbise.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        store.backend.fake.clear_log();
        bulk_replace(c.field, c.find, c.replacement);
        // One preview row per product that will be written, checked before anything is applied.
        ASSERT_EQ(static_cast<std::size_t>(bulk().preview_model->rowCount()), c.inputs.size());
        // Waiting for the read-back as well keeps it from running into the fetch of the next case.
        product_run_from(bulk().apply_btn);
        const auto shown = boxes.boxes();
        EXPECT_EQ(shown[shown.size() - 1].kind, MessageBoxKind::info) << shown.back().message;
        EXPECT_EQ(product_inputs(), c.inputs);
        EXPECT_TRUE(app->product_pending.empty());
    }
}

TEST_F(ToolsApplyRunsTest, BulkCollectionChangesAreWrittenByTheCollectionRun) {
    // A description staged on another page before: the bulk title joins it in one write.
    app->collection_pending[collection_gid(12)] = object_from(R"({"action": "update",
        "id": "gid://shopify/Collection/12", "source": "screen", "title": "Kış Ürünleri",
        "payload": {"id": "gid://shopify/Collection/12", "descriptionHtml": "<p>Yeni</p>"},
        "diff": [["Açıklama", "Açıklama", "Yeni"]]})");
    // Both SEO titles contain the text, so "Yaz | Mağaza" and "Kış | Mağaza" each give a preview
    // row.
    bulk_replace("collection_seo_title", "| Mağaza", "| Dükkan");
    ASSERT_EQ(bulk().preview_model->rowCount(), 2);
    run_from(bulk().apply_btn);
    // The confirmation counts every field the writes send: the staged description too.
    const auto shown = boxes.boxes();
    // Three fields are two SEO titles and the staged description; no collection is created. Only
    // the beginning is compared, as the message may go on after this header.
    EXPECT_EQ(shown[shown.size() - 2].message.rfind(ui_text("runtime.collection_apply_header",
                                                            {{"records", "2"}, {"fields", "3"}, {"creates", "0"}}),
                                                    0),
              0u)
        << shown[shown.size() - 2].message;

    const auto sent = writes("input");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation, "collection_update");
    // Collection 12 comes first because its plan was already pending when the bulk action added
    // collection 11; joining the plan did not move it to the end.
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
    // Drops the first run's two writes, so the count below covers the second run alone.
    store.backend.fake.clear_log();
    // The helper fetches the records anew, which is what lets staging go on after they were marked
    // outdated. "Yaz" occurs in the title of collection 11 only, so one write is expected, and it
    // must not repeat the SEO title already applied.
    bulk_replace("collection_title", "Yaz", "Sonbahar");
    run_from(bulk().apply_btn);
    const auto titles = writes("input");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].input, R"({"id": "gid://shopify/Collection/11", "title": "Sonbahar Elbiseleri"})");
}

}  // namespace
}  // namespace tessellor
