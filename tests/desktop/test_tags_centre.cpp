// The tags centre against the fake store: the fetch and its lists, every tag
// operation with the payloads it stages, the picker and the merge window,
// staging after writes, a store switch and a cancel during the fetch, read
// failures, and the apply button.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/tags/tag_plans.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tag_merge_dialog.h"
#include "desktop/tools/tag_picker.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"
#include "desktop/store/store_connection.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/tools_test_support.h"
#include "tests/support/json_text.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::line;
using testing::object_from;
using testing::product_gid;

// The set holds two tags that differ only in case, Yaz and yaz, which count separately; İndirim
// sits on two products and product 4 has no tag. A fetch yields 5 tags from 4 products.
json::array sample_products() {
    return json::array{
        testing::fake_product(1, "Yaz Elbise", {"Yaz", "İndirim"}),
        testing::fake_product(2, "Kış Mont", {"Kış", "İndirim", "Mont"}),
        testing::fake_product(3, "Şapka", {"yaz"}),
        testing::fake_product(4, "Çanta", {}),
    };
}

class TagsCentreTest : public ::testing::Test {
protected:
    TagsCentreTest() { store.set_catalog(sample_products()); }

    TagsPage& page() { return *app->tags_page; }

    // Clicks a tag action and waits until its plans are staged.
    void act(QPushButton* button) {
        button->click();
        // The wait ends at once if the click started no operation. A failed ASSERT leaves only
        // this helper, so the test body goes on after it.
        ASSERT_TRUE(testing::pump_until([&] { return !page().operation_running; }, 10000));
    }

    void fetch_and_wait() {
        page().fetch_btn->click();
        ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    }

    // The tags shown in the tag list, top to bottom, with their counts.
    std::vector<std::string> shown_tags() {
        // Reads the proxy, not the model behind it, so the search filter and the order on the page
        // count; one entry looks like İndirim=2.
        std::vector<std::string> out;
        auto* proxy = page().tag_proxy;
        for (int r = 0; r < proxy->rowCount(); ++r) {
            out.push_back(proxy->index(r, 0).data().toString().toStdString() + "=" +
                          proxy->index(r, 1).data().toString().toStdString());
        }
        return out;
    }

    // Gives the staged tags of product n as one line of JSON, or "none" without a plan. A plan
    // that exists must hold tags, since at() throws on a missing key.
    std::string payload_of(int n) {
        const PendingPlan* plan = find_pending_plan(app->product_pending, product_gid(n));
        return plan ? line(plan->at("payload").as_object().at("tags")) : std::string("none");
    }

    // Declared before the app so that it is destroyed after it: the app's connection to the fake
    // store may last until the app itself ends.
    testing::ToolsStore store;
    std::unique_ptr<ManagerApp> app = std::make_unique<ManagerApp>();
    testing::BoxRecorder boxes;
    testing::DialogScript prompts;
};

