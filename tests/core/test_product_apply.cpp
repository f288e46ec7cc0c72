// The product and image apply runs without a window: keys, counts, what each
// plan sends, which parts stay pending with their keys after failures, a
// cancel and a run that stops, and the result texts.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_apply.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/products/product_apply.h"
#include "catalog_core/store/shopify_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessellor {
namespace {

// Builds a staged plan with one diff entry per changed record. For example, ("p1", true, 2) gives
// the title "Yeni p1" and price changes for p1-v0 and p1-v1. Without fields the payload holds only
// the id, which means there is no product part to send.
PendingPlan product_plan(const std::string& id, bool fields, int variants) {
    PendingPlan plan{{"id", id}, {"title", "Ürün " + id}};
    json::object payload{{"id", id}};
    json::array diff;
    if (fields) {
        payload["title"] = "Yeni " + id;
        diff.push_back(make_diff_entry("Ürün adı", "eski", "Yeni " + id, "Ürün Adı"));
    }
    plan["payload"] = std::move(payload);
    plan["diff"] = std::move(diff);
    json::array updates;
    for (int v = 0; v < variants; ++v) {
        const std::string vid = id + "-v" + std::to_string(v);
        updates.push_back(json::object{{"id", vid},
                                       {"payload", json::object{{"id", vid}, {"price", "10"}}},
                                       {"diff", json::array{make_diff_entry("Fiyat", "9", "10", "variant:" + vid + ":price")}}});
    }
    // With no variants the key is left out altogether rather than set to an empty list.
    if (variants > 0) plan["variant_updates"] = std::move(updates);
    return plan;
}

// One recorded write: the mutation it was sent as, its variables and its write key.
struct Sent {
    std::string root;
    json::object variables;
    std::string key;
};

// A write channel that records what is sent and answers as the test says.
class FakeChannel {
public:
    using Answer = std::function<json::object(const Sent&)>;
    // Without an answer function every write succeeds.
    explicit FakeChannel(Answer answer = {}) : answer_(std::move(answer)) {}
    // The returned function holds a pointer to this channel, so the channel must outlive the run
    // that uses it.
    ApplyWriteSender sender() {
        return [this](const char* document, const json::object& variables, const std::string& key) {
            const std::string text = document;
            // The mutation is recognised by searching the document text, and anything that is
            // neither of the two product mutations is taken as fileUpdate.
            Sent sent{text.find("productVariantsBulkUpdate") != std::string::npos ? "productVariantsBulkUpdate"
                      : text.find("productUpdate") != std::string::npos        ? "productUpdate"
                                                                                : "fileUpdate",
                      variables, key};
            // Recorded before the answer is worked out, so a write whose answer throws still
            // counts as sent.
            sent_.push_back(sent);
            if (answer_) return answer_(sent);
            // A result object under the mutation's name with no userErrors is what the run accepts
            // as a success.
            return json::object{{sent.root, json::object{{"userErrors", json::array{}}}}};
        };
    }
    const std::vector<Sent>& sent() const { return sent_; }

private:
    Answer answer_;
    std::vector<Sent> sent_;
};

// Gives the runs a report that notes what they announce and can cancel them at a chosen
// checkpoint. The language is fixed to Turkish because the tests compare the texts literally.
class ApplyRunTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    // The callbacks write into this fixture, so the counters and lists can be read once the run
    // returns.
    ApplyRunReport report() {
        ApplyRunReport r;
        r.checkpoint = [this] {
            ++checkpoints;
            // Zero means no cancel. Otherwise the checkpoint with that number throws, and so does
            // each one after it, because the count only grows.
            if (cancel_at && checkpoints >= cancel_at) throw OperationCancelled();
        };
        r.add_row = [this](const std::string& task, const std::string&, const std::string& status, const std::string& progress) {
            rows.push_back(task + "|" + status + "|" + progress);
            // The row id is the length of the shared list, which updates also extend. The first
            // row is "1"; after one update to it, the next row would be "3".
            return std::to_string(rows.size());
        };
        r.update_row = [this](const std::string& row, const std::string& status, const std::string&, const std::string& progress) {
            rows.push_back(row + ":" + status + "|" + progress);
        };
        r.progress = [this](double percent, const std::string& message) { progress.emplace_back(percent, message); };
        return r;
    }

    int checkpoints = 0;
    int cancel_at = 0;
    // New rows are kept as task|status|progress and updates as row:status|progress, in the order
    // they happen.
    std::vector<std::string> rows;
    std::vector<std::pair<double, std::string>> progress;
};

