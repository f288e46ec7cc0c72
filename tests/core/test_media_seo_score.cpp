// The image score: ALT presence and duplicates within a product, the file
// name half with its translated reasons, and the context giving the same
// answers as the plain list.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/media_seo_score.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessellor {
namespace {

json::object image(const std::string& id, json::value alt, const std::string& filename, json::array product_ids,
                   json::array titles = {}) {
    return json::object{{"id", id}, {"alt", std::move(alt)}, {"filename", filename},
                        {"product_ids", std::move(product_ids)}, {"product_titles", std::move(titles)}};
}

RecordList shared(const std::vector<json::object>& images) {
    RecordList out;
    for (const auto& i : images) out.push_back(std::make_shared<const json::object>(i));
    return out;
}

class MediaSeoScoreTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    // Every image of the list scored with the context and with the plain
    // list must agree; returns the totals.
    static std::vector<int> totals(const std::vector<json::object>& images) {
        const MediaSeoContext context = build_media_seo_context(images);
        const RecordList list = shared(images);
        const MediaSeoContext shared_context = build_media_seo_context(list);
        EXPECT_TRUE(shared_context == context);
        std::vector<int> out;
        for (const auto& i : images) {
            const ScoreResult with_context = media_seo_score(i, images, &context);
            EXPECT_EQ(media_seo_score(i, images), with_context) << json::get_string(i, "id");
            EXPECT_EQ(media_seo_score(i, &list, &shared_context), with_context);
            EXPECT_EQ(media_seo_score(i, &list), with_context);
            out.push_back(with_context.total);
        }
        return out;
    }
};

TEST_F(MediaSeoScoreTest, AltTextIsFullOnceHalfWhenRepeatedOnTheSameProduct) {
    // ALT texts that differ only in case, Turkish letters or punctuation are one text.
    EXPECT_EQ(totals({image("1", "Kırmızı Elbise", "kirmizi-elbise.jpg", {"p1"}),
                      image("2", "kirmizi elbise!", "kirmizi-elbise-2.jpg", {"p1"})}),
              (std::vector<int>{75, 75}));
    // The same ALT on two products is no duplicate.
    EXPECT_EQ(totals({image("1", "Elbise", "elbise.jpg", {"p1"}), image("2", "Elbise", "elbise-2.jpg", {"p2"})}),
              (std::vector<int>{100, 100}));
    // Images without product ids never count as duplicates.
    EXPECT_EQ(totals({image("1", "Elbise", "elbise.jpg", {}), image("2", "Elbise", "elbise-2.jpg", {""})}),
              (std::vector<int>{100, 100}));
    // Only spaces is missing; only punctuation is present and never a duplicate.
    EXPECT_EQ(totals({image("1", " \u00a0 ", "elbise.jpg", {"p1"}), image("2", "!!!", "elbise-2.jpg", {"p1"}),
                      image("3", "...", "elbise-3.jpg", {"p1"})}),
              (std::vector<int>{50, 100, 100}));
    // A shared product is enough; one image listing a product twice counts once.
    EXPECT_EQ(totals({image("1", "Set", "set.jpg", {"p1", "p2"}), image("2", "set", "set-2.jpg", {"p2"}),
                      image("3", "Tek", "tek.jpg", {"p3", "p3"})}),
              (std::vector<int>{75, 75, 100}));
}

TEST_F(MediaSeoScoreTest, ProductIdsGivenAsNumbersCountLikeTexts) {
    // Several ids that are no texts on one image: each is read as its text.
    json::object first = image("1", "Set", "set.jpg", {});
    first["product_ids"] = json::array{101, 102, 103, 104, 105};
    json::object second = image("2", "set", "set-2.jpg", {"105"});
    json::object third = image("3", "Tek", "tek.jpg", {});
    third["product_ids"] = json::array{201, 202, 203};
    EXPECT_EQ(totals({first, second, third}), (std::vector<int>{75, 75, 100}));
}

TEST_F(MediaSeoScoreTest, DuplicateTestWithoutContextCountsTheListItHas) {
    const json::object alone = image("1", "Elbise", "elbise.jpg", {"p1"});
    const std::vector<json::object> one_other{image("2", "elbise", "b.jpg", {"p1"})};
    const std::vector<json::object> two_others{image("2", "elbise", "b.jpg", {"p1"}), image("3", "ELBİSE", "c.jpg", {"p1"})};
    EXPECT_FALSE(media_alt_duplicate_issue(alone, one_other));   // the image itself is not in the list
    EXPECT_TRUE(media_alt_duplicate_issue(alone, two_others));
    EXPECT_FALSE(media_alt_duplicate_issue(alone, std::vector<json::object>{alone}));
    const MediaSeoContext context = build_media_seo_context(two_others);
    EXPECT_EQ(context.alt_count("p1", "elbise"), 2);
    EXPECT_EQ(context.alt_count("p2", "elbise"), 0);
    EXPECT_TRUE(media_alt_duplicate_issue(alone, RecordList{}, &context));  // the context decides
    EXPECT_EQ(build_media_seo_context(RecordList{}).size(), 0u);
    EXPECT_EQ(media_product_ids(image("x", "", "", {"b", "", "a", "b", 7})),
              (std::vector<std::string>{"7", "a", "b"}));
}