TEST_F(TagsCentreTest, FetchListsEveryTagAndLaysTheFetchOverTheStoredProducts) {
    store.connect(*app);
    const RecordPtr stored_p1 = testing::record(
        {{"id", product_gid(1)}, {"title", "Eski ad"}, {"handle", "urun-1"}, {"tags", json::array{"Eski"}}});
    const RecordPtr stored_p9 = testing::record({{"id", product_gid(9)}, {"title", "Okunmayan"}, {"handle", "h9"}});
    app->products = {stored_p1, stored_p9};
    // The list and the map must hold the same records, so the map is rebuilt after the list is set
    // by hand.
    app->product_by_id = index_records_by_id(app->products);
    // In Fatal mode Qt's model tester aborts the run as soon as a model breaks the item model
    // rules, so both models are checked through the fetch, the filtering and the selections below.
    QAbstractItemModelTester tag_tester(page().tag_proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester product_tester(page().products_model,
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.not_loaded"));
    EXPECT_FALSE(page().new_btn->isEnabled());
    fetch_and_wait();
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.ready", {{"tags", "5"}, {"products", "4"}}));
    EXPECT_EQ(shown_tags(), (std::vector<std::string>{"İndirim=2", "Kış=1", "Mont=1", "Yaz=1", "yaz=1"}));
    EXPECT_EQ(selected_tag(*app), "İndirim");  // the first row
    // The product list follows the selected tag: İndirim is on products 1 and 2, so two rows
    // appear.
    ASSERT_EQ(page().products_model->rowCount(), 2);
    EXPECT_EQ(page().products_model->index(1, 0).data().toString().toStdString(), "Kış Mont");
    EXPECT_EQ(page().products_model->index(1, 1).data().toString().toStdString(), "Kış, İndirim, Mont");
    EXPECT_EQ(page().selected_count_var.get(), ui_text("tags.center.products_count", {{"count", "2"}}));
    EXPECT_TRUE(page().new_btn->isEnabled());
    EXPECT_TRUE(page().rename_btn->isEnabled());
    EXPECT_FALSE(page().apply_btn->isEnabled());
    EXPECT_TRUE(page().export_btn->isEnabled());
    EXPECT_TRUE(page().import_btn->isEnabled());

    // The stored product takes the fetched title and tags in a new record of
    // both the list and the map; products the sync has not read come thin.
    const RecordPtr p1 = app->product_by_id.at(product_gid(1));
    EXPECT_NE(p1, stored_p1);
    EXPECT_EQ(line(*p1), line(object_from(R"({"id": "gid://shopify/Product/1", "title": "Yaz Elbise",
        "handle": "urun-1", "tags": ["Yaz", "İndirim"]})")));
    EXPECT_EQ(line(*stored_p1), line(object_from(R"({"id": "gid://shopify/Product/1", "title": "Eski ad",
        "handle": "urun-1", "tags": ["Eski"]})")));  // never changed in place
    // Only products already in the list are replaced there; the others go to the map alone.
    // Product 9 was not fetched and keeps its record, so the map ends with products 1 to 4 and 9,
    // five entries.
    ASSERT_EQ(app->products.size(), 2u);
    EXPECT_EQ(app->products[0], p1);
    EXPECT_EQ(app->products[1], stored_p9);
    EXPECT_TRUE(is_tags_only_record(*app->product_by_id.at(product_gid(4))));
    EXPECT_EQ(app->product_by_id.size(), 5u);

    // The search filters the tag list by label key and keeps the selection while it is listed.
    select_tag(*app, "Yaz");
    page().search_entry->setText("YA");
    EXPECT_EQ(shown_tags(), (std::vector<std::string>{"Yaz=1", "yaz=1"}));
    EXPECT_EQ(selected_tag(*app), "Yaz");
    // Yaz is no longer listed, so the selection moves to the first tag that is. With no row left,
    // as in the next search, it becomes empty, the product list empties and delete is switched
    // off.
    page().search_entry->setText("mont");
    EXPECT_EQ(selected_tag(*app), "Mont");
    page().search_entry->setText("yok");
    EXPECT_EQ(selected_tag(*app), "");
    EXPECT_EQ(page().selected_var.get(), ui_text("tags.center.select_tag"));
    EXPECT_FALSE(page().delete_btn->isEnabled());
    EXPECT_EQ(page().products_model->rowCount(), 0);
    page().search_entry->setText("");

    const auto reads = store.requests_of(testing::READ_PATH, "TessellorTagsCenter");
    // The four products fit in one page, so there is a single read and no cursor among its
    // variables.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(line(reads[0].json_body().at("variables")), R"({"first": 100})");
}

TEST_F(TagsCentreTest, ARecordASyncReplacedDuringTheFetchKeepsTheSyncsVersion) {
    store.connect(*app);
    app->products = {testing::record({{"id", product_gid(1)}, {"title", "Eski"}, {"tags", json::array{"Eski"}}}),
                     testing::record({{"id", product_gid(2)}, {"title", "Eski"}, {"tags", json::array{}}})};
    app->product_by_id = index_records_by_id(app->products);
    // Shared with the thread that serves the request, hence atomic. The hook holds them by
    // reference, so they must outlive the fetch; the test waits for its end before returning.
    std::atomic<bool> entered{false}, release{false};
    store.backend.fake.set_request_hook([&](const testing::LoggedRequest& r) {
        // exchange returns the earlier value: the first read finds false and is held until
        // release, a later one finds true and passes. The path is tested first so that other
        // requests do not use up the flag.
        if (r.path != testing::READ_PATH || entered.exchange(true)) return;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    page().fetch_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return entered.load(); }, 10000));
    const RecordPtr synced = testing::record({{"id", product_gid(1)}, {"title", "Senkron"}, {"tags", json::array{"S"}}});
    app->products[0] = synced;
    app->product_by_id[product_gid(1)] = synced;
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    // Product 1's record is no longer the one present when the fetch began, so the fetched tags
    // are dropped for it; product 2's record was left alone and takes them.
    EXPECT_EQ(app->product_by_id.at(product_gid(1)), synced);
    EXPECT_EQ(app->products[0], synced);
    EXPECT_EQ(line(app->product_by_id.at(product_gid(2))->at("tags")), R"(["Kış", "İndirim", "Mont"])");
    EXPECT_EQ(app->products[1], app->product_by_id.at(product_gid(2)));
}

TEST_F(TagsCentreTest, EveryTagOperationStagesExactlyTheExpectedPayloads) {
    store.connect(*app);
    fetch_and_wait();
    // A vendor change staged on another page stays with the tags.
    ASSERT_TRUE(merge_into_pending(app->product_pending, object_from(R"({"id": "gid://shopify/Product/1",
        "title": "Yaz Elbise", "payload": {"id": "gid://shopify/Product/1", "vendor": "Yeni Marka"},
        "diff": [{"label": "Marka", "old": "Marka", "new": "Yeni Marka", "excel": "Marka"}]})")));

    select_tag(*app, "İndirim");
    // The answer is trimmed before use. The rename replaces the tag where it stands, so Mont stays
    // last on product 2.
    prompts.answers.push_back("  Kampanya ");
    act(page().rename_btn);
    EXPECT_EQ(prompts.asked.back().prompt, ui_text("tags.center.rename_prompt", {{"tag", "İndirim"}}));
    EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.operation_prepared", {{"count", "2"}}));
    EXPECT_EQ(payload_of(1), R"(["Yaz", "Kampanya"])");
    EXPECT_EQ(payload_of(2), R"(["Kış", "Kampanya", "Mont"])");

    select_tag(*app, "Mont");
    act(page().delete_btn);  // builds on the staged rename
    EXPECT_EQ(payload_of(2), R"(["Kış", "Kampanya"])");

    select_tag(*app, "yaz");
    // The handler is set before the click, because a modal dialog runs its own event loop inside
    // the click and the test could not reach it afterwards.
    testing::when_modal<TagMergeDialog>([](TagMergeDialog& dialog) {
        std::vector<std::string> offered;
        for (int i = 0; i < dialog.target_combo->count(); ++i) offered.push_back(dialog.target_combo->itemText(i).toStdString());
        // The source yaz is left out while Yaz is offered, so tags that differ only in case can be
        // merged; index 3 below is Yaz.
        EXPECT_EQ(offered, (std::vector<std::string>{"İndirim", "Kış", "Mont", "Yaz"}));
        EXPECT_EQ(dialog.target_combo->currentIndex(), 0);
        dialog.target_combo->setCurrentIndex(3);
        dialog.merge_btn->click();
    });
    act(page().merge_btn);
    EXPECT_EQ(payload_of(3), R"(["Yaz"])");

    select_tag(*app, "Kış");
    testing::when_modal<TagPickerDialog>([this](TagPickerDialog& picker) {
        ASSERT_EQ(picker.proxy->rowCount(), 3);  // the products lacking the tag
        EXPECT_EQ(picker.proxy->index(0, 2).data().toString().toStdString(), "Yaz, Kampanya");  // staged tags
        picker.add_chosen();  // nothing chosen: a warning, the picker stays
        EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.add_select_products"));
        // The search ignores case and accents: canta finds Çanta.
        picker.search_entry->setText("canta");
        ASSERT_EQ(picker.proxy->rowCount(), 1);
        picker.toggle_row(0);
        // The check box follows the visible rows: with only Çanta shown it is on, and once all
        // three rows return it is off, while the choice of that one product survives the change of
        // filter.
        EXPECT_TRUE(picker.visible_check->isChecked());
        picker.search_entry->setText("");
        EXPECT_FALSE(picker.visible_check->isChecked());
        EXPECT_EQ(picker.count_label->text().toStdString(), ui_text("tags.center.add_selected_count", {{"count", "1"}}));
        picker.add_btn->click();
    });
    act(page().add_products_btn);
    EXPECT_EQ(payload_of(4), R"(["Kış"])");
    EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.add_prepared", {{"count", "1"}, {"tag", "Kış"}}));

    // A new tag written like an existing one asks, and on yes adds the existing text.
    prompts.answers.push_back(" YAZ ");
    testing::when_modal<TagPickerDialog>([](TagPickerDialog& picker) {
        EXPECT_EQ(picker.proxy->rowCount(), 2);  // P1 has Yaz, P3 has it staged
        picker.visible_check->click();
        picker.add_btn->click();
    });
    act(page().new_btn);
    // The last box reports the result, so the question about the existing tag is the one before
    // it.
    EXPECT_EQ(boxes.boxes()[boxes.boxes().size() - 2].message, ui_text("tags.center.new_tag_exists", {{"tag", "Yaz"}}));
    EXPECT_EQ(payload_of(2), R"(["Kış", "Kampanya", "Yaz"])");
    EXPECT_EQ(payload_of(4), R"(["Kış", "Yaz"])");

    std::vector<std::string> order;
    for (const auto& member : app->product_pending) order.push_back(std::string(member.key()));
    // A product keeps the place it got when first staged. Product 1 came in with the vendor
    // change, and later operations merge into the existing entries.
    EXPECT_EQ(order, (std::vector<std::string>{product_gid(1), product_gid(2), product_gid(3), product_gid(4)}));
    const json::object& p1 = app->product_pending.at(product_gid(1)).as_object();
    EXPECT_EQ(line(p1.at("payload")), R"({"id": "gid://shopify/Product/1", "vendor": "Yeni Marka", "tags": ["Yaz", "Kampanya"]})");
    const json::object& p2 = app->product_pending.at(product_gid(2)).as_object();
    // Product 2 was staged three times, by the rename, the delete and the add, yet one tag entry
    // remains. Its old side is the list staged just before, "Kış, Kampanya", not the fetched tags.
    EXPECT_EQ(line(p2.at("diff")),
              line(json::array{make_diff_entry(ui_text("tags.center.action_add", {{"tag", "Yaz"}}), "Kış, Kampanya",
                                               "Kış, Kampanya, Yaz", "Etiketler")}));
    EXPECT_EQ(page().staged_ids.size(), 4u);
    EXPECT_TRUE(page().apply_btn->isEnabled());
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.pending_count", {{"count", "4"}}));

    // The lists keep showing the fetched state.
    EXPECT_EQ(shown_tags(), (std::vector<std::string>{"İndirim=2", "Kış=1", "Mont=1", "Yaz=1", "yaz=1"}));
    // Staging the tags a product already has stages nothing.
    EXPECT_FALSE(stage_tags(*app, product_gid(3), {"Yaz"}, "x"));

    // A second fetch keeps the plans pending but the page's apply button waits for new staging.
    fetch_and_wait();
    EXPECT_EQ(app->product_pending.size(), 4u);
    EXPECT_TRUE(page().staged_ids.empty());
    EXPECT_FALSE(page().apply_btn->isEnabled());
}

TEST_F(TagsCentreTest, OperationsWithNothingToChangeStageNothing) {
    store.connect(*app);
    fetch_and_wait();
    ASSERT_TRUE(merge_into_pending(app->product_pending, object_from(R"({"id": "gid://shopify/Product/2",
        "payload": {"id": "gid://shopify/Product/2", "tags": ["Kış"]}})")));
    // The staged list ["Kış"] counts here, not the fetched one, so no product has Mont any more
    // and a delete or rename leaves every list as it is.
    select_tag(*app, "Mont");  // staged away on another page
    const std::size_t shown = boxes.boxes().size();
    act(page().delete_btn);
    prompts.answers.push_back("Yeni");
    act(page().rename_btn);
    EXPECT_EQ(boxes.boxes().size(), shown);  // both stop silently
    prompts.answers.push_back("Mont");
    act(page().rename_btn);  // the same text: nothing asked
    testing::when_modal<TagMergeDialog>([](TagMergeDialog& dialog) { dialog.merge_btn->click(); });
    act(page().merge_btn);  // merge still asks, with 0
    // Nothing was shown since the count was taken, so this index is the first new box, the merge
    // question; its target is the dialog's first entry.
    EXPECT_EQ(boxes.boxes()[shown].message,
              ui_text("tags.center.merge_confirm", {{"source", "Mont"}, {"target", "İndirim"}, {"count", "0"}}));
    EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.operation_prepared", {{"count", "0"}}));
    boxes.answer(MessageBoxAnswer::no);
    select_tag(*app, "Yaz");
    act(page().delete_btn);  // "no" stages nothing
    EXPECT_EQ(app->product_pending.size(), 1u);
    EXPECT_TRUE(page().staged_ids.empty());

    // Every product already carries the new tag: nothing to pick.
    auto snapshot = tags_snapshot(*app);
    boxes.answer(MessageBoxAnswer::yes);
    std::vector<std::string> all;
    for (const auto& row : snapshot->rows) all.push_back(row->id);
    // Puts Hepsi on each fetched product straight through the plan functions, without a click. The
    // picker leaves out products by their staged tags, so none remains to choose.
    ASSERT_GT(stage_tag_plans(*app, tag_operation_plans(*snapshot, staged_tags_of(*snapshot, app->product_pending), all,
                                                       [](const TagList& t) { return with_tag_added(t, "Hepsi"); }, "l")),
              0u);
    prompts.answers.push_back("Hepsi");
    act(page().new_btn);
    EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.all_products_have_tag", {{"tag", "Hepsi"}}));
}

TEST_F(TagsCentreTest, StagingWhileAnOperationIsWorkedOutIsBuiltOn) {
    store.connect(*app);
    fetch_and_wait();
    std::size_t reported = 0;
    // The plans are worked out while the event loop goes on, and the callback gets the number
    // staged once they are in.
    stage_tag_operation(*app, {product_gid(1), product_gid(2)},
                        [](const TagList& t) { return with_tag_renamed(t, "İndirim", "Kampanya"); }, "label",
                        [&reported](std::size_t staged) { reported = staged; });
    EXPECT_TRUE(page().operation_running);
    EXPECT_FALSE(page().rename_btn->isEnabled());
    // Another page stages product 2's tags before the plans come back.
    ASSERT_TRUE(merge_into_pending(app->product_pending, object_from(R"({"id": "gid://shopify/Product/2",
        "payload": {"id": "gid://shopify/Product/2", "tags": ["İndirim", "Yeni"]}})")));
    ASSERT_TRUE(testing::pump_until([&] { return !page().operation_running; }, 10000));
    EXPECT_EQ(reported, 2u);
    EXPECT_EQ(payload_of(1), R"(["Yaz", "Kampanya"])");
    // The result starts from the tags staged meanwhile, ["İndirim", "Yeni"]. Worked out from the
    // fetched tags it would be ["Kış", "Kampanya", "Mont"] and lose Yeni.
    EXPECT_EQ(payload_of(2), R"(["Kampanya", "Yeni"])");
    EXPECT_TRUE(page().rename_btn->isEnabled());

    // A fetch that replaced the data meanwhile: nothing is staged from the old one.
    stage_tag_operation(*app, {product_gid(4)}, [](const TagList& t) { return with_tag_added(t, "Eski"); }, "label",
                        [&reported](std::size_t staged) { reported = 99 + staged; });
    // The new snapshot is built from the same products; being another object is enough for the
    // plans to be dropped.
    page().snapshot = build_tags_snapshot(page().snapshot->products);
    ASSERT_TRUE(testing::pump_until([&] { return !page().operation_running; }, 10000));
    // The callback is not run for dropped plans. Adding 99 would have made even a count of 0
    // visible here.
    EXPECT_EQ(reported, 2u);
    EXPECT_EQ(payload_of(4), "none");
}

TEST_F(TagsCentreTest, AfterProductWritesTheCentreReadsTheTagsAgainBeforeStaging) {
    store.connect(*app);
    fetch_and_wait();
    select_tag(*app, "Mont");
    act(page().delete_btn);
    ASSERT_EQ(page().staged_ids.size(), 1u);
    // An apply run writes the plan and it leaves the pending set.
    app->client.get()->mutation(
        R"gql(mutation ManagerProductUpdate($product: ProductUpdateInput!) { productUpdate(product: $product) { product { id } userErrors { field message } } })gql",
        json::object{{"product", app->product_pending.at(product_gid(2)).as_object().at("payload")}});
    remove_pending_entry(app->product_pending, product_gid(2));
    // Staged ids whose plan has left the pending set are dropped, which leaves nothing for this
    // page to apply.
    update_tags_pending_ui(*app);
    EXPECT_TRUE(page().staged_ids.empty());
    EXPECT_FALSE(page().apply_btn->isEnabled());
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.refetch_needed"));

    // The fetched copy still shows Mont on product 2: nothing is staged on it.
    select_tag(*app, "İndirim");
    // The click stages nothing but shows the notice and starts a fetch itself, which is why the
    // next lines wait for one without pressing the fetch button.
    act(page().delete_btn);
    EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.refetch_first"));
    EXPECT_TRUE(app->product_pending.empty());
    EXPECT_TRUE(page().fetch.running);
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    EXPECT_EQ(shown_tags(), (std::vector<std::string>{"İndirim=2", "Kış=1", "Yaz=1", "yaz=1"}));
    select_tag(*app, "İndirim");
    act(page().delete_btn);
    // The newly read tags of product 2 are Kış and İndirim, so removing İndirim leaves Kış; the
    // old copy would have brought Mont back.
    EXPECT_EQ(payload_of(2), R"(["Kış"])");
}

TEST_F(TagsCentreTest, AShopSwitchDuringTheFetchLeavesNothingOfTheFirstShop) {
    auto& beta = store.backend.fake.add_shop("shop-2", "beta.myshopify.com");
    store.backend.fake.grant(testing::FAKE_EMAIL, "shop-2");
    {
        // The fake store is shared with the threads that serve its requests, so its catalogue is
        // changed under its lock; the block releases the lock before the app connects.
        auto guard = store.backend.fake.lock();
        beta.catalog.products = json::array{testing::fake_product(7, "Beta ürün", {"beta-etiket"})};
    }
    std::atomic<bool> entered{false}, release{false};
    store.backend.fake.set_request_hook([&](const testing::LoggedRequest& r) {
        // The hook is in place before connecting, so it has to let the connection's own requests
        // pass and hold only the first tags read.
        if (r.path != testing::READ_PATH || r.body.find("TessellorTagsCenter") == std::string::npos) return;
        if (r.body.find("first") == std::string::npos || entered.exchange(true)) return;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    store.connect(*app);
    page().fetch_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return entered.load(); }, 10000));

    // The user switches to the other shop while the first shop's read is on its way.
    auto beta_client = std::make_shared<SecureBackendShopifyClient>(
        "beta.myshopify.com", store.backend.client(std::chrono::milliseconds(5000)), store.backend.sign_in());
    ASSERT_TRUE(_activate_secure_connection_for_app(
        *app, "beta.myshopify.com", {"shop-2", "gid://shopify/Shop/2"}, nullptr, beta_client,
        json::object{{"myshopifyDomain", "beta.myshopify.com"}, {"id", "gid://shopify/Shop/2"}, {"name", "Beta"}},
        true, false));
    // The page is already reset by the switch, while the first shop's answer is still held back.
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.not_loaded"));
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    // One more round lets results still queued after the fetch ended reach the page before the
    // checks.
    testing::pump();
    EXPECT_EQ(page().snapshot, nullptr);
    EXPECT_EQ(page().tag_proxy->rowCount(), 0);
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.not_loaded"));
    EXPECT_TRUE(app->product_by_id.empty());
    EXPECT_TRUE(page().fetch_btn->isEnabled());

    // The second shop's own fetch shows only its tags.
    fetch_and_wait();
    EXPECT_EQ(shown_tags(), (std::vector<std::string>{"beta-etiket=1"}));
    EXPECT_EQ(app->product_by_id.count(product_gid(1)), 0u);
}

TEST_F(TagsCentreTest, ACancelledFetchKeepsTheEarlierData) {
    store.connect(*app);
    fetch_and_wait();
    const auto earlier = page().snapshot;
    std::atomic<bool> entered{false}, release{false};
    store.backend.fake.set_request_hook([&](const testing::LoggedRequest& r) {
        if (r.path != testing::READ_PATH || entered.exchange(true)) return;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    page().fetch_btn->click();
    EXPECT_FALSE(page().fetch_btn->isEnabled());
    // isVisible is false for every child of a page that is not shown, so the button's state only
    // counts when the page is visible.
    EXPECT_TRUE(page().cancel_fetch_btn->isVisible() || !page().isVisible());
    ASSERT_TRUE(testing::pump_until([&] { return entered.load(); }, 10000));
    // Cancelled before the release, so the answer arrives at a fetch that is already given up.
    // Comparing the snapshot pointers then shows that the earlier object itself is kept.
    page().cancel_fetch_btn->click();
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    EXPECT_EQ(page().snapshot, earlier);
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.fetch_cancelled"));
    EXPECT_TRUE(page().fetch_btn->isEnabled());
    EXPECT_EQ(shown_tags().size(), 5u);
}

TEST_F(TagsCentreTest, ReadFailuresSayWhyAndKeepTheData) {
    prompts.answers.clear();
    page().fetch_btn->click();  // no store connected
    EXPECT_EQ(box_messages(boxes).back(), ui_text("connection.sign_in_first"));
    EXPECT_FALSE(page().fetch.running);

    store.connect(*app);
    fetch_and_wait();
    testing::FaultRule fault;
    fault.path = testing::READ_PATH;
    fault.operation = "TessellorTagsCenter";
    fault.status = 500;
    fault.body = R"({"error": "upstream exploded"})";
    store.backend.fake.add_fault(fault);
    fetch_and_wait();
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    // rfind with position 0 tests for a prefix: the text with an empty error is the fixed lead,
    // and what follows it is left open.
    EXPECT_EQ(boxes.boxes().back().message.rfind(ui_text("tags.center.fetch_error", {{"error", ""}}), 0), 0u)
        << boxes.boxes().back().message;
    EXPECT_EQ(shown_tags().size(), 5u);
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.fetching"));  // the last text stays

    // Status 429 means too many requests and gets its own fixed text in a warning box, while the
    // 500 before it gave an error box.
    fault.status = 429;
    fault.body = R"({"error": "Too Many Requests"})";
    store.backend.fake.add_fault(fault);
    fetch_and_wait();
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::warning);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.rate_limit"));
}

TEST_F(TagsCentreTest, ApplyAsksAboutPlansOfOtherPagesAndStartsTheProductRun) {
    int runs = 0;
    // The counter takes the place of the product run, so nothing is written and the plans stay
    // pending for the next click.
    app->hooks.apply_product_pending_changes = [&runs] { ++runs; };
    store.connect(*app);
    fetch_and_wait();
    select_tag(*app, "Mont");
    act(page().delete_btn);
    // Product 9's plan was not staged by this page, so the apply button has to ask first; the
    // count of 1 is this plan alone, without product 2's.
    ASSERT_TRUE(merge_into_pending(app->product_pending, object_from(R"({"id": "gid://shopify/Product/9",
        "payload": {"id": "gid://shopify/Product/9", "title": "Başka"}})")));
    boxes.answer(MessageBoxAnswer::no);
    page().apply_btn->click();
    EXPECT_EQ(box_messages(boxes).back(), ui_text("tags.center.pending_other", {{"count", "1"}}));
    EXPECT_EQ(runs, 0);
    boxes.answer(MessageBoxAnswer::yes);
    page().apply_btn->click();
    EXPECT_EQ(runs, 1);
    remove_pending_entry(app->product_pending, product_gid(9));
    const std::size_t shown = boxes.boxes().size();
    page().apply_btn->click();  // only this page's plans: no question
    EXPECT_EQ(boxes.boxes().size(), shown);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace tessellor