// A plan gets a key only for the parts it has: p1 for both, p2 only for variants, p3 only for the
// product.
TEST_F(ApplyRunTest, KeysAreGivenPerSlotAndKeptByARetry) {
    PendingMap pending;
    merge_into_pending(pending, product_plan("p1", true, 2));
    merge_into_pending(pending, product_plan("p2", false, 1));
    merge_into_pending(pending, product_plan("p3", true, 0));
    give_product_write_keys(pending);
    const json::object& keys1 = pending.at("p1").as_object().at("_write_keys").as_object();
    EXPECT_TRUE(json::get_string(keys1, "product").starts_with("tl54-product-"));
    EXPECT_TRUE(json::get_string(keys1, "variants").starts_with("tl54-variants-"));
    EXPECT_FALSE(pending.at("p2").as_object().at("_write_keys").as_object().contains("product"));
    EXPECT_FALSE(pending.at("p3").as_object().at("_write_keys").as_object().contains("variants"));
    // A copy of the text, since the second call works on the same map. The key is then looked up
    // afresh instead of through the earlier reference.
    const std::string before = json::get_string(keys1, "product");
    give_product_write_keys(pending);
    EXPECT_EQ(json::get_string(pending.at("p1").as_object().at("_write_keys").as_object(), "product"), before);

    const ProductApplyCounts counts = product_apply_counts(plans_in_staging_order(pending));
    EXPECT_EQ(counts.records, 5u);  // p1 and its two variants, p2's variant, p3
    // The title of p1, its two prices, the price of p2's variant and the title of p3 make five;
    // each record here has exactly one changed field.
    EXPECT_EQ(counts.fields, 5u);
}

