// The collection apply run against the fake service: the writes it sends
// (asserted from the request log), the entries it keeps with their keys, the
// backup, the audit line and the read-back; an ambiguous reply, a cancel, a
// declined confirmation and a reply without its root field.
#include "catalog_core/catalog/tenant_identity.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/quick_add_dialog.h"
#include "desktop/shell/audit.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace tessellor {
namespace {

using namespace testing;

// Drives the collection apply command through a ManagerApp whose client talks to the fake backend.
// Tests put entries into app.collection_pending through the form, the quick-add dialog or
// directly, then run_apply clicks the button and runs the event loop until the result box is
// there. What was sent is then compared with what is still pending, so the request log has to be
// empty before a run. An edit left in the open form is staged by the run itself, so several tests
// select an unedited row first to keep the plan to known entries.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

constexpr const char* WRITE_PATH = "/functions/v1/shopify-graphql-write";
constexpr const char* READ_PATH = "/functions/v1/shopify-graphql-read";

// One logged write, reduced to the operation name, the idempotency key and variables.input.id.
struct SentWrite {
    std::string operation;
    std::string key;
    std::string id;
};

class CollectionApplyTest : public ::testing::Test {
protected:
    // The catalog is filled and the client set before load_collections, which reads through both.
    // Checks here use EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    CollectionApplyTest() {
        {
            // The inner block ends the guard's life before the app starts sending requests to the
            // same fake.
            auto guard = backend.fake.lock();
            fill_generated_catalog(backend.fake.catalog(FAKE_SHOP), {.products = 2, .variants = 1, .images = 1, .collections = 4});
        }
        // Identity, client and shop details are set directly instead of going through a connection
        // flow; the load below already depends on them.
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
        app.show();
        app._select_nav(3);
        load_collections(app);  // also teaches the client its write scope
        // Waits for the end of the operation as well as for the four rows, so no test starts while
        // the load is still running.
        EXPECT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app) && app.collections.size() == 4; }, 20000));
        // Drops the requests of the initial load. Tests compare whole request lists and counts,
        // and these reads would be counted too.
        backend.fake.clear_log();
    }

    // Looks up by the current position in app.collections. A full synchronisation can rebuild that
    // list, so a test that goes on after one keeps the ids it needs beforehand.
    std::string id(int i) { return json::get_string(*app.collections[static_cast<std::size_t>(i)], "id"); }

    // Stages a title change of the stored collection i through the form.
    void stage_title(int i, const std::string& title) {
        // Selecting a row also stages the form being left, so calling this for several collections
        // in turn keeps the earlier edits.
        select_row(app, id(i));
        editor_of(app).title_entry->setText(QString::fromStdString(title));
        ASSERT_TRUE(_stage_current_collection_changes(app, false));
    }

    // An update entry for a collection Shopify does not have.
    void stage_missing_collection() {
        // Written straight into the pending map, because no list row exists through which the form
        // could stage it. The fake refuses the update, which gives a run one certain failure.
        const std::string missing = "gid://shopify/Collection/424242";
        app.collection_pending[missing] = json::object{{"action", "update"}, {"id", missing}, {"source", "excel"},
                                                       {"title", "Silinmiş"},
                                                       {"payload", json::object{{"id", missing}, {"title", "Silinmiş"}}},
                                                       {"diff", json::array{json::array{"Koleksiyon adı", "", "Silinmiş"}}}};
    }

    // Returns the key under which the new entry is pending. That key is not known beforehand, so
    // the entry is found by its title, which must be unique among the pending ones; without a
    // match the result is empty.
    std::string stage_quick_create(const std::string& title) {
        QuickAddDialog* dialog = open_quick_add_dialog(app);
        dialog->name_entry->setText(QString::fromStdString(title));
        EXPECT_TRUE(dialog->create());
        for (const auto& m : app.collection_pending) {
            if (json::get_string(m.value().as_object(), "title") == title) return std::string(m.key());
        }
        return {};
    }

    // Reads the log afresh on each call, in logged order. A test that clears the log must keep an
    // earlier result if it still needs it.
    std::vector<SentWrite> writes() const {
        std::vector<SentWrite> out;
        for (const auto& request : backend.fake.requests_to(WRITE_PATH)) {
            const json::object body = request.json_body();
            out.push_back({json::get_string(body, "operation"), json::get_string(body, "idempotency_key"),
                           json::get_string(json::get_object(json::get_object(body, "variables"), "input"), "id")});
        }
        return out;
    }

    // Gives an empty string both for a missing entry and for one without a key yet, so it can be
    // polled until a key appears.
    std::string key_of(const std::string& pending_key) const {
        const auto* entry = json::find(app.collection_pending, pending_key);
        return entry ? json::get_string(json::get_object(entry->as_object(), "_write_keys"), "collection") : "";
    }

    // Runs the apply command to its result box.
    void run_apply() {
        // The count is relative, so boxes from earlier steps do not matter. Two new ones are
        // expected, the confirmation and the result. A declined confirmation yields no result box
        // and would run into the timeout, so such a test clicks the button itself.
        const std::size_t before = boxes.boxes().size();
        QTest::mouseClick(app.apply_collection_pending_btn, Qt::LeftButton);
        ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() >= before + 2 && !_busy_operation_running_for_app(app); },
                               20000));
    }

    // A missing folder counts as no backup; directory_iterator would throw on it. The order of the
    // files is unspecified, which does not matter while tests expect one at most.
    std::vector<std::filesystem::path> backups() {
        std::vector<std::filesystem::path> out;
        const auto folder = _shop_backup_dir_for_app(app);
        if (!std::filesystem::exists(folder)) return out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
        return out;
    }

    // Members are destroyed in reverse order, so the app goes first, while the box recorder, the
    // backend and the data folder it uses still exist. Keep app last.
    TempDataDir data;
    FakeBackendFixture backend;
    BoxRecorder boxes;
    ManagerApp app;
};

