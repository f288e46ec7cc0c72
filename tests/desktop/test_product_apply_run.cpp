// The product and image apply runs against the fake service: what each run
// sends (operations, inputs, keys from the request log), the backup, the
// audit line, what stays pending with its key after a failure, an ambiguous
// reply and a cancel, the closing boxes and the re-read of the products.
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/changed_records.h"
#include "catalog_core/pending/merge_keys.h"
#include "desktop/changes/pending_model.h"
#include "desktop/media/media_apply_run.h"
#include "desktop/products/product_apply_run.h"
#include "desktop/store/store_connection.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/product_center_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::FaultRule;
using testing::LoggedRequest;
using testing::WRITE_PATH;

std::string gid(int index) { return testing::product_gid(8800000000LL + index); }
// Each product has a block of ten ids, so v must stay below 10 or it would run into the next
// product: variant(1, 0) ends in 46000000010 and variant(2, 0) in 46000000020. The image ids below
// follow the same scheme.
std::string variant(int index, int v) { return "gid://shopify/ProductVariant/" + std::to_string(46000000000LL + index * 10 + v); }
std::string image(int index, int m) { return "gid://shopify/MediaImage/" + std::to_string(31000000000LL + index * 10 + m); }

// Builds a plan that changes the title alone. The display name takes the last two characters of
// the id, so product 404 becomes "Ürün 04", the name the closing box is searched for later. The id
// must have at least two characters.
PendingPlan title_plan(const std::string& id, const std::string& title) {
    return json::object{{"id", id},
                        {"title", "Ürün " + id.substr(id.size() - 2)},
                        {"payload", json::object{{"id", id}, {"title", title}}},
                        {"diff", json::array{make_diff_entry("Ürün adı", "eski", title, merge_key::PRODUCT_TITLE)}}};
}

// Adds the same price to variants 0 and 1 of a product. Each update has its own payload and diff,
// and the merge key contains the variant id, which keeps the two entries apart although both are
// labelled "Fiyat".
PendingPlan with_prices(PendingPlan plan, int index, const char* price) {
    json::array updates;
    for (int v = 0; v < 2; ++v) {
        const std::string vid = variant(index, v);
        updates.push_back(json::object{{"id", vid},
                                       {"payload", json::object{{"id", vid}, {"price", price}}},
                                       {"diff", json::array{make_diff_entry("Fiyat", "149.90", price,
                                                                            merge_key::variant_field(vid, "price"))}}});
    }
    plan["variant_updates"] = std::move(updates);
    return plan;
}

PendingPlan alt_plan(const std::string& id, const std::string& alt) {
    return json::object{{"id", id},
                        {"title", "Görsel"},
                        {"payload", json::object{{"id", id}, {"alt", alt}}},
                        {"diff", json::array{make_diff_entry("ALT Metni", "eski", alt, merge_key::IMAGE_ALT)}}};
}

// One request to the write path, reduced to the parts the tests compare.
struct Write {
    std::string operation;
    json::object variables;
    std::string key;
};

// Starts each test with a connected store, the product page open and the products read. The log is
// cleared last, so everything found in it was sent by the test itself.
class ApplyRunTest : public testing::ProductCenterFixture {
protected:
    ApplyRunTest() {
        connect(app);
        app._select_nav(1);
        EXPECT_TRUE(sync());
        backend.fake.clear_log();
    }

    // Stages through the application's own merge step instead of filling the pending object by
    // hand. The ASSERT returns from this helper only, so a failed staging is reported but the
    // calling test goes on.
    void stage(const PendingPlan& plan, const char* prefix = "product") {
        ASSERT_TRUE(_stage_merged_plan_for_app(app, prefix, plan));
    }