// Follows two plans through a clean run: what is sent, in which order and with which key, then the
// outcome, the progress and the audit text.
TEST_F(ApplyRunTest, EachPlanSendsItsProductUpdateThenOneVariantUpdateWithItsKeys) {
    PendingMap pending;
    merge_into_pending(pending, product_plan("p1", true, 2));
    merge_into_pending(pending, product_plan("p2", false, 1));
    give_product_write_keys(pending);
    FakeChannel channel;
    const ProductApplyOutcome outcome = run_product_apply(plans_in_staging_order(pending), channel.sender(), report());
    // Two writes for p1, product first and then both variants together, and one for p2, which has
    // no product part.
    ASSERT_EQ(channel.sent().size(), 3u);
    EXPECT_EQ(channel.sent()[0].root, "productUpdate");
    EXPECT_EQ(json::dump_line(channel.sent()[0].variables), R"({"product": {"id": "p1", "title": "Yeni p1"}})");
    EXPECT_EQ(channel.sent()[0].key, json::get_string(pending.at("p1").as_object().at("_write_keys").as_object(), "product"));
    EXPECT_EQ(channel.sent()[1].root, "productVariantsBulkUpdate");
    EXPECT_EQ(json::dump_line(channel.sent()[1].variables),
              R"({"productId": "p1", "variants": [{"id": "p1-v0", "price": "10"}, {"id": "p1-v1", "price": "10"}]})");
    EXPECT_EQ(channel.sent()[2].key, json::get_string(pending.at("p2").as_object().at("_write_keys").as_object(), "variants"));
    // Counts records, not writes: p1, its two variants and p2's variant make four from three
    // writes.
    EXPECT_EQ(outcome.ok, 4);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_TRUE(outcome.finished);
    // A written variant is reported under its product's id, which is why p2 is listed here
    // although only its variant was sent.
    EXPECT_EQ(outcome.written_ids, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(outcome.product_written_ids, std::vector<std::string>{"p1"});  // p2 had only variants
    EXPECT_EQ(progress.back().first, 100.0);
    EXPECT_EQ(progress.back().second, "Ürün/varyant güncelleme • 4/4");
    // The progress total is also in records, so the first row reads 1/4 and not 1/3.
    EXPECT_EQ(rows.front(), "Ürün güncelle|İŞLENİYOR|1/4");
    EXPECT_EQ(product_apply_audit_detail(outcome), "Başarılı kayıt: 4 • Hata: 0");
}

TEST_F(ApplyRunTest, AFailedPartStaysWithItsKeysAndARetrySendsOnlyThatPart) {
    PendingMap pending;
    merge_into_pending(pending, product_plan("p1", true, 2));
    give_product_write_keys(pending);
    // A copy, so the keys as first given can be compared with those in the kept plan and in the
    // retry.
    const json::object keys = pending.at("p1").as_object().at("_write_keys").as_object();
    // The product update succeeds and the variant update throws, which splits one plan into a
    // written and an unwritten part.
    FakeChannel failing([](const Sent& sent) -> json::object {
        if (sent.root == "productVariantsBulkUpdate") throw ShopifyError("Bağlantı koptu");
        return json::object{{sent.root, json::object{{"userErrors", json::array{}}}}};
    });
    const ProductApplyOutcome first = run_product_apply(plans_in_staging_order(pending), failing.sender(), report());
    EXPECT_EQ(first.ok, 1);
    // The two variants travel in one write, so its failure is one error, not two.
    ASSERT_EQ(first.errors.size(), 1u);
    EXPECT_EQ(first.errors[0], "Ürün p1 • varyantlar: Bağlantı koptu");
    const json::object& kept = first.kept.at("p1").as_object();
    EXPECT_EQ(json::dump_line(kept.at("payload")), R"({"id": "p1"})");  // the written product part left
    EXPECT_EQ(kept.at("variant_updates").as_array().size(), 2u);
    // Both keys stay on the kept plan, the one for the finished product part included.
    EXPECT_EQ(json::dump_line(kept.at("_write_keys")), json::dump_line(keys));
    EXPECT_EQ(first.product_written_ids, std::vector<std::string>{"p1"});

    FakeChannel retry;
    // The kept plans go straight into the next run with no new keys given, so the variant update
    // must carry the key of the first attempt.
    const ProductApplyOutcome second = run_product_apply(plans_in_staging_order(first.kept), retry.sender(), report());
    ASSERT_EQ(retry.sent().size(), 1u);  // no product update again
    EXPECT_EQ(retry.sent()[0].root, "productVariantsBulkUpdate");
    EXPECT_EQ(retry.sent()[0].key, json::get_string(keys, "variants"));
    EXPECT_TRUE(second.kept.empty());
}

// A reply that does not throw is not enough. A missing result, a null result and one with
// userErrors must each leave the plan pending and nothing listed as written.
TEST_F(ApplyRunTest, OnlyARealResultIsWritten) {
    std::vector<std::pair<json::object, std::string>> replies;
    replies.emplace_back(json::object{}, "Shopify yanıtında productUpdate alanı yok; kayıt yazılmadı.");
    replies.emplace_back(json::object{{"productUpdate", nullptr}},
                         "Shopify productUpdate için boş yanıt döndü; kayıt yazılmadı.");
    // Several errors are joined with a semicolon. The second entry has no message, so the whole
    // entry is shown as JSON.
    replies.emplace_back(json::parse(R"({"productUpdate": {"userErrors": [
                             {"field": ["title"], "message": "Başlık çok uzun"}, {"field": "x"}]}})")->as_object(),
                         R"(Başlık çok uzun; {"field": "x"})");
    for (const auto& [reply, error] : replies) {
        PendingMap pending;
        merge_into_pending(pending, product_plan("p1", true, 0));
        give_product_write_keys(pending);
        FakeChannel channel([reply = reply](const Sent&) { return reply; });
        const ProductApplyOutcome outcome = run_product_apply(plans_in_staging_order(pending), channel.sender(), report());
        EXPECT_EQ(outcome.ok, 0) << error;
        ASSERT_EQ(outcome.errors.size(), 1u) << error;
        EXPECT_EQ(outcome.errors[0], "Ürün p1: " + error);
        // The whole plan stays pending because its only part failed.
        EXPECT_TRUE(outcome.kept.contains("p1")) << error;
        EXPECT_TRUE(outcome.written_ids.empty());
        EXPECT_TRUE(outcome.product_written_ids.empty());
        EXPECT_EQ(product_apply_result_text(outcome),
                  ui_text("runtime.product_apply_nothing_written", {{"errors", "1"}}) + "\n\n" + outcome.errors[0]);
    }
}

TEST_F(ApplyRunTest, ACancelDuringAProductUpdateKeepsTheRestOfThatPlanAndTheLaterPlansWhole) {
    PendingMap pending;
    merge_into_pending(pending, product_plan("p1", true, 2));
    merge_into_pending(pending, product_plan("p2", true, 0));
    give_product_write_keys(pending);
    // The cancel is pressed while the first product update is sent: that
    // write completes, the next checkpoint stops the run.
    FakeChannel channel([this](const Sent& sent) {
        // Set during the send to one past the checkpoints seen so far: if two have passed, the
        // third throws, after this reply has been handled.
        cancel_at = checkpoints + 1;
        return json::object{{sent.root, json::object{{"userErrors", json::array{}}}}};
    });
    const ProductApplyOutcome outcome = run_product_apply(plans_in_staging_order(pending), channel.sender(), report());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(channel.sent().size(), 1u);
    EXPECT_EQ(outcome.ok, 1);
    // p1 is kept for its unsent variants, though its product part was written, and p2 because it
    // was never reached.
    ASSERT_EQ(outcome.kept.size(), 2u);
    EXPECT_EQ(json::dump_line(outcome.kept.at("p1").as_object().at("payload")), R"({"id": "p1"})");
    EXPECT_EQ(outcome.kept.at("p1").as_object().at("variant_updates").as_array().size(), 2u);
    // Compared as full text, so the plan that was not started must keep its payload, diff and keys
    // unchanged.
    EXPECT_EQ(json::dump_line(outcome.kept.at("p2")), json::dump_line(pending.at("p2")));
    EXPECT_EQ(outcome.written_ids, std::vector<std::string>{"p1"});  // read back after the run
    EXPECT_EQ(outcome.kept.begin()->key(), "p1");                    // staging order kept
}