TEST_F(CollectionApplyTest, ACreateTwoUpdatesAndAFailureWriteExactlyThoseAndKeepTheFailure) {
    // Kept now because the run ends in a full synchronisation, after which id(0) and id(2) may
    // name other collections.
    const std::string first = id(0);
    const std::string third = id(2);
    const std::string create = stage_quick_create("Yeni Raf");
    stage_title(0, "Birinci Yeni");
    stage_title(1, "İkinci Yeni");
    // Opens the third collection without editing it yet. Its entry comes into being only when the
    // run stages the form, which is after the missing collection was added, so it is sent last.
    select_row(app, id(2));
    stage_missing_collection();
    editor_of(app).seo_title_entry->setText("Açık formdaki değişiklik de gider");  // staged by the run itself
    // Index of the first box the run will show, which is the confirmation; the result is the last
    // one.
    const std::size_t boxes_before = boxes.boxes().size();
    run_apply();

    const auto sent = writes();
    // Writes follow the order of staging: the create, positions 0 and 1, the missing collection,
    // then the open form at position 2. That makes 1 + 2 + 1 + 1 = 5.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].operation, "collection_create");
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(sent[i].operation, "collection_update") << i;
    EXPECT_EQ(sent[1].id, id(0));
    EXPECT_EQ(sent[2].id, id(1));
    EXPECT_EQ(sent[3].id, "gid://shopify/Collection/424242");
    EXPECT_EQ(sent[4].id, id(2));
    std::set<std::string> keys;
    for (const auto& w : sent) {
        // rfind with position 0 can match only at the start, so this is a prefix test. The set
        // then shows that no two writes share a key.
        EXPECT_EQ(w.key.rfind("tl54-collection-", 0), 0u) << w.key;
        keys.insert(w.key);
    }
    EXPECT_EQ(keys.size(), 5u);

    // Only the failing entry stays, with the key it was sent with.
    ASSERT_EQ(app.collection_pending.size(), 1u);
    EXPECT_EQ(key_of("gid://shopify/Collection/424242"), sent[3].key);
    EXPECT_FALSE(json::find(app.collection_pending, create));
    const RecordedBox confirm = boxes.boxes()[boxes_before];
    EXPECT_EQ(confirm.title, ui_text("Son önizleme • Shopify'a uygula"));
    EXPECT_NE(confirm.message.find(ui_text("YENİ") + " • Yeni Raf"), std::string::npos);
    const RecordedBox result = boxes.boxes().back();
    EXPECT_EQ(result.kind, MessageBoxKind::warning);  // a run with errors is no success
    EXPECT_NE(result.message.find("Silinmiş: Collection does not exist"), std::string::npos);

    const auto files = backups();
    ASSERT_EQ(files.size(), 1u);
    const json::object backup = json::read_object_file(files[0]);
    // The backup holds the full plan of five, including the entry that failed, together with the
    // keys used for sending.
    ASSERT_EQ(json::get_array(backup, "plan").size(), 5u);
    EXPECT_EQ(json::get_string(json::get_object(json::get_array(backup, "plan")[0].as_object(), "_write_keys"),
                               "collection"),
              sent[0].key);
    EXPECT_NE(result.message.find(files[0].string()), std::string::npos) << files[0];

    const auto audit = _read_audit(app, 5);
    ASSERT_FALSE(audit.empty());
    EXPECT_EQ(audit.front().kind, "Koleksiyon");
    EXPECT_EQ(audit.front().title, "Toplu koleksiyon değişiklikleri");
    // Counts successes only: five writes less the one refused leaves 4, the create and three
    // updates.
    EXPECT_EQ(audit.front().count, 4);
    EXPECT_EQ(audit.front().detail, ui_text("Başarılı: {ok} • Hata: {errors}", {{"ok", "4"}, {"errors", "1"}}));

    // A create was written: the full synchronisation follows and lists it.
    ASSERT_TRUE(pump_until([&] { return app.collections.size() == 5 && !_busy_operation_running_for_app(app); }, 20000));
    EXPECT_EQ(cell(app, first, CollectionListModel::TITLE), "Birinci Yeni");
    EXPECT_EQ(app.current_collection_id.value_or(""), third);  // one entry is left: the form stays open

    // The next run sends the failing entry again with the same key.
    backend.fake.clear_log();
    // The log was cleared first, so the single write found below belongs to this second run and
    // not to the first five.
    run_apply();
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].key, sent[3].key);
}