    // Reads the sent writes from the fake's request log, in the log's order; tests that make
    // several runs clear the log in between to look at one run.
    std::vector<Write> writes() const {
        std::vector<Write> out;
        for (const auto& r : backend.fake.requests_to(WRITE_PATH)) {
            const json::object body = r.json_body();
            out.push_back({json::get_string(body, "operation"), json::get_object(body, "variables"),
                           json::get_string(body, "idempotency_key")});
        }
        return out;
    }
    // Takes the pending object as an argument so that keys can be read from a copy made earlier as
    // well as from the current state. The id must be present, as at() throws otherwise.
    std::string key_of(const std::string& id, const char* slot, const json::object& pending) const {
        return json::get_string(json::get_object(pending.at(id).as_object(), "_write_keys"), slot);
    }
    std::vector<std::filesystem::path> backups(const char* stem) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(_shop_backup_dir_for_app(app))) {
            if (entry.path().filename().string().starts_with(stem)) files.push_back(entry.path());
        }
        return files;
    }

    // The question and the closing box have been shown, and no busy window is open.
    bool run_ended(std::size_t boxes_before = 0) {
        // The count is relative to the boxes already shown: after a first run with two boxes,
        // run_ended(2) waits for the fourth. The busy check is needed as well, since a box can be
        // recorded before the operation has ended.
        return testing::pump_until(
            [&] { return boxes.boxes().size() >= boxes_before + 2 && !_busy_operation_running_for_app(app); }, 20000);
    }

    // Takes the place of the real message boxes, recording each one and answering it, so the runs
    // need nobody to press a button.
    testing::BoxRecorder boxes;
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ApplyRunTest, ProductAndVariantWritesCarryTheirKeysAFailureStaysAndTheRunIsBackedUpAuditedAndReadBack) {
    stage(with_prices(title_plan(gid(1), "Yeni Başlık"), 1, "199.90"));
    stage(json::object{{"id", gid(2)},
                       {"title", "Ürün 02"},
                       {"payload", json::object{{"id", gid(2)}, {"status", "DRAFT"}}},
                       {"diff", json::array{make_diff_entry("Durum", "ACTIVE", "DRAFT", merge_key::PRODUCT_STATUS)}}});
    stage(title_plan("gid://shopify/Product/404", "Kayıp"));
    // The button counts changed fields, not plans: title 1, two variant prices 2, status 1 and the
    // title of product 404 1 make 5.
    EXPECT_EQ(app.apply_product_pending_btn->text().toStdString(),
              ui_text("DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA") + " (5)");

    app.apply_product_pending_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return !boxes.boxes().empty(); }, 10000));
    // The keys were given before the question.
    const auto question = boxes.boxes().front();
    EXPECT_EQ(question.kind, MessageBoxKind::yes_no);
    EXPECT_EQ(question.title, ui_text("Son onay • Ürünler"));
    EXPECT_EQ(question.message, ui_text("runtime.product_apply_confirm", {{"records", "5"}, {"fields", "5"}}));
    // A copy is needed because plans leave product_pending once they are written; afterwards their
    // keys could not be compared with those that were sent.
    const json::object keyed = app.product_pending;
    ASSERT_TRUE(run_ended());

    const auto sent = writes();
    // Five fields travel in four requests, because the two prices of product 1 share one bulk
    // update. The order is the title of product 1, its variants, product 2 and then product 404.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].operation, "product_update");
    EXPECT_EQ(json::dump_line(sent[0].variables), R"({"product": {"id": ")" + gid(1) + R"(", "title": "Yeni Başlık"}})");
    EXPECT_EQ(sent[0].key, key_of(gid(1), "product", keyed));
    EXPECT_EQ(sent[1].operation, "product_variants_bulk_update");
    EXPECT_EQ(json::get_string(sent[1].variables, "productId"), gid(1));
    EXPECT_EQ(json::dump_line(sent[1].variables.at("variants")),
              R"([{"id": ")" + variant(1, 0) + R"(", "price": "199.90"}, {"id": ")" + variant(1, 1) + R"(", "price": "199.90"}])");
    // The variants have a key slot of their own, apart from the product's, so each of the two
    // requests can be repeated by itself.
    EXPECT_EQ(sent[1].key, key_of(gid(1), "variants", keyed));
    EXPECT_EQ(sent[2].operation, "product_update");
    EXPECT_EQ(sent[2].key, key_of(gid(2), "product", keyed));
    EXPECT_EQ(sent[3].key, key_of("gid://shopify/Product/404", "product", keyed));

    // The failing plan stays with its key; the written ones are gone.
    ASSERT_EQ(app.product_pending.size(), 1u);
    // The failed plan must keep the very key it was sent with, or the retry at the end of this
    // test would count as a new write.
    EXPECT_EQ(key_of("gid://shopify/Product/404", "product", app.product_pending), sent[3].key);
    const auto end = boxes.boxes().back();
    EXPECT_EQ(end.kind, MessageBoxKind::warning);  // a run with errors never ends in a success box
    EXPECT_EQ(end.title, ui_text("Ürün güncelleme"));
    EXPECT_NE(end.message.find("Ürün 04: Product does not exist"), std::string::npos);

    const auto files = backups("product_update_");
    ASSERT_EQ(files.size(), 1u);
    const auto backup = json::parse(file_text(files[0]));
    ASSERT_TRUE(backup && backup->is_array());
    // The backup holds one plan per product, including the one that fails later, and each carries
    // its write keys.
    ASSERT_EQ(backup->as_array().size(), 3u);
    EXPECT_EQ(json::dump_line(backup->as_array()[0].as_object().at("_write_keys")),
              json::dump_line(keyed.at(gid(1)).as_object().at("_write_keys")));
    // The closing box tells the user where the backup file lies, even when the run had errors.
    EXPECT_NE(end.message.find(files[0].string()), std::string::npos);

    const auto audit = read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP);
    ASSERT_FALSE(audit.empty());
    EXPECT_EQ(audit.front().kind, "Ürün");
    EXPECT_EQ(audit.front().title, "Toplu ürün/varyant güncelleme");
    // Successes are counted per record: title 1, two variants 2 and status 1 make 4, against the
    // single error of product 404.
    EXPECT_EQ(audit.front().detail, "Başarılı kayıt: 4 • Hata: 1");
    EXPECT_EQ(audit.front().count, 4);

    // 150 ms later the products are read again: the list shows what was written.
    ASSERT_TRUE(testing::pump_until([&] {
        return json::get_string(*app.product_by_id.at(gid(1)), "title") == "Yeni Başlık" && !product_list_refreshing(app) &&
               !_busy_operation_running_for_app(app);
    }, 20000));
    EXPECT_EQ(json::get_string(*app.product_by_id.at(gid(2)), "status"), "DRAFT");
    // The row shown in the list is checked besides product_by_id, since both have to take over the
    // values read back.
    EXPECT_EQ(page().model->row(page().model->row_of(gid(1))).title, "Yeni Başlık");

    // A retry resends the kept plan under the same key.
    backend.fake.clear_log();
    // The number of boxes so far is kept so that run_ended waits for the two boxes of the retry
    // and not for those of the first run.
    const std::size_t before = boxes.boxes().size();
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(run_ended(before));
    // Only product 404 is still pending, so the retry sends a single request.
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].key, sent[3].key);
}