TEST_F(ApplyRunTest, ARunThatStopsKeepsThePlanInProgressAndTheLaterOnes) {
    PendingMap pending;
    merge_into_pending(pending, product_plan("p1", true, 0));
    merge_into_pending(pending, product_plan("p2", true, 1));
    merge_into_pending(pending, product_plan("p3", true, 0));
    give_product_write_keys(pending);
    ApplyRunReport r = report();
    // Fails with an error that is neither a cancel nor a store error, at the moment p2's variant
    // row is opened. By then p1 is done and p2's product update has been sent.
    r.add_row = [this](const std::string& task, const std::string&, const std::string&, const std::string&) -> std::string {
        if (task == "Varyantları güncelle") throw std::runtime_error("disk dolu");
        rows.push_back(task);
        return "row";
    };
    FakeChannel channel;
    // The exception must not escape from the run; it ends up as the last error of a normal
    // outcome.
    const ProductApplyOutcome outcome = run_product_apply(plans_in_staging_order(pending), channel.sender(), r);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.errors.back(), "İşlem beklenmedik biçimde durdu: disk dolu");
    EXPECT_FALSE(outcome.kept.contains("p1"));
    // Only the id is left, so a later run would not send p2's product update a second time.
    EXPECT_EQ(json::dump_line(outcome.kept.at("p2").as_object().at("payload")), R"({"id": "p2"})");
    EXPECT_TRUE(outcome.kept.contains("p3"));
    // p2 is in both lists: its product part was written while its variant is still pending.
    EXPECT_EQ(outcome.written_ids, (std::vector<std::string>{"p1", "p2"}));
}

// Three images take three paths: m1 is refused, m2 is written while the cancel arrives, and m3 is
// never sent.
TEST_F(ApplyRunTest, TheImageRunWritesEachPlanOnceAndKeepsFailuresAndUnwrittenPlansAsTheyWere) {
    PendingMap pending;
    for (const char* id : {"m1", "m2", "m3"}) {
        // The long title must come back whole in a kept plan, because m1 is later compared as full
        // text.
        merge_into_pending(pending, PendingPlan{{"id", id},
                                                {"title", std::string(100, 'x')},
                                                {"payload", json::object{{"id", id}, {"alt", "Yeni"}}},
                                                {"diff", json::array{make_diff_entry("ALT Metni", "", "Yeni", "ALT Metni")}}});
    }
    give_media_write_keys(pending);
    EXPECT_EQ(media_apply_counts(plans_in_staging_order(pending)).alts, 3u);
    FakeChannel channel([this](const Sent& sent) -> json::object {
        // Each image plan is sent as a write of its own, so the first entry of files tells which
        // image it is.
        const std::string id = json::get_string(sent.variables.at("files").as_array()[0].as_object(), "id");
        if (id == "m1") return json::object{{"fileUpdate", json::object{{"userErrors", json::array{json::object{{"message", "Yok"}}}}}}};
        cancel_at = checkpoints + 1;  // cancelled while m2 is written
        return json::object{{"fileUpdate", json::object{{"files", json::array{}}, {"userErrors", json::array{}}}}};
    });
    const MediaApplyOutcome outcome = run_media_apply(plans_in_staging_order(pending), channel.sender(), report());
    // The refusal of m1 does not end the run, but the cancel raised during m2 stops it before m3.
    ASSERT_EQ(channel.sent().size(), 2u);
    EXPECT_EQ(channel.sent()[0].key, json::get_string(pending.at("m1").as_object().at("_write_keys").as_object(), "media"));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.ok, 1);
    // An image has a single part, so a refused plan is kept exactly as staged, key included, with
    // nothing taken out of it.
    EXPECT_EQ(json::dump_line(outcome.kept.at("m1")), json::dump_line(pending.at("m1")));
    // The write under way when the cancel came counts as done, so m2 must not be offered again.
    EXPECT_FALSE(outcome.kept.contains("m2"));
    EXPECT_TRUE(outcome.kept.contains("m3"));
    EXPECT_EQ(rows.front(), "Görsel güncelle|İŞLENİYOR|1/3");
}

}  // namespace
}  // namespace tessellor
