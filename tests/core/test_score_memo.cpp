// The score memo: an entry per record id, valid exactly while the inputs of
// the score are the same; callers get equal results either way.
#include "catalog_core/base/constants.h"
#include "catalog_core/catalog_view/seo_attention.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/scores/score_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tessellor {
namespace {

// Checks that scores answered from the memo equal those computed directly, and uses its counters
// to tell a hit from a fresh score. The memo, its counters and the interface language are shared
// by the whole process, so the fixture clears and sets them before each test. This product is the
// common base: tests change one field or the id and then see whether the memo scores again, shares
// a result or forgets an entry.
json::object product() {
    return json::object{
        {"id", "gid://shopify/Product/1"},
        {"title", "Keten Gömlek"},
        {"vendor", "Moda"},
        {"tags", json::array{"yaz"}},
        {"descriptionHtml", "<p>Yazlık keten gömlek, nefes alan kumaş.</p>"},
        {"seo", json::object{{"title", "Keten Gömlek"}, {"description", "Yazlık keten gömlek"}}},
        {"handle", "keten-gomlek"},
        {"category", json::object{{"id", "gid://shopify/TaxonomyCategory/aa-1"}, {"name", "Gömlek"}}},
    };
}

json::object image(const std::string& id, const std::string& alt, const std::string& product_id) {
    return json::object{{"id", id}, {"alt", alt}, {"filename", "keten-gomlek.jpg"},
                        {"product_ids", json::array{json::value(product_id)}},
                        {"product_titles", json::array{"Keten Gömlek"}}};
}

class ScoreMemoTest : public ::testing::Test {
protected:
    // Image scores depend on the interface language, so each test starts from Turkish. Clearing
    // the memo also sets its counters back to zero, which the exact counts below rely on.
    void SetUp() override {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        clear_score_memo_for_tests();
    }
    // One test switches to English; the language would otherwise stay changed for whatever runs
    // next in this process.
    void TearDown() override { i18n::set_language("tr"); }
};

TEST_F(ScoreMemoTest, OnlyTheFiveScoreInputsScoreAProductAfresh) {
    const json::object base = product();
    // rescored says whether changing that one field must make the kept score invalid. The changes
    // are lambdas without captures, so they convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(json::object&);
        bool rescored;
    };
    const Case cases[] = {
        {"title", [](json::object& p) { p["title"] = "Başka"; }, false},
        {"tags", [](json::object& p) { p["tags"] = json::array{"kış"}; }, false},
        {"vendor", [](json::object& p) { p["vendor"] = "Başka"; }, false},
        {"seo title", [](json::object& p) { p["seo"].as_object()["title"] = "Yeni başlık"; }, true},
        {"seo description", [](json::object& p) { p["seo"].as_object()["description"] = "Yeni"; }, true},
        {"description", [](json::object& p) { p["descriptionHtml"] = "<p>Kısa</p>"; }, true},
        {"handle", [](json::object& p) { p["handle"] = "gomlek"; }, true},
        {"category", [](json::object& p) { p["category"] = nullptr; }, true},
    };
    for (const auto& c : cases) {
        // Without this, the base product would be answered from the previous case and the counts
        // would no longer start at one fresh score.
        clear_score_memo_for_tests();
        EXPECT_EQ(*cached_product_score(base), product_seo_score(base)) << c.what;
        json::object changed = base;
        c.change(changed);
        EXPECT_EQ(*cached_product_score(changed), product_seo_score(changed)) << c.what;
        // The base always costs one fresh score. A changed input adds a second, giving 2 scored
        // and 0 hits; any other change is answered from the memo, giving 1 and 1.
        EXPECT_EQ(score_memo_counts().product_scored, c.rescored ? 2 : 1) << c.what;
        EXPECT_EQ(score_memo_counts().product_hits, c.rescored ? 0 : 1) << c.what;
        // Comes after the counts are checked, because this call goes through the memo as well and
        // would shift them.
        EXPECT_EQ(cached_product_score_total(changed), product_seo_score(changed).total) << c.what;
    }
}