TEST_F(ApplyRunTest, AnAmbiguousReplyKeepsTheEntryForARetryUnderTheSameKey) {
    // The reply does not tell whether the write took place. The fault strikes the first run only:
    // the retry below gets through and empties the pending list.
    FaultRule fault;
    fault.path = WRITE_PATH;
    fault.operation = "product_update";
    fault.status = 409;
    fault.body = R"({"error": "conflict", "message": "write_state_ambiguous"})";
    backend.fake.add_fault(fault);
    stage(title_plan(gid(3), "Belki"));
    // The editor's cached details of the run's products go; others stay.
    app.product_editor_cache.put(gid(3), json::object{{"id", gid(3)}});
    app.product_editor_cache.put(gid(11), json::object{{"id", gid(11)}});
    // The workbook's plan and review are emptied by every run, whatever its outcome.
    app.product_excel_plan = json::array{json::object{{"id", gid(3)}}};
    app.product_excel_review = json::array{json::object{{"id", gid(3)}}};
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(run_ended());
    EXPECT_TRUE(app.product_excel_plan.empty());
    EXPECT_TRUE(app.product_excel_review.empty());
    EXPECT_FALSE(app.product_editor_cache.contains(gid(3)));
    EXPECT_TRUE(app.product_editor_cache.contains(gid(11)));
    ASSERT_EQ(writes().size(), 1u);
    const std::string key = writes()[0].key;
    EXPECT_EQ(key_of(gid(3), "product", app.product_pending), key);
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::warning);
    // The closing box has to say both that nothing was confirmed as written and why, so two
    // separate texts are looked for.
    EXPECT_NE(boxes.boxes().back().message.find(ui_text("runtime.product_apply_nothing_written", {{"errors", "1"}})),
              std::string::npos);
    EXPECT_NE(boxes.boxes().back().message.find(ui_text("connection.write_ambiguous")), std::string::npos);

    // Cleared so that writes()[0] below is the request of the retry.
    backend.fake.clear_log();
    app.apply_product_pending_btn->click();
    // The first run left two boxes, the question and the warning, so this waits for four.
    ASSERT_TRUE(run_ended(2));
    ASSERT_EQ(writes().size(), 1u);
    // The unchanged key is what lets the service recognise the request as a repeat, in case the
    // first one had been carried out after all.
    EXPECT_EQ(writes()[0].key, key);
    EXPECT_TRUE(app.product_pending.empty());
}