TEST_F(MediaSeoScoreTest, FileNameRowCarriesTheTranslatedReasons) {
    const json::object camera = image("1", "Elbise", "IMG_1234.jpg", {"p1"}, {"Kadın Yazlık Elbise"});
    ScoreResult result = media_seo_score(camera);
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].key, "alt");
    EXPECT_EQ(result.rows[0].detail_key, "media.seo.alt_good");
    const ScoreRow& name = result.rows[1];
    EXPECT_EQ(name.key, "filename");
    EXPECT_EQ(name.label_key, "media.seo.filename_fit");
    EXPECT_EQ(name.score, 20);
    EXPECT_EQ(name.detail_key, "media.seo.filename_review");
    ASSERT_NE(name.params.find("reasons"), nullptr);
    EXPECT_EQ(*name.params.find("reasons"), std::string(FILENAME_REASON_CAMERA) + " • " + FILENAME_REASON_NOT_SLUG);
    EXPECT_EQ(result.total, 70);

    i18n::configure(app_paths().LOCALES_DIR, "en");
    result = media_seo_score(camera);
    EXPECT_EQ(*result.rows[1].params.find("reasons"),
              ui_text(FILENAME_REASON_CAMERA) + " • " + ui_text(FILENAME_REASON_NOT_SLUG));
    EXPECT_NE(ui_text(FILENAME_REASON_CAMERA), FILENAME_REASON_CAMERA);
    // The measurement sentence is formatted first, so it stays Turkish.
    result = media_seo_score(image("2", "Bal", "bal-50-gr.jpg", {"p1"}, {"Bal 56 g"}));
    EXPECT_EQ(*result.rows[1].params.find("reasons"), std::string(FILENAME_REASON_MEASUREMENT) + " (56 g ≠ 50 g)");
}

TEST_F(MediaSeoScoreTest, EveryCombinationOfTheTwoHalves) {
    const struct {
        const char* what;
        json::object image;
        int total;
        const char* alt_key;
        const char* name_key;
    } cases[] = {
        {"nothing", image("1", nullptr, "", {}), 0, "media.seo.alt_missing", "media.seo.filename_missing"},
        {"review only", image("1", "", "IMG_1.jpg", {}), 20, "media.seo.alt_missing", "media.seo.filename_review"},
        {"clean name only", image("1", "", "elbise.jpg", {}), 50, "media.seo.alt_missing", "media.seo.filename_good"},
        {"ALT only", image("1", "Elbise", " ", {}), 50, "media.seo.alt_good", "media.seo.filename_missing"},
        {"ALT and review", image("1", "Elbise", "IMG_1.jpg", {}), 70, "media.seo.alt_good", "media.seo.filename_review"},
        {"full", image("1", "Elbise", "elbise.jpg", {"p"}), 100, "media.seo.alt_good", "media.seo.filename_good"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreResult result = media_seo_score(c.image);
        EXPECT_EQ(result.total, c.total);
        EXPECT_EQ(result.rows[0].detail_key, c.alt_key);
        EXPECT_EQ(result.rows[1].detail_key, c.name_key);
        EXPECT_EQ(result.rows[0].score + result.rows[1].score, result.total);
        if (result.rows[1].score != 20) EXPECT_TRUE(result.rows[1].params.empty());
    }
    // The duplicate halves: 25 and 25 + 20 and 25 + 50.
    const std::vector<json::object> pair{image("1", "A", "", {"p"}), image("2", "a", "IMG_2.jpg", {"p"}),
                                         image("3", "A.", "elbise.jpg", {"p"})};
    EXPECT_EQ(totals(pair), (std::vector<int>{25, 45, 75}));
    // Without a stored file name, the file name of the image address counts.
    const json::object from_url{{"id", "9"}, {"alt", "x"},
                                {"image", json::object{{"url", "https://cdn.example.com/s/files/elbise.jpg?v=2"}}}};
    EXPECT_EQ(media_seo_score(from_url).rows[1].detail_key, "media.seo.filename_good");
}

}  // namespace
}  // namespace tessellor
