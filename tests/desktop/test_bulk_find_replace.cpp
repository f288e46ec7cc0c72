// Bulk find and replace against the fake store: the read of each field, the
// live preview with its ticks, the payloads the five fields stage on top of
// what is staged, the open collection form, a field change, a store switch
// and a cancel during the read, and the guards before staging.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/collections/collection_editor.h"
#include "desktop/store/store_connection.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/tools_test_support.h"
#include "tests/support/json_text.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace tessellor {
namespace {

// The environment is registered at namespace scope so that it is in place before the test runner
// starts. Google Test takes ownership of the pointer, so nothing here deletes it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::collection_gid;
using testing::line;
using testing::object_from;
using testing::product_gid;

// The titles are picked to separate the matching rules: a search for "elbise" that ignores case
// hits products 1 and 3, while "ELBİSE" in product 2 needs its own spelling. Product 4 has no
// tags, so a tag search can give three rows at the most.
json::array sample_products() {
    return json::array{
        testing::fake_product(1, "Yaz Elbise", {"Yaz", "Sale"}),
        testing::fake_product(2, "Kış ELBİSE", {"Kış", "Sale"}),
        testing::fake_product(3, "Elbise", {"Sale"}),
        testing::fake_product(4, "Şapka", {}),
    };
}

// Both SEO titles end in "| Mağaza", so one replacement reaches both records, while "Yaz" occurs
// only in collection 11.
json::array sample_collections() {
    return json::array{
        testing::fake_collection(11, "Yaz Elbiseleri", "Yaz Elbiseleri | Mağaza"),
        testing::fake_collection(12, "Kış Ürünleri", "Kış | Mağaza"),
    };
}

// Drives the real page through its widgets and reads back the preview model and the pending maps.
// Tests that read from the store must call store.connect first, then choose, fetch_and_wait, type
// and apply in that order, since each step works on what the one before it left.
class BulkFindReplaceTest : public ::testing::Test {
protected:
    BulkFindReplaceTest() {
        store.set_catalog(sample_products(), sample_collections());
        // The two hooks only count, so an apply click ends with the change still staged, where
        // payload() can read it, and the counters tell whether a run was asked for.
        app->hooks.apply_product_pending_changes = [this] { ++product_runs; };
        app->hooks.apply_pending_collection_changes = [this] { ++collection_runs; };
    }

    BulkPage& page() { return *app->bulk_page; }

    // The key must be one of bulk_fields(): for an unknown one the index would run past the last
    // entry.
    void choose(const std::string& key) {
        int at = 0;
        for (const auto& field : bulk_fields()) {
            if (field.key == key) break;
            ++at;
        }
        page().field_combo->setCurrentIndex(at);
        // Qt emits activated only for a choice by the user, not for setCurrentIndex, so it is sent
        // by hand. This also covers choosing the current field again, where setCurrentIndex
        // changes nothing.
        emit page().field_combo->activated(at);
    }

    // Waits until the preview on its way is shown.
    void wait_preview() {
        // Both flags must be down, because an apply click may start a staging, a new preview or
        // both. A failed ASSERT in a helper leaves only that helper; the calling test goes on.
        ASSERT_TRUE(
            testing::pump_until([&] { return !page().preview_running && !page().staging_running; }, 10000));
    }

    // Waits in two stages, as the records arrive first and the preview built from them comes
    // after.
    void fetch_and_wait() {
        page().fetch_btn->click();
        ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
        wait_preview();
    }

    // The three inputs are set without waiting in between, so a preview of a half-entered state
    // may be overtaken on the way. Only the state after the last input is waited for.
    void type(const std::string& find, const std::string& replacement, bool case_sensitive = false) {
        page().case_check->setChecked(case_sensitive);
        page().replace_entry->setText(QString::fromStdString(replacement));
        page().find_entry->setText(QString::fromStdString(find));
        wait_preview();
    }

    // Clicks apply and waits for its staging, or for the preview it renews.
    void apply() {
        page().apply_btn->click();
        wait_preview();
    }

    // Each preview row as "mark|title|before|after".
    std::vector<std::string> preview() {
        // The first column is the tick mark, so a ticked row reads "☑|Yaz Elbise|Yaz Elbise|Yaz
        // Kaftan". Comparing whole rows also checks their order.
        std::vector<std::string> out;
        auto* model = page().preview_model;
        for (int r = 0; r < model->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < model->columnCount(); ++c) {
                row += (c ? "|" : "") + model->index(r, c).data().toString().toStdString();
            }
            out.push_back(row);
        }
        return out;
    }