TEST_F(ApplyRunTest, ACancelKeepsTheUnwrittenPartsAndReadsBackTheWrittenOnes) {
    stage(with_prices(title_plan(gid(4), "Yazıldı"), 4, "99.00"));
    stage(title_plan(gid(5), "Yazılmadı"));
    // The cancel flag is raised when the first write reaches the fake service, so it always falls
    // while that request is in flight. Other paths are let through untouched.
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        if (request.path != WRITE_PATH) return;
        if (auto control = app._busy_operation_control) control->cancel_event = true;
    });
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(run_ended());
    backend.fake.set_request_hook({});
    ASSERT_EQ(writes().size(), 1u);  // the product update in flight completed
    const auto end = boxes.boxes().back();
    EXPECT_EQ(end.title, ui_text("İşlem iptal edildi"));
    // One record was written, the title of product 4. Its two variant prices and the title of
    // product 5 make the 3 still pending.
    EXPECT_EQ(end.message, ui_text("runtime.apply_cancelled_products", {{"ok", "1"}, {"pending", "3"}}));
    ASSERT_EQ(app.product_pending.size(), 2u);
    // The written title has been taken out of the payload, leaving the bare id, while the plan
    // itself stays because of its two variant updates. A retry therefore does not send the title
    // again.
    EXPECT_EQ(json::dump_line(app.product_pending.at(gid(4)).as_object().at("payload")), R"({"id": ")" + gid(4) + R"("})");
    EXPECT_EQ(app.product_pending.at(gid(4)).as_object().at("variant_updates").as_array().size(), 2u);
    EXPECT_EQ(json::get_string(app.product_pending.at(gid(5)).as_object().at("payload").as_object(), "title"), "Yazılmadı");
    // No audit line after a cancel, and the written product is read back.
    EXPECT_TRUE(read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP).front().kind != "Ürün");
    // A cancelled run still reads back what it managed to write.
    ASSERT_TRUE(testing::pump_until([&] { return json::get_string(*app.product_by_id.at(gid(4)), "title") == "Yazıldı"; }, 20000));
}

TEST_F(ApplyRunTest, TheImageRunWritesOneFileUpdatePerImageWithItsKeyAndNoAuditLine) {
    stage(alt_plan(image(1, 0), "Yeni ALT"), "media");
    stage(alt_plan("gid://shopify/MediaImage/404", "Yok"), "media");
    const json::object staged = app.media_pending;
    app.media_excel_plan = json::array{json::object{{"id", image(1, 0)}}};
    app.media_excel_review = json::array{json::object{{"id", image(1, 0)}}};
    // Called directly, without the button of a page; the run asks and reports in the same way.
    apply_media_pending_changes(app);
    ASSERT_TRUE(run_ended());
    EXPECT_TRUE(app.media_excel_plan.empty());
    EXPECT_TRUE(app.media_excel_review.empty());
    EXPECT_EQ(boxes.boxes().front().message,
              ui_text("runtime.media_apply_confirm", {{"records", "2"}, {"filenames", "0"}, {"alts", "2"}}));
    const auto sent = writes();
    // Two images give two requests, each with a files array of a single entry, so one image can
    // fail without touching the other.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation, "file_update");
    EXPECT_EQ(json::dump_line(sent[0].variables), R"({"files": [{"id": ")" + image(1, 0) + R"(", "alt": "Yeni ALT"}]})");
    // As with products, the written image leaves the pending list and the failed one stays with
    // the key it was sent with.
    ASSERT_EQ(app.media_pending.size(), 1u);
    EXPECT_EQ(key_of("gid://shopify/MediaImage/404", "media", app.media_pending), sent[1].key);
    EXPECT_TRUE(sent[0].key.starts_with("tl54-media-"));
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::warning);
    EXPECT_EQ(backups("media_update_").size(), 1u);
    // Even a run that wrote an image adds no "Görsel" line to the audit log.
    const auto audit = read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP);
    for (const auto& line : audit) EXPECT_NE(line.kind, "Görsel");
    {
        // The lock is held while the catalog is read directly, because the requests the fake
        // serves use the same data. The block ends the lock at once.
        auto guard = backend.fake.lock();
        EXPECT_EQ(json::get_string(*backend.fake.catalog(testing::FAKE_SHOP).find_image(image(1, 0)), "alt"), "Yeni ALT");
    }
}