TEST_F(CollectionApplyTest, UpdatesAloneAreReadBackOneByOne) {
    stage_title(0, "Bir");
    stage_title(1, "İki");
    // Leaves the second edited form for an unedited one, so exactly two entries are pending.
    select_row(app, id(3));
    run_apply();
    EXPECT_TRUE(app.collection_pending.empty());
    EXPECT_FALSE(app.current_collection_id);  // nothing left: the form closes
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::info);
    const std::string ready = ui_text("Hazır • {count} koleksiyon yerel önbellekte güncellendi", {{"count", "2"}});
    // The read-back is still going on when the result box appears, so the test waits for its final
    // status text before looking at rows and reads.
    ASSERT_TRUE(pump_until([&] { return app.activity_status_var.get() == ready; }, 10000));
    EXPECT_EQ(cell(app, id(1), CollectionListModel::TITLE), "İki");
    std::vector<std::string> reads;
    for (const auto& r : backend.fake.requests_to(READ_PATH)) {
        reads.push_back(graphql_operation_name(json::get_string(r.json_body(), "query")));
    }
    // Compares the complete list of reads: one detail query for each of the two updates and no
    // collection list query, so updates alone do not start a full synchronisation.
    EXPECT_EQ(reads, (std::vector<std::string>{"ManagerCollectionDetail", "ManagerCollectionDetail"}));
    EXPECT_EQ(json::get_string(*app.collection_by_id.at(id(0)), "title"), "Bir");
}

TEST_F(CollectionApplyTest, AnAmbiguousReplyKeepsTheEntryAndItsKey) {
    // A 409 with this message leaves open whether the write took effect. The entry therefore has
    // to stay, and with the same key, so that a repeat can be recognised as the same write.
    FaultRule fault;
    fault.path = WRITE_PATH;
    fault.operation = "collection_update";
    fault.status = 409;
    fault.body = R"({"error": "conflict", "message": "write_state_ambiguous"})";
    backend.fake.add_fault(fault);
    stage_title(0, "Belirsiz");
    const std::string create = stage_quick_create("Belirsiz Yeni");
    // A fault rule names one operation, so the create gets a copy that differs only in that name.
    FaultRule create_fault = fault;
    create_fault.operation = "collection_create";
    backend.fake.add_fault(create_fault);
    run_apply();
    ASSERT_EQ(writes().size(), 2u);
    EXPECT_EQ(app.collection_pending.size(), 2u);
    EXPECT_EQ(key_of(id(0)), writes()[0].key);
    EXPECT_EQ(key_of(create), writes()[1].key);
    // The create is also marked as sent, since the collection may already exist in the shop.
    EXPECT_TRUE(json::get_bool(app.collection_pending.at(create).as_object(), "create_sent"));
    EXPECT_NE(boxes.boxes().back().message.find(ui_text("connection.write_ambiguous")), std::string::npos);
}