// The id is the key of an entry, so without one there is nothing to keep the score under. Such
// calls bypass the counters too, which is why both stay at zero.
TEST_F(ScoreMemoTest, AProductWithoutIdIsScoredEveryTimeAndNotKept) {
    json::object p = product();
    p.erase("id");
    EXPECT_EQ(*cached_product_score(p), product_seo_score(p));
    EXPECT_EQ(cached_product_score_total(p), product_seo_score(p).total);
    EXPECT_EQ(score_memo_counts().product_scored, 0);
    EXPECT_EQ(score_memo_counts().product_hits, 0);
}

TEST_F(ScoreMemoTest, ASecondImageWithTheSameAltScoresBothAfresh) {
    std::vector<json::object> images = {image("m1", "Keten gömlek ön", "p1"), image("m2", "Keten gömlek arka", "p1")};
    const auto score_all = [&] {
        // The context is built again on each pass because it carries what the images have in
        // common; one built before the ALT edit would not know of the duplicate.
        const MediaSeoContext context = build_media_seo_context(images);
        std::vector<int> totals;
        for (const auto& i : images) totals.push_back(cached_media_score(i, nullptr, &context)->total);
        for (std::size_t k = 0; k < images.size(); ++k) {
            // The direct scorer gets the whole image list and serves as the reference, without
            // touching the memo's counters.
            EXPECT_EQ(totals[k], media_seo_score(images[k], images, &context).total);
        }
        return totals;
    };
    // The first pass scores both images and the second finds both in the memo: 2 scored, 2 hits.
    score_all();
    score_all();
    EXPECT_EQ(score_memo_counts().media_scored, 2);
    EXPECT_EQ(score_memo_counts().media_hits, 2);

    // The first image itself is not edited, yet its score must be renewed, so the memo cannot
    // compare the image's own fields alone.
    images[1]["alt"] = "Keten gömlek ön";  // now a duplicate of the first image's ALT on the same product
    const auto totals = score_all();
    EXPECT_EQ(score_memo_counts().media_scored, 4);  // both images, since both changed duplicate state
    EXPECT_EQ(totals[0], totals[1]);
}

TEST_F(ScoreMemoTest, AnotherInterfaceLanguageScoresImagesAfreshAndNoContextScoresEveryTime) {
    const std::vector<json::object> images = {image("m1", "Keten gömlek", "p1")};
    const MediaSeoContext context = build_media_seo_context(images);
    cached_media_score(images[0], nullptr, &context);
    cached_media_score(images[0], nullptr, &context);
    EXPECT_EQ(score_memo_counts().media_scored, 1);
    // Same image and same context: the language is the one thing that differs, so it must be among
    // the inputs that keep an entry valid.
    i18n::set_language("en");
    cached_media_score(images[0], nullptr, &context);
    EXPECT_EQ(score_memo_counts().media_scored, 2);

    clear_score_memo_for_tests();
    // With no context the memo neither keeps nor counts the result, so three equal calls leave
    // both counters at zero.
    for (int i = 0; i < 3; ++i) cached_media_score(images[0], nullptr, nullptr);
    EXPECT_EQ(score_memo_counts().media_scored, 0);
    EXPECT_EQ(score_memo_counts().media_hits, 0);
}

TEST_F(ScoreMemoTest, ThreadsShareTheMemoAndGetEqualResults) {
    std::vector<json::object> products;
    for (int i = 0; i < 200; ++i) {
        json::object p = product();
        p["id"] = "gid://shopify/Product/" + std::to_string(i);
        p["handle"] = i % 2 ? "h" : "";
        products.push_back(std::move(p));
    }
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes its own element, so the tallies need
    // no lock.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                // Adds 1 when the memo's result differs from a direct score; the check runs while
                // other threads are filling the same entries.
                for (const auto& p : products) mismatches[t] += *cached_product_score(p) != product_seo_score(p);
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
    const auto counts = score_memo_counts();
    // Each call counts as exactly one hit or one fresh score: 4 threads × 5 rounds × 200 products
    // = 4000. A lost counter update would show here.
    EXPECT_EQ(counts.product_hits + counts.product_scored, 4 * 5 * 200);
    EXPECT_LE(counts.product_scored, 4 * 200);  // at worst each thread scored each product once
}