// A second press while the account session of the first is still being
// confirmed (a double click) starts nothing more: one question, one run.
TEST_F(ApplyRunTest, APressWhileTheFirstIsStartingAsksOnceAndWritesOnce) {
    stage(title_plan(gid(7), "Bir kez"));
    // No events are processed between these three calls, so the second and third surely arrive
    // before the first start has finished.
    app.apply_product_pending_btn->click();
    app.apply_product_pending_btn->click();
    apply_product_pending_changes(app);  // the same run from another page
    ASSERT_TRUE(run_ended());
    // The condition is never true; the call just lets events run for 300 ms.
    testing::pump_until([] { return false; }, 300);  // a second question would have come by now
    std::size_t questions = 0;
    for (const auto& box : boxes.boxes()) questions += box.kind == MessageBoxKind::yes_no;
    EXPECT_EQ(questions, 1u);
    EXPECT_EQ(writes().size(), 1u);
    // The button is enabled exactly when something is pending, so the guard against a second start
    // must not leave it disabled.
    EXPECT_TRUE(app.apply_product_pending_btn->isEnabled() == !app.product_pending.empty());

    stage(alt_plan(image(3, 0), "Bir kez"), "media");
    backend.fake.clear_log();
    // The image run has the same guard. One question and one closing box are expected, which makes
    // before + 2 after both calls.
    const std::size_t before = boxes.boxes().size();
    apply_media_pending_changes(app);
    apply_media_pending_changes(app);
    ASSERT_TRUE(run_ended(before));
    testing::pump_until([] { return false; }, 300);
    EXPECT_EQ(boxes.boxes().size(), before + 2);
    EXPECT_EQ(writes().size(), 1u);

    // Once a start has ended (here after a refusal), the next press asks again.
    stage(title_plan(gid(8), "Sonra"));
    // A refused run shows its question but no closing box, so each of the two calls below adds
    // exactly one box: before + 3 and then before + 4.
    boxes.answer(MessageBoxAnswer::no);
    apply_product_pending_changes(app);
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() == before + 3; }, 10000));
    // Reaches its question only if the refusal has released the guard set by the first start.
    apply_product_pending_changes(app);
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() == before + 4; }, 10000));
}

// A preview window given to a run owns its boxes: the image run's question
// and closing box open over it (it stays open), the product run's question
// too, and the product run closes it once confirmed.
TEST_F(ApplyRunTest, AGivenPreviewWindowOwnsTheBoxes) {
    const MessageBoxDetailHandler recorder = set_message_box_detail_handler(nullptr);  // the real boxes
    std::vector<QWidget*> parents;
    // Real boxes block in an event loop of their own, so they are answered from a timer, which
    // keeps firing inside that loop.
    QTimer answer;
    // Remembers the box already answered, so that one still closing at the next tick is not
    // counted twice. The QPointer becomes null when the box is deleted, so a new box at the same
    // address is not mistaken for it.
    QPointer<QMessageBox> last;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last) return;
        last = box;
        parents.push_back(box->parentWidget());
        // Questions have a Yes button and closing boxes only Ok, so one handler can answer both.
        QAbstractButton* button = box->button(QMessageBox::Yes);
        (button ? button : box->button(QMessageBox::Ok))->click();
    });
    answer.start(20);

    QDialog media_preview(&app);
    media_preview.show();
    stage(alt_plan(image(4, 0), "Önizlemeden"), "media");
    apply_media_pending_changes(app, &media_preview);
    // Two boxes are expected for a run, the question and the closing box; waiting for the busy
    // state to end as well keeps the runs from overlapping.
    ASSERT_TRUE(testing::pump_until([&] { return parents.size() >= 2 && !_busy_operation_running_for_app(app); }, 20000));
    EXPECT_EQ(parents, (std::vector<QWidget*>{&media_preview, &media_preview}));
    EXPECT_TRUE(media_preview.isVisible());

    QDialog product_preview(&app);
    product_preview.show();
    stage(title_plan(gid(9), "Önizlemeden"));
    // Starts the list afresh, so entries 0 and 1 below belong to the product run.
    parents.clear();
    apply_product_pending_changes(app, &product_preview);
    ASSERT_TRUE(testing::pump_until([&] { return parents.size() >= 2 && !_busy_operation_running_for_app(app); }, 20000));
    EXPECT_EQ(parents[0], &product_preview);
    // The preview was closed after the confirmation, so the closing box belongs to the main
    // window.
    EXPECT_EQ(parents[1], &app);
    EXPECT_FALSE(product_preview.isVisible());
    // One file update from the first run and one product update from the second.
    EXPECT_EQ(writes().size(), 2u);
    set_message_box_detail_handler(recorder);
}