    // Gives the whole payload as one line, so a field that should not have been staged fails the
    // comparison as well. "none" means that the record has no pending entry.
    std::string payload(const json::object& pending, const std::string& id) {
        const json::object* entry = find_pending_plan(pending, id);
        return entry ? line(entry->at("payload")) : std::string("none");
    }

    // Members are destroyed in reverse order: the app goes before the store it is connected to, so
    // the declaration order matters.
    testing::ToolsStore store;
    std::unique_ptr<ManagerApp> app = std::make_unique<ManagerApp>();
    testing::BoxRecorder boxes;
    int product_runs = 0;
    int collection_runs = 0;
};

TEST_F(BulkFindReplaceTest, ThePreviewFollowsTheEntriesOverTheRecordsRead) {
    store.connect(*app);
    // Stays attached for the whole test and aborts it if the model breaks Qt's rules for row and
    // data signals during a reset or a tick.
    QAbstractItemModelTester tester(page().preview_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(app->bulk_fr_count_var->get(), ui_text("bulk.not_loaded"));
    // Without a find text the page waits; once there is one, the missing read becomes the reason
    // for the empty preview, as the next check shows.
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.preview_waiting"));
    type("elbise", "Kaftan");
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.fetch_first"));
    fetch_and_wait();
    EXPECT_EQ(app->bulk_fr_count_var->get(), ui_text("bulk.fetch_ready", {{"count", "4"}}));
    // Case-insensitive in full case folding: İ is i with a dot, so ELBİSE does not match elbise.
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Yaz Elbise|Yaz Elbise|Yaz Kaftan", "☑|Elbise|Elbise|Kaftan"}));
    // The first figure counts rows and the second counts records read: 2 of the 4 products match.
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.preview_count", {{"count", "2"}, {"records", "4"}}));
    EXPECT_EQ(page().selected_var.get(), ui_text("bulk.selected_count", {{"selected", "2"}, {"total", "2"}}));
    EXPECT_TRUE(page().select_all_check->isChecked());
    EXPECT_TRUE(page().apply_btn->isEnabled());

    type("Elbise", "", false);  // a title never becomes empty
    // Product 3 would be left with "" and so has no row. Product 1 keeps the space before the
    // removed word, as the result is not trimmed.
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Yaz Elbise|Yaz Elbise|Yaz "}));
    // With case taken into account the dotted capital matches itself, so product 2 is now the only
    // hit.
    type("ELBİSE", "Elbise", true);
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Kış ELBİSE|Kış ELBİSE|Kış Elbise"}));
    type("Elbise", "Elbise", true);  // the same text: no row
    EXPECT_TRUE(preview().empty());
    // Keystrokes in quick succession: only the newest preview is shown, and apply waits for it.
    page().find_entry->setText("Yaz");
    // No events have run since the text was set, so the flag must go up within the text change
    // itself; otherwise apply could be clicked on an old preview.
    EXPECT_TRUE(page().preview_running);
    EXPECT_FALSE(page().apply_btn->isEnabled());
    page().find_entry->setText("Şapka");
    wait_preview();
    // The replacement "Elbise" and the case tick are left over from the last type() call, which is
    // why Şapka turns into Elbise.
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Şapka|Şapka|Elbise"}));
    type("", "x");
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.preview_type_find"));
    EXPECT_FALSE(page().apply_btn->isEnabled());

    // Case is ignored again, so "s" is found in "Yaz Elbise", "Kış ELBİSE" and "Elbise". The
    // letter ş is a different one, so "Şapka" gives no row.
    type("s", "z");
    ASSERT_EQ(page().preview_model->rowCount(), 3);
    page().preview_model->toggle_tick(page().preview_model->id_at(1));
    EXPECT_EQ(page().selected_var.get(), ui_text("bulk.selected_count", {{"selected", "2"}, {"total", "3"}}));
    EXPECT_FALSE(page().select_all_check->isChecked());
    // With 2 of 3 rows ticked the box is unchecked, so this click checks it and ticks all three.
    // The next click unchecks it and clears them, which leaves apply nothing to work on.
    page().select_all_check->click();  // ticks all again
    EXPECT_EQ(page().preview_model->ticked_ids().size(), 3u);
    page().select_all_check->click();
    EXPECT_FALSE(page().apply_btn->isEnabled());
    // The text has to differ in between, since setting a line edit to the text it already holds
    // emits no change.
    page().find_entry->setText("s ");  // a keystroke ticks every row again
    page().find_entry->setText("s");
    wait_preview();
    EXPECT_EQ(page().preview_model->ticked_ids().size(), 3u);

    // The reset drops the records too, not just the rows, so the count goes back to its text from
    // before the read.
    choose("product_title");  // the same field again: a reset
    EXPECT_EQ(app->bulk_fr_count_var->get(), ui_text("bulk.not_loaded"));
    EXPECT_EQ(page().preview_model->rowCount(), 0);
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.preview_waiting"));

    // All the previews above came from the records of a single read: typing and ticking send no
    // request of their own.
    const auto reads = store.requests_of(testing::READ_PATH, "TessellorBulkProductTitle");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(line(reads[0].json_body().at("variables")), R"({"first": 100})");
}

TEST_F(BulkFindReplaceTest, EachFieldStagesItsPayloadOnTopOfWhatIsStaged) {
    store.connect(*app);
    // The app's own list gets the same two records as the store, and the index has to be rebuilt
    // from it after the list is replaced.
    app->collections = {testing::record(testing::fake_collection(11, "Yaz Elbiseleri", "Yaz Elbiseleri | Mağaza")),
                        testing::record(testing::fake_collection(12, "Kış Ürünleri", "Kış | Mağaza"))};
    app->collection_by_id = index_records_by_id(app->collections);
    // Changes staged on other pages before.
    ASSERT_TRUE(merge_into_pending(app->product_pending, object_from(R"({"id": "gid://shopify/Product/2",
        "title": "Kış ELBİSE", "payload": {"id": "gid://shopify/Product/2", "vendor": "Yeni"},
        "diff": [{"label": "Marka", "old": "Marka", "new": "Yeni", "excel": "Marka"}]})")));
    // This entry brings a description change, which the later SEO staging must keep, and write
    // keys, which it must not carry over.
    app->collection_pending[collection_gid(12)] = object_from(R"({"action": "update",
        "id": "gid://shopify/Collection/12", "source": "screen", "title": "Kış Ürünleri",
        "payload": {"id": "gid://shopify/Collection/12", "descriptionHtml": "<p>Yeni</p>"},
        "diff": [["Açıklama", "Açıklama", "Yeni"]], "_write_keys": {"collection": "tl54-collection-x"}})");

    choose("product_title");
    fetch_and_wait();
    type("elbise", "Kaftan");
    // The rows are products 1 and 3, so index 1 is product 3. With its tick gone the question
    // names one record and product 3 gets no pending entry.
    page().preview_model->toggle_tick(page().preview_model->id_at(1));  // "Elbise" stays as it is
    apply();
    EXPECT_EQ(box_messages(boxes).back(), ui_text("bulk.apply_selected_confirm", {{"count", "1"}}));
    EXPECT_EQ(product_runs, 1);
    EXPECT_EQ(payload(app->product_pending, product_gid(1)), R"({"id": "gid://shopify/Product/1", "title": "Yaz Kaftan"})");
    EXPECT_EQ(payload(app->product_pending, product_gid(3)), "none");

    choose("product_tags");
    fetch_and_wait();
    // An empty replacement is allowed for tags. Products 1, 2 and 3 carry "Sale" and product 4 has
    // no tags, hence three rows.
    type("sale", "");
    ASSERT_EQ(preview().size(), 3u);
    // Tags are shown joined by " | ", so the emptied last tag leaves "Yaz | " with nothing behind
    // the separator.
    EXPECT_EQ(preview()[0], "☑|Yaz Kaftan|Yaz | Sale|Yaz | ");  // with its staged title
    apply();
    // Same count and order, the emptied tag kept in the payload.
    EXPECT_EQ(payload(app->product_pending, product_gid(1)),
              R"({"id": "gid://shopify/Product/1", "title": "Yaz Kaftan", "tags": ["Yaz", ""]})");
    EXPECT_EQ(payload(app->product_pending, product_gid(3)), R"({"id": "gid://shopify/Product/3", "tags": [""]})");

    choose("product_seo_title");
    fetch_and_wait();
    // The search takes case into account, so only product 2, with "ELBİSE" in its SEO title, is
    // changed.
    type("ELBİSE SEO", "Mont SEO", true);
    apply();
    // One entry now holds three stagings: the vendor from before the test's first read, the tags
    // of the last step and this SEO title. A staging that replaced the entry instead of merging
    // into it would lose the first two.
    const json::object& p2 = app->product_pending.at(product_gid(2)).as_object();
    EXPECT_EQ(line(p2.at("payload")),
              R"({"id": "gid://shopify/Product/2", "vendor": "Yeni", "tags": ["Kış", ""], "seo": {"title": "Kış Mont SEO"}})");
    // The new diff row is added at the end, so the last one belongs to the SEO title.
    EXPECT_EQ(json::get_string(p2.at("diff").as_array().back().as_object(), "excel"), "SEO Başlığı");

    choose("collection_title");
    fetch_and_wait();
    type("Yaz", "Sonbahar");
    apply();
    EXPECT_EQ(collection_runs, 1);
    // Collection entries keep their diff as plain [label, old, new] rows, unlike the product
    // entries, whose rows are objects. The draft must carry the new title as well as the payload.
    const json::object& c11 = app->collection_pending.at(collection_gid(11)).as_object();
    EXPECT_EQ(line(c11.at("payload")), R"({"id": "gid://shopify/Collection/11", "title": "Sonbahar Elbiseleri"})");
    EXPECT_EQ(line(c11.at("diff")), R"([["Koleksiyon adı", "Yaz Elbiseleri", "Sonbahar Elbiseleri"]])");
    EXPECT_EQ(json::get_string(c11, "source"), "bulk-find-replace");
    EXPECT_EQ(json::get_string(c11.at("draft").as_object(), "title"), "Sonbahar Elbiseleri");

    choose("collection_seo_title");
    fetch_and_wait();
    // Both SEO titles contain the text, so this one run changes an entry staged elsewhere and one
    // staged by the run before.
    type("| Mağaza", "| Dükkan");
    ASSERT_EQ(preview().size(), 2u);
    apply();
    const json::object& c12 = app->collection_pending.at(collection_gid(12)).as_object();
    EXPECT_EQ(line(c12.at("payload")),
              R"({"id": "gid://shopify/Collection/12", "descriptionHtml": "<p>Yeni</p>", "seo": {"title": "Kış | Dükkan"}})");
    // The rows name every field the write sends.
    EXPECT_EQ(line(c12.at("diff")),
              R"([["Açıklama", "Açıklama", "Yeni"], ["SEO", "Kış | Mağaza | Meta", "Kış | Dükkan | Meta"]])");
    // The write keys the entry started with are gone once its payload has changed.
    EXPECT_FALSE(c12.contains("_write_keys"));
    // The two collection runs add up: the title from the first, the SEO title from this one. The
    // SEO title still says "Yaz Elbiseleri", because the title run did not touch it.
    EXPECT_EQ(payload(app->collection_pending, collection_gid(11)),
              R"({"id": "gid://shopify/Collection/11", "title": "Sonbahar Elbiseleri", "seo": {"title": "Yaz Elbiseleri | Dükkan"}})");

    // "No" to the question stages nothing.
    boxes.answer(MessageBoxAnswer::no);
    type("Dükkan", "X");
    // The whole map is compared as text, so a change to either collection would show.
    const std::string before = line(app->collection_pending);
    apply();
    EXPECT_EQ(line(app->collection_pending), before);
    // Still the two runs from before, one for the titles and one for the SEO titles.
    EXPECT_EQ(collection_runs, 2);
}

// The form holds typed text that the pending map does not know yet. If the bulk run staged past
// it, a later staging of the form would write the typed title over the replaced one, so the order
// in which both are staged is what counts here.
TEST_F(BulkFindReplaceTest, TheOpenCollectionFormNeverUndoesABulkStaging) {
    store.connect(*app);
    testing::install_collections(*app, {testing::fake_collection(11, "Yaz Elbiseleri", "Yaz SEO"),
                                        testing::fake_collection(12, "Kış Ürünleri", "Kış SEO")});
    // Selecting the row opens collection 11 in the form; collection 12 stays closed.
    testing::select_row(*app, collection_gid(11));
    auto& editor = testing::editor_of(*app);
    // Edits typed in the form and not staged yet, one of them in the field the bulk run replaces.
    editor.title_entry->setText("Yaz Elbiseleri 2");
    editor.desc_text->setPlainText("Elle yazılmış açıklama");

    choose("collection_title");
    fetch_and_wait();
    type("Elbiseleri", "Giysileri");
    // The preview reads records and staged changes, not open entries, so the typed " 2" is missing
    // from it.
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Yaz Elbiseleri|Yaz Elbiseleri|Yaz Giysileri"}));
    apply();
    // The form's edits were staged first; the preview shows what the row now changes.
    EXPECT_EQ(box_messages(boxes).back(), ui_text("bulk.preview_changed"));
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Yaz Elbiseleri 2|Yaz Elbiseleri 2|Yaz Giysileri 2"}));
    // The first click stages the form, finds that the title before the replacement is no longer
    // the one shown, and stops for the user to look again.
    EXPECT_EQ(collection_runs, 0);
    // Now the preview matches what is staged, so the same click goes through.
    apply();
    EXPECT_EQ(collection_runs, 1);
    // The replacement works on the typed title: "Yaz Elbiseleri 2" becomes "Yaz Giysileri 2". The
    // typed description comes along as a paragraph in HTML.
    const std::string staged = R"({"id": "gid://shopify/Collection/11", "title": "Yaz Giysileri 2", "descriptionHtml": "<p>Elle yazılmış açıklama</p>"})";
    EXPECT_EQ(payload(app->collection_pending, collection_gid(11)), staged);
    const json::object& entry = app->collection_pending.at(collection_gid(11)).as_object();
    // The old value is still the store's "Yaz Elbiseleri"; the typed title in between leaves no
    // row of its own.
    EXPECT_EQ(line(entry.at("diff")), R"([["Koleksiyon adı", "Yaz Elbiseleri", "Yaz Giysileri 2"], ["Açıklama", "Açıklama", "Elle yazılmış açıklama"]])");
    // The form shows the staged change, so the apply run's first step (staging the open form) keeps it.
    EXPECT_EQ(editor.title_entry->text().toStdString(), "Yaz Giysileri 2");
    EXPECT_EQ(editor.desc_text->toPlainText().toStdString(), "Elle yazılmış açıklama");
    // Staging the form once more must leave the payload as it is, which works only if the form was
    // refreshed after the bulk staging.
    ASSERT_TRUE(_stage_current_collection_changes(*app, true));
    EXPECT_EQ(payload(app->collection_pending, collection_gid(11)), staged);
}

TEST_F(BulkFindReplaceTest, WritesSinceTheReadAndMovedStagingStopTheApply) {
    store.connect(*app);
    choose("product_title");
    fetch_and_wait();
    // Products 1 and 3 match; "ELBİSE" in product 2 does not, as case counts.
    type("Elbise", "Kaftan", true);
    ASSERT_EQ(preview().size(), 2u);
    // Another page stages a new title for product 3 after the preview was made.
    ASSERT_TRUE(merge_into_pending(app->product_pending, object_from(R"({"id": "gid://shopify/Product/3",
        "payload": {"id": "gid://shopify/Product/3", "title": "Uzun Elbise"},
        "diff": [{"label": "Ürün adı", "old": "Elbise", "new": "Uzun Elbise", "excel": "Ürün Adı"}]})")));
    apply();
    EXPECT_EQ(box_messages(boxes).back(), ui_text("bulk.preview_changed"));
    // The preview still held "Elbise" as the old title of product 3, so the click stages nothing,
    // not even the unchanged row of product 1, and only renews the preview.
    EXPECT_EQ(product_runs, 0);
    EXPECT_EQ(preview()[1], "☑|Uzun Elbise|Uzun Elbise|Uzun Kaftan");  // built on the staged title
    apply();
    // The bulk title replaces the staged one: "Uzun Elbise" gives "Uzun Kaftan".
    EXPECT_EQ(payload(app->product_pending, product_gid(3)), R"({"id": "gid://shopify/Product/3", "title": "Uzun Kaftan"})");
    EXPECT_EQ(product_runs, 1);

    // A run writes products: the records read before are outdated.
    app->client.get()->mutation(
        R"gql(mutation ManagerProductUpdate($product: ProductUpdateInput!) { productUpdate(product: $product) { product { id } userErrors { field message } } })gql",
        json::object{{"product", json::object{{"id", product_gid(1)}, {"title", "Yaz Kaftan"}}}});
    // Leaves the state that follows a finished run: nothing staged, the controls refreshed, and
    // the store ahead of the records that were read.
    app->product_pending = {};
    _update_pending_controls(*app, "product");
    wait_preview();
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.records_outdated"));
    EXPECT_EQ(page().preview_model->rowCount(), 0);
    // A new search text does not bring rows back; only another read does.
    type("Kaftan", "Elbise", true);
    EXPECT_EQ(page().preview_model->rowCount(), 0);
    EXPECT_FALSE(page().apply_btn->isEnabled());
    fetch_and_wait();
    // The new read sees the title written above, so product 1 matches "Kaftan". Product 3 does
    // not, because its staged title was cleared and the store still has "Elbise".
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Yaz Kaftan|Yaz Kaftan|Yaz Elbise"}));
}

TEST_F(BulkFindReplaceTest, ALateReadOfAnotherFieldIsDropped) {
    store.connect(*app);
    // The two flags form a gate: entered tells that the read has reached the server, release lets
    // it finish. Both are atomic because the hook and the test run on different threads.
    std::atomic<bool> entered{false}, release{false};
    store.backend.fake.set_request_hook([&](const testing::LoggedRequest& r) {
        // The exchange holds back only the first read. Later ones find the flag set and pass, so
        // the second fetch below is not delayed.
        if (r.path != testing::READ_PATH || entered.exchange(true)) return;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    choose("product_title");
    page().fetch_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return entered.load(); }, 10000));
    // The field changes while the read of the product titles is still held, so its answer arrives
    // for a field that is no longer chosen.
    choose("collection_title");
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    // The late answer ends the read but must not fill the page; otherwise product records would be
    // searched as collection titles.
    EXPECT_EQ(page().loaded, nullptr);
    type("Yaz", "Kış");
    EXPECT_EQ(page().preview_var.get(), ui_text("bulk.fetch_first"));
    EXPECT_TRUE(page().fetch_btn->isEnabled());
    fetch_and_wait();
    // Only "Yaz Elbiseleri" contains "Yaz", so the row comes from the collections read just now.
    EXPECT_EQ(preview().size(), 1u);
}

TEST_F(BulkFindReplaceTest, AStoreSwitchOrACancelDuringTheReadLeavesNothingOfIt) {
    auto& beta = store.backend.fake.add_shop("shop-2", "beta.myshopify.com");
    store.backend.fake.grant(testing::FAKE_EMAIL, "shop-2");
    {
        // The catalogue is shared with the fake server, so it is changed under its lock. The inner
        // block frees the lock before the first request needs it.
        auto guard = store.backend.fake.lock();
        beta.catalog.products = json::array{testing::fake_product(7, "Beta Elbise", {})};
    }
    std::atomic<int> held{0};
    std::atomic<bool> release{false};
    store.backend.fake.set_request_hook([&](const testing::LoggedRequest& r) {
        // Connecting uses the same path, so the body is checked too; without that the hook would
        // hold the connection itself. Here every bulk read waits while release is false.
        if (r.path != testing::READ_PATH || r.body.find("TessellorBulk") == std::string::npos) return;
        ++held;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    store.connect(*app);
    page().fetch_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return held.load() == 1; }, 10000));
    auto beta_client = std::make_shared<SecureBackendShopifyClient>(
        "beta.myshopify.com", store.backend.client(std::chrono::milliseconds(5000)), store.backend.sign_in());
    // The switch happens while the first store's read is held, so its answer comes back to a page
    // that now belongs to the second store.
    ASSERT_TRUE(_activate_secure_connection_for_app(
        *app, "beta.myshopify.com", {"shop-2", "gid://shopify/Shop/2"}, nullptr, beta_client,
        json::object{{"myshopifyDomain", "beta.myshopify.com"}, {"id", "gid://shopify/Shop/2"}, {"name", "Beta"}},
        true, false));
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    // One more round of events lets anything still queued by the old read run before the page is
    // checked.
    testing::pump();
    EXPECT_EQ(page().loaded, nullptr);
    EXPECT_EQ(app->bulk_fr_count_var->get(), ui_text("bulk.not_loaded"));

    // The gate is still open from above, so this read goes straight through.
    fetch_and_wait();
    type("Elbise", "Kaftan");
    EXPECT_EQ(preview(), (std::vector<std::string>{"☑|Beta Elbise|Beta Elbise|Beta Kaftan"}));
    // Kept to compare later: a cancelled read must leave these very records in place, not an equal
    // copy or none.
    const auto loaded = page().loaded;

    release = false;
    // Set back to zero so that the wait for 1 below means the new read and not the earlier ones.
    held = 0;
    page().fetch_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return held.load() == 1; }, 10000));
    // The request is already at the server, so cancelling only marks the read; it ends after the
    // gate opens, and its answer is then discarded.
    page().cancel_fetch_btn->click();
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    EXPECT_EQ(page().loaded, loaded);
    EXPECT_EQ(app->bulk_fr_count_var->get(), ui_text("bulk.fetch_cancelled"));
    // The rows of the earlier read stay usable after the cancel.
    EXPECT_EQ(preview().size(), 1u);
}

TEST_F(BulkFindReplaceTest, ReadFailuresSayWhy) {
    // Without a connection the click ends in a message box at once, so there is nothing to wait
    // for.
    page().fetch_btn->click();
    EXPECT_EQ(box_messages(boxes).back(), ui_text("connection.sign_in_first"));
    store.connect(*app);
    testing::FaultRule fault;
    fault.path = testing::READ_PATH;
    // The fault is tied to this one operation, so it hits the bulk read of the field that is
    // selected from the start and leaves other reads alone.
    fault.operation = "TessellorBulkProductTitle";
    fault.status = 429;
    fault.body = R"({"error": "Too Many Requests"})";
    store.backend.fake.add_fault(fault);
    fetch_and_wait();
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::warning);
    // Status 429 has a text of its own. The read must also end properly, with no records kept and
    // the button free for another try.
    EXPECT_EQ(boxes.boxes().back().message, ui_text("bulk.rate_limit"));
    EXPECT_EQ(page().loaded, nullptr);
    EXPECT_TRUE(page().fetch_btn->isEnabled());
}

// A record read without an id stages nothing: its row shows, but a click on
// its tick does nothing, so the count and the apply button never offer it.
TEST_F(BulkFindReplaceTest, ARowWithoutARecordIdCannotBeTicked) {
    // Before and title are the same text, and after adds " yeni", so both rows show a real change
    // and differ only in whether they have an id.
    const auto match = [](std::string id, std::string title) {
        return BulkPreviewMatch{std::move(id), title, title, title + " yeni", nullptr, {}, "collection", "Koleksiyon Adı",
                                "Koleksiyon Adı"};
    };
    auto& model = *page().preview_model;
    // The rows go straight into the model, so no connection or read is needed.
    model.set_rows(prepare_bulk_preview_rows({match(collection_gid(11), "Yaz"), match("", "Kış")}));
    ASSERT_EQ(model.rowCount(), 2);
    // Ticks are addressed by the value id_at gives for a row, not by the row number or the record
    // id, which is empty here.
    const std::string without_id = model.id_at(1);
    struct Case {
        const char* what;
        std::function<void()> act;
        bool id_less_ticked;
        const char* selected;
        bool apply_enabled;
    };
    // The cases share one model and build on each other. The first leaves nothing ticked, the
    // second adds the row with an id, and the third has to clear that tick before it tries select
    // all.
    const std::vector<Case> cases = {
        {"a click on the tick of the row without an id", [&] { model.toggle_tick(without_id); }, false, "0", false},
        {"the same click with the other row ticked", [&] { model.toggle_tick(model.id_at(0)); model.toggle_tick(without_id); },
         false, "1", true},
        {"select all", [&] { model.clear_ticks(); page().select_all_check->click(); }, false, "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(model.is_ticked(without_id), c.id_less_ticked);
        EXPECT_EQ(model.index(1, 0).data().toString().toStdString(), "☐");
        // The total still counts the row without an id, so select all ends at 1 of 2.
        EXPECT_EQ(page().selected_var.get(), ui_text("bulk.selected_count", {{"selected", c.selected}, {"total", "2"}}));
        EXPECT_EQ(page().apply_btn->isEnabled(), c.apply_enabled);
    }
}

}  // namespace
}  // namespace tessellor