// A refresh gets the kept result itself (no copy per call), equal results
// of different records are kept once, and an id's replaced result is let go.
TEST_F(ScoreMemoTest, ResultsAreSharedImmutableValues) {
    json::object a = product();
    json::object b = product();
    b["id"] = "gid://shopify/Product/2";
    b["title"] = "Başka ürün";  // not an input of the score
    const ScorePtr first = cached_product_score(a);
    EXPECT_EQ(cached_product_score(a).get(), first.get());
    // Pointers are compared, not values: b has another id and title, but its score inputs are
    // equal, so both ids must refer to one kept result.
    EXPECT_EQ(cached_product_score(b).get(), first.get());
    // Two ids lead to a single stored result.
    EXPECT_EQ(score_memo_sizes().product_ids, 2u);
    EXPECT_EQ(score_memo_sizes().distinct_results, 1u);

    // Changes an input for a alone. Its entry moves to a new result, while the one b still refers
    // to must stay untouched.
    a["handle"] = "";
    const ScorePtr changed = cached_product_score(a);
    EXPECT_NE(changed.get(), first.get());
    EXPECT_EQ(*changed, product_seo_score(a));
    EXPECT_EQ(*cached_product_score(b), product_seo_score(b));  // b keeps its own entry
}

// Past the capacity the ids used longest ago are forgotten: the memo never
// holds more than its capacity, recently used ids still answer from it, and
// a forgotten one is scored again with the same result.
TEST_F(ScoreMemoTest, TheMemoStaysWithinItsCapacity) {
    set_score_memo_capacity_for_tests(100);
    const auto nth = [](int i) {
        json::object p = product();
        p["id"] = "gid://shopify/Product/" + std::to_string(i);
        // The titles repeat every seven ids, so 1000 ids give at most seven different scores.
        p["seo"].as_object()["title"] = "Başlık " + std::to_string(i % 7);
        return p;
    };
    for (int i = 0; i < 1000; ++i) {
        cached_product_score(nth(i));
        // Touching id 0 in every round keeps it among the recently used, though it was the first
        // one added.
        cached_product_score(nth(0));  // used all along
        EXPECT_LE(score_memo_sizes().product_ids, 100u);
    }
    // Results that no remaining id needs must go as well; seven titles are in use, and the bound
    // allows one more.
    EXPECT_LE(score_memo_sizes().distinct_results, 8u);
    // Counts are taken here so the checks below measure differences. Ids 0 and 999 were both used
    // in the last round and must hit.
    const auto before = score_memo_counts();
    cached_product_score(nth(0));
    cached_product_score(nth(999));
    EXPECT_EQ(score_memo_counts().product_hits, before.product_hits + 2);
    // Id 1 was last used in the second round, long before the newest 100 ids, so it has been
    // dropped and must be scored afresh.
    cached_product_score(nth(1));
    EXPECT_EQ(score_memo_counts().product_scored, before.product_scored + 1);
    EXPECT_EQ(*cached_product_score(nth(1)), product_seo_score(nth(1)));
    // Zero stands for the default capacity, as the next check shows, and takes the limit of 100
    // away again.
    set_score_memo_capacity_for_tests(0);
    EXPECT_EQ(score_memo_capacity(), SCORE_MEMO_CAPACITY);
}

TEST_F(ScoreMemoTest, InstallingTheMemoMakesItTheRegisteredScorerOnce) {
    // Remembered because the registration is global and is put back at the end if it was not there
    // before.
    const bool was_installed = score_caches_installed();
    install_score_caches();
    install_score_caches();
    EXPECT_TRUE(score_caches_installed());
    const auto scorers = registered_seo_scorers();
    ASSERT_TRUE(scorers.has_value());
    const json::object p = product();
    // The same call is made twice on purpose: the first fills the memo and the second must be the
    // single hit counted below, which proves that the registered scorer goes through the memo.
    EXPECT_EQ(scorers->product(p), product_seo_score(p).total);
    EXPECT_EQ(scorers->product(p), product_seo_score(p).total);
    EXPECT_EQ(score_memo_counts().product_hits, 1);
    if (!was_installed) register_seo_scorers(plain_seo_scorers());  // other tests in this program expect the plain ones
}

}  // namespace
}  // namespace tessellor