TEST_F(CollectionApplyTest, ACancelledRunStopsAfterTheItemInFlight) {
    stage_title(0, "Bir");
    stage_title(1, "İki");
    stage_title(2, "Üç");
    select_row(app, id(3));
    // Requests the cancel while the first write is being served. That write still completes and
    // counts as done; the check comes before the next item, so three entries end as one written
    // and two pending.
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        if (request.path != WRITE_PATH) return;
        if (auto control = app._busy_operation_control) control->cancel_event = true;
    });
    run_apply();
    // Removes the hook so that no later write sets the cancel flag again.
    backend.fake.set_request_hook({});
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_EQ(app.collection_pending.size(), 2u);
    EXPECT_EQ(boxes.boxes().back().title, ui_text("İşlem iptal edildi"));
    EXPECT_EQ(boxes.boxes().back().message,
              ui_text("runtime.apply_cancelled_collections", {{"ok", "1"}, {"pending", "2"}}));
    // No collection audit line is written for a cancelled run, even though one item succeeded. The
    // empty test comes first because front() on an empty vector is undefined.
    EXPECT_TRUE(_read_audit(app, 5).empty() || _read_audit(app, 5).front().kind != "Koleksiyon");
    {
        // The rows are read under their lock, and the block releases it before events are pumped
        // below. Counting from the end, the third last row is the first item, finished, and the
        // last row is the third item, still waiting.
        std::lock_guard guard(app.activity_lock);
        const auto& ids = app.activity_rows.ids();
        EXPECT_EQ(app.activity_rows.find(ids[ids.size() - 1])->status, ui_text("BEKLİYOR"));
        EXPECT_EQ(app.activity_rows.find(ids[ids.size() - 3])->status, ui_text("TAMAMLANDI"));
    }
    backend.fake.clear_log();
    // That something does not happen can only be checked by giving it time: a read-back would show
    // up in the log during this wait.
    QTest::qWait(300);
    pump();
    EXPECT_EQ(backend.fake.count(READ_PATH), 0);  // no read-back after a cancel
}

TEST_F(CollectionApplyTest, ADeclinedConfirmationKeepsTheKeysForTheNextRun) {
    stage_title(0, "Bir");
    select_row(app, id(1));
    boxes.answer(MessageBoxAnswer::no);
    QTest::mouseClick(app.apply_collection_pending_btn, Qt::LeftButton);
    // No result box follows a refusal, so the key itself is the signal to wait for. It is assigned
    // even though the user declines.
    ASSERT_TRUE(pump_until([&] { return !key_of(id(0)).empty(); }, 5000));
    pump();
    const std::string key = key_of(id(0));
    EXPECT_TRUE(writes().empty());
    // The backup is made only once the run is confirmed.
    EXPECT_TRUE(backups().empty());
    EXPECT_TRUE(app.apply_collection_pending_btn->isEnabled());
    boxes.answer(MessageBoxAnswer::yes);
    run_apply();
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].key, key);
}

TEST_F(CollectionApplyTest, AReplyWithoutItsRootFieldIsAFailureNotAWrite) {
    // The reply arrives without an error but lacks collectionUpdate, so nothing in it confirms the
    // write. Taking it as a success would drop the pending entry.
    backend.fake.register_write("collection_update", [](WriteContext&) -> json::value { return json::object{}; });
    stage_title(0, "Bir");
    select_row(app, id(1));
    run_apply();
    EXPECT_EQ(app.collection_pending.size(), 1u);
    EXPECT_NE(boxes.boxes().back().message.find(
                  ui_text("Shopify yanıtında {field} alanı yok; kayıt yazılmadı.", {{"field", "collectionUpdate"}})),
              std::string::npos);
}

TEST_F(CollectionApplyTest, NothingPendingAndAMissingScopeStopBeforeAnyWrite) {
    QTest::mouseClick(app.apply_collection_pending_btn, Qt::LeftButton);  // disabled: nothing happens
    // A direct call is the way past the disabled button to the command's own check for an empty
    // plan.
    apply_pending_collection_changes(app);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Shopify'a gönderilecek bekleyen değişiklik yok."));

    {
        auto guard = backend.fake.lock();
        backend.fake.find_shop(FAKE_SHOP_ID)->scopes = {"read_products"};
    }
    load_collections(app);  // the client learns the narrower scopes
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
    stage_title(0, "Bir");
    select_row(app, id(1));
    // Counted after the second load, so the wait ends at the scope refusal and not at the earlier
    // box about an empty plan. The entry stays pending.
    const std::size_t before = boxes.boxes().size();
    apply_pending_collection_changes(app);
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() > before; }, 5000));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("write_products gerekli"));
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(app.collection_pending.size(), 1u);
}

}  // namespace
}  // namespace tessellor