// The store leaves the window while a run writes (its account can no longer
// be named): what the run kept for that store is not staged again, nor is
// an audit line written or a read-back started for the store now shown.
TEST_F(ApplyRunTest, ARunWhoseStoreLeftTheWindowInstallsNothing) {
    stage(title_plan(gid(10), "Yazıldı"));
    stage(title_plan("gid://shopify/Product/404", "Kalır"));
    // Atomic because the hook holds back the request on another thread while the test thread goes
    // on processing events.
    std::atomic<bool> waiting{false}, release{false};
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        // Once release is set, later writes pass without waiting, so only the first one is held.
        if (request.path != WRITE_PATH || release) return;
        waiting = true;
        for (int i = 0; !release && i < 2000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // at most 10 s
    });
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return waiting.load(); }, 20000));
    // The store is cleared while the first write is certainly still held, so the rest of the run
    // happens with no active store.
    _clear_active_shop_for_app(app);
    release = true;
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
    backend.fake.set_request_hook({});
    testing::pump_until([] { return false; }, 400);  // a read-back would have begun by now
    // The plan of product 404 fails in this run and would normally be kept for a retry; here it
    // must not reappear.
    EXPECT_TRUE(app.product_pending.empty());
    EXPECT_EQ(writes().size(), 2u);  // the run itself went on to its end
    // The fixture cleared the log after its own sync, so a read request naming this product could
    // only be a read-back.
    for (const auto& request : backend.fake.requests()) {  // no read-back of the written product
        if (request.path == testing::READ_PATH) EXPECT_EQ(request.body.find(gid(10)), std::string::npos) << request.body;
    }
    for (const auto& line : read_recent_audit(app_paths().AUDIT_LOG_PATH, testing::FAKE_SHOP)) {
        EXPECT_NE(line.title, "Toplu ürün/varyant güncelleme");
    }
}

TEST_F(ApplyRunTest, NothingIsSentWithoutTheWriteScopeOrABackupOrAfterANo) {
    stage(title_plan(gid(6), "Hayır"));
    boxes.answer(MessageBoxAnswer::no);
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return !boxes.boxes().empty(); }, 10000));
    // Runs the events that follow the answer, so that a write started in spite of the refusal
    // would have a chance to show.
    testing::pump();
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(key_of(gid(6), "product", app.product_pending).empty());  // the keys stay in the plan
    // The recorder keeps its answer until told otherwise, so it is set back for the parts that
    // must get past the question.
    boxes.answer(MessageBoxAnswer::yes);

    // The backup folder cannot be made: an error box, nothing sent.
    const std::filesystem::path folder = _shop_backup_dir_for_app(app);
    std::filesystem::remove_all(folder);
    // A plain file under the folder's name makes it impossible to create the directory there.
    std::ofstream(folder.string()) << "not a folder";
    app.apply_product_pending_btn->click();
    // Three boxes in all: the refused question, the second question and the error. The backup is
    // thus attempted after the confirmation and before the first write.
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() >= 3; }, 10000));
    testing::pump();
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    // Takes the file away, so that the backup is no obstacle to the last part.
    std::filesystem::remove(folder);

    // A store that granted no write scope.
    {
        auto guard = backend.fake.lock();
        // Only the two read scopes remain. The change is made under the fake's lock.
        backend.fake.find_shop(testing::FAKE_SHOP_ID)->scopes = {"read_products", "read_files"};
    }
    ASSERT_TRUE(sync());  // a read teaches the client the scopes
    const std::size_t before = boxes.boxes().size();
    // The plan of the first part is still pending, since nothing was ever sent, so it does not
    // have to be staged again.
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() > before; }, 10000));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("write_products gerekli"));
    stage(alt_plan(image(2, 0), "ALT"), "media");
    // Each run checks the scope it needs: write_products for products and write_files for images,
    // each refusal with a title of its own.
    apply_media_pending_changes(app);
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() > before + 1; }, 10000));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("write_files gerekli"));
    EXPECT_TRUE(writes().empty());
}

}  // namespace
}  // namespace tessellor
