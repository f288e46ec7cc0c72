// Hand-worked product and collection SEO scores: each criterion at and
// around its limits, lengths in characters (Turkish letters, emoji, HTML
// entities), empty records, the bands and the missing-labels text.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/scores/score_bands.h"

#include "tests/support/text_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessellor {
namespace {

using testing::repeat_text;

// Builds a product with one field set, so that a case can only score through that field. The
// dotted names become nested objects: for "seo.title", substr(4) drops "seo." and leaves "title".
// Other names go to the top level, so "category" with null sets the whole category to null, unlike
// "category.id".
json::object product_with(const std::string& field, json::value value) {
    json::object p{{"id", "gid://shopify/Product/1"}};
    if (field == "seo.title" || field == "seo.description") {
        p["seo"] = json::object{{field.substr(4), std::move(value)}};
    } else if (field == "category.id") {
        p["category"] = json::object{{"id", std::move(value)}};
    } else {
        p[field] = std::move(value);
    }
    return p;
}

// The returned reference points into result, which therefore has to outlive it.
const ScoreRow& row_of(const ScoreResult& result, std::string_view key) {
    for (const auto& row : result.rows) {
        if (row.key == key) return row;
    }
    // Static, so that the reference returned after a failure stays valid and the caller's
    // remaining checks can still run.
    static const ScoreRow NONE;
    ADD_FAILURE() << "no row " << key;
    return NONE;
}

// The marker for an absent parameter differs from an empty string, so a missing parameter cannot
// pass for an empty one.
std::string param(const ScoreRow& row, std::string_view name) {
    const std::string* value = row.params.find(name);
    return value ? *value : "<none>";
}

// One input field and the single row it should affect. The field is a name that product_with
// understands, while row is the key of the score row; the two often differ, as with
// "seo.description" and "meta". Values are text only, so null inputs are checked outside these
// tables.
struct CriterionCase {
    const char* what;
    const char* field;
    std::string value;
    const char* row;
    int points;
    const char* detail_key;
    const char* count;  // nullptr: the row has no count
};

class SeoScoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    void expect_cases(const std::vector<CriterionCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Held in a local because the row below refers into it.
            const ScoreResult result = product_seo_score(product_with(c.field, json::value(c.value)));
            const ScoreRow& row = row_of(result, c.row);
            EXPECT_EQ(row.score, c.points);
            EXPECT_EQ(row.detail_key, c.detail_key);
            // A null count only skips this comparison; it does not check that the parameter is
            // absent.
            if (c.count) EXPECT_EQ(param(row, "count"), c.count);
        }
    }
};

// The steps are 30 points from 100 characters, 20 from 40, 10 from 1, and 0 for nothing visible.
// Each limit is tested on both sides, and the count shown must be the one that was scored.
TEST_F(SeoScoreTest, DescriptionCountsTheVisibleCharactersOfItsHtml) {
    const char* sufficient = "score.text.sufficient";
    const char* improvable = "score.text.improvable";
    const char* short_key = "score.text.too_short";
    const char* missing = "product.seo.description_missing";
    // In the break case, 19 letters, a break for </p>, 19 letters, a break for <br> and one letter
    // give 19 + 1 + 19 + 1 + 1 = 41. The inner spaces are not collapsed either: 1 + 38 + 1 = 40.
    // With tags only, the breaks are all outer ones, so nothing is left to count.
    expect_cases({
        {"100 letters", "descriptionHtml", repeat_text("a", 100), "description", 30, sufficient, "100"},
        {"99 letters", "descriptionHtml", repeat_text("a", 99), "description", 20, improvable, "99"},
        {"40 letters", "descriptionHtml", repeat_text("a", 40), "description", 20, improvable, "40"},
        {"39 letters", "descriptionHtml", repeat_text("a", 39), "description", 10, short_key, "39"},
        {"1 letter", "descriptionHtml", "x", "description", 10, short_key, "1"},
        {"tags only", "descriptionHtml", "<p><br/></p><div></div>", "description", 0, missing, "0"},
        {"white space only", "descriptionHtml", " \n\t\u00a0 ", "description", 0, missing, "0"},
        {"tags are not characters", "descriptionHtml", "<p><strong>" + repeat_text("a", 99) + "</strong></p>",
         "description", 20, improvable, "99"},
        {"an entity is one character", "descriptionHtml", repeat_text("&amp;", 100), "description", 30, sufficient,
         "100"},
        {"numeric references too", "descriptionHtml", repeat_text("&#252;", 39) + "&#x15F;", "description", 20,
         improvable, "40"},
        {"Turkish letters count once", "descriptionHtml", repeat_text("ş", 50), "description", 20, improvable, "50"},
        {"100 Turkish letters", "descriptionHtml", repeat_text("ğ", 100), "description", 30, sufficient, "100"},
        {"an emoji counts once", "descriptionHtml", repeat_text("😀", 39), "description", 10, short_key, "39"},
        {"40 emoji", "descriptionHtml", repeat_text("😀", 40), "description", 20, improvable, "40"},
        // Line breaks standing for <br> and </p> stay and count; outer ones are trimmed.
        {"breaks count", "descriptionHtml", "<p>" + repeat_text("a", 19) + "</p><p>" + repeat_text("b", 19) + "<br>c</p>",
         "description", 20, improvable, "41"},
        {"inner spaces are kept", "descriptionHtml", "a" + repeat_text(" ", 38) + "b", "description", 20, improvable,
         "40"},
    });
}

// Full points need a length within both limits, which are themselves included: 25 to 60 for the
// title and 80 to 160 for the meta description. Any other text that is not empty gets 12, however
// far outside it is.
TEST_F(SeoScoreTest, SeoTitleAndMetaScoreFullInsideTheirRangeAndTwelveOutside) {
    const char* good = "score.text.good";
    const char* range = "score.text.range";
    // Unlike the description, these texts have white space runs collapsed before counting: 12
    // letters, a mixed run and 12 letters make 12 + 1 + 12 = 25. They are also plain text and not
    // HTML, so "&amp;" counts as five characters and 20 + 5 reaches the lower limit.
    expect_cases({
        {"title 25", "seo.title", repeat_text("a", 25), "seo_title", 25, good, "25"},
        {"title 60", "seo.title", repeat_text("a", 60), "seo_title", 25, good, "60"},
        {"title 24", "seo.title", repeat_text("a", 24), "seo_title", 12, range, "24"},
        {"title 61", "seo.title", repeat_text("a", 61), "seo_title", 12, range, "61"},
        {"title 1", "seo.title", "a", "seo_title", 12, range, "1"},
        {"title empty", "seo.title", "", "seo_title", 0, "product.seo.title_missing", "0"},
        {"title of spaces", "seo.title", "   \u2003", "seo_title", 0, "product.seo.title_missing", "0"},
        {"two letters, two spaces between", "seo.title", "a  b", "seo_title", 12, range, "3"},
        {"surrounding spaces (also Unicode ones) do not count", "seo.title",
         "\u00a0 " + repeat_text("a", 25) + "\u2003\n", "seo_title", 25, good, "25"},
        {"a run of mixed white space is one space", "seo.title", repeat_text("a", 12) + " \t\n\u00a0" + repeat_text("b", 12),
         "seo_title", 25, good, "25"},
        {"25 letters with ş and ğ", "seo.title", "Şık Çiçekli Yazlık Ğüzlük", "seo_title", 25, good, "25"},
        {"24 letters and an emoji", "seo.title", repeat_text("a", 24) + "😀", "seo_title", 25, good, "25"},
        {"entities are not decoded in a title", "seo.title", repeat_text("a", 20) + "&amp;", "seo_title", 25, good,
         "25"},
        {"meta 80", "seo.description", repeat_text("m", 80), "meta", 25, good, "80"},
        {"meta 160", "seo.description", repeat_text("m", 160), "meta", 25, good, "160"},
        {"meta 79", "seo.description", repeat_text("m", 79), "meta", 12, range, "79"},
        {"meta 161", "seo.description", repeat_text("m", 161), "meta", 12, range, "161"},
        {"meta empty", "seo.description", "", "meta", 0, "product.seo.meta_missing", "0"},
        {"meta of 80 Turkish letters", "seo.description", repeat_text("ü", 80), "meta", 25, good, "80"},
    });
    // Copied by value, because row_of returns a reference into a result that ends with this
    // statement.
    const ScoreRow title = row_of(product_seo_score(product_with("seo.title", "x")), "seo_title");
    EXPECT_EQ(param(title, "minimum"), "25");
    EXPECT_EQ(param(title, "maximum"), "60");
    // The limits are given even when the text is missing, so a message can state the wanted range
    // in that case too.
    const ScoreRow meta = row_of(product_seo_score(product_with("seo.description", "")), "meta");
    EXPECT_EQ(param(meta, "minimum"), "80");
    EXPECT_EQ(param(meta, "maximum"), "160");
}

// A handle that equals the slug made from it gets 10, any other that is not empty gets 5, and an
// empty one gets 0. Outer white space is removed before the comparison.
TEST_F(SeoScoreTest, HandleScoresTenOnlyWhenItIsItsOwnSlug) {
    const char* good = "product.seo.handle_good";
    const char* improvable = "product.seo.handle_improvable";
    // A lone hyphen is the edge between the lower two steps: it is no valid slug, but it is not
    // missing either, so it gets 5. The category has no middle step: any id that is not empty
    // earns all 10.
    expect_cases({
        {"words and digits", "handle", "kadin-elbise-42", "handle", 10, good, nullptr},
        {"one word", "handle", "elbise", "handle", 10, good, nullptr},
        {"trimmed first", "handle", "  elbise-mavi \t", "handle", 10, good, nullptr},
        {"upper case", "handle", "Kadin-elbise", "handle", 5, improvable, nullptr},
        {"Turkish letter", "handle", "kadın-elbise", "handle", 5, improvable, nullptr},
        {"doubled hyphen", "handle", "kadin--elbise", "handle", 5, improvable, nullptr},
        {"leading hyphen", "handle", "-elbise", "handle", 5, improvable, nullptr},
        {"trailing hyphen", "handle", "elbise-", "handle", 5, improvable, nullptr},
        {"underscore", "handle", "kadin_elbise", "handle", 5, improvable, nullptr},
        {"inner space", "handle", "kadin elbise", "handle", 5, improvable, nullptr},
        {"only a hyphen", "handle", "-", "handle", 5, improvable, nullptr},
        {"empty", "handle", "", "handle", 0, "product.seo.handle_missing", nullptr},
        {"category id", "category.id", "gid://shopify/TaxonomyCategory/aa-1", "category", 10,
         "product.seo.category_good", nullptr},
        {"empty category id", "category.id", "", "category", 0, "product.seo.category_missing", nullptr},
    });
    EXPECT_TRUE(row_of(product_seo_score(product_with("handle", "a-b")), "handle").params.empty());
    // A null category must score like an absent one rather than fail on the lookup of its id.
    EXPECT_EQ(row_of(product_seo_score(product_with("category", nullptr)), "category").score, 0);
}

// Absent keys and keys set to null have to give the same result, so both forms run through the
// same checks.
TEST_F(SeoScoreTest, AnEmptyProductScoresZeroWithEveryMissingKeyInOrder) {
    for (const json::object& empty :
         {json::object{}, json::object{{"descriptionHtml", nullptr}, {"seo", nullptr}, {"handle", nullptr},
                                       {"category", nullptr}}}) {
        const ScoreResult result = product_seo_score(empty);
        EXPECT_EQ(result.total, 0);
        // This stops the test if a row is missing, since rows[0] is read below.
        ASSERT_EQ(result.rows.size(), 5u);
        std::vector<std::string> keys, details, labels;
        std::vector<int> maxima;
        for (const auto& row : result.rows) {
            keys.emplace_back(row.key);
            details.emplace_back(row.detail_key);
            labels.emplace_back(row.label_key);
            maxima.push_back(row.max);
        }
        // The order is part of the contract: the missing-labels text lists the rows in this order,
        // and the criteria tables of the SEO centre are matched to them by position.
        EXPECT_EQ(keys, (std::vector<std::string>{"description", "seo_title", "meta", "handle", "category"}));
        EXPECT_EQ(details, (std::vector<std::string>{"product.seo.description_missing", "product.seo.title_missing",
                                                     "product.seo.meta_missing", "product.seo.handle_missing",
                                                     "product.seo.category_missing"}));
        EXPECT_EQ(labels, (std::vector<std::string>{"product.seo.description", "product.seo.title",
                                                    "product.seo.meta", "product.seo.handle",
                                                    "product.seo.category"}));
        // The maxima add up to 100, so the total can be read as a percentage.
        EXPECT_EQ(maxima, (std::vector<int>{30, 25, 25, 10, 10}));
        EXPECT_EQ(param(result.rows[0], "count"), "0");
    }
}

TEST_F(SeoScoreTest, AFullProductScoresOneHundredAndOnlyTheFiveInputsMatter) {
    // Each criterion is at its best: the description has 12 × 9 = 108 characters, above 100 even
    // with the last space trimmed, and the title of 40 and the meta description of 120 lie inside
    // their ranges.
    json::object full{{"id", "gid://shopify/Product/7"},
                      {"title", "Elbise"},
                      {"descriptionHtml", "<p>" + repeat_text("Açıklama ", 12) + "</p>"},
                      {"seo", json::object{{"title", repeat_text("t", 40)}, {"description", repeat_text("d", 120)}}},
                      {"handle", "yazlik-elbise"},
                      {"category", json::object{{"id", "gid://shopify/TaxonomyCategory/aa"}}},
                      {"tags", json::array{"yaz"}}};
    const ScoreResult result = product_seo_score(full);
    EXPECT_EQ(result.total, 100);
    // product_seo_inputs cuts a product down to what the score reads. Scoring the cut record must
    // give the identical result; a new criterion that reads another field has to be added there
    // too, or the two would drift apart.
    EXPECT_EQ(product_seo_score(product_seo_inputs(full)), result);

    // Changes only fields the score must ignore, including the plain title, which is easy to
    // mistake for the SEO title.
    json::object other = full;
    other["title"] = "Başka";
    other["tags"] = json::array{};
    other["vendor"] = "X";
    other["variants"] = json::object{{"nodes", json::array{json::object{{"id", "v"}}}}};
    other["media"] = json::object{{"nodes", json::array{}}};
    EXPECT_EQ(product_seo_score(other), result);
    // Equal inputs for two different products show that the ignored fields are left out, not
    // merely unscored.
    EXPECT_EQ(product_seo_inputs(other), product_seo_inputs(full));

    // Upper case means the handle no longer equals its slug, so it drops from 10 to 5 and the
    // total from 100 to 95.
    other["handle"] = "Yazlik-Elbise";
    EXPECT_EQ(product_seo_score(other).total, 95);
}

// Collections share the first four criteria with products but have their own label and missing
// keys. Their fifth row is the number of products instead of the category.
TEST_F(SeoScoreTest, CollectionsUseTheirOwnKeysAndScoreTheirProductCount) {
    const json::object empty;
    const ScoreResult none = collection_seo_score(empty);
    EXPECT_EQ(none.total, 0);
    ASSERT_EQ(none.rows.size(), 5u);
    EXPECT_EQ(none.rows[0].detail_key, "collection.seo.description_missing");
    EXPECT_EQ(none.rows[1].label_key, "collection.seo.title");
    EXPECT_EQ(none.rows[3].detail_key, "collection.seo.handle_missing");
    EXPECT_EQ(none.rows[4].key, "products");
    EXPECT_EQ(none.rows[4].detail_key, "collection.seo.products_missing");
    EXPECT_EQ(param(none.rows[4], "count"), "0");

    // Any count above zero earns the full 10. Null and empty text are read as 0, and "12" shows
    // that a number given as text is accepted. A negative count scores nothing but is still shown
    // as it is, not clamped to 0.
    const struct {
        json::value count;
        int points;
        const char* shown;
    } counts[] = {{nullptr, 0, "0"}, {"", 0, "0"}, {0, 0, "0"}, {1, 10, "1"}, {"12", 10, "12"}, {-3, 0, "-3"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(json::dump_line(c.count));
        const json::object collection{{"productsCount", json::object{{"count", c.count}}}};
        const ScoreRow& row = collection_seo_score(collection).rows[4];
        EXPECT_EQ(row.score, c.points);
        EXPECT_EQ(row.detail_key, c.points ? "collection.seo.products_good" : "collection.seo.products_missing");
        EXPECT_EQ(param(row, "count"), c.shown);
    }

    // Despite its name this is a mixed record: 40 characters of description give 20, a title one
    // over the limit 12, a meta description at its lower limit 25, a handle with a capital 5 and
    // the products 10, which makes 72.
    const json::object good{{"descriptionHtml", repeat_text("k", 40)},
                            {"seo", json::object{{"title", repeat_text("t", 61)}, {"description", repeat_text("d", 80)}}},
                            {"handle", "Yaz"},
                            {"productsCount", json::object{{"count", 4}}}};
    const ScoreResult scored = collection_seo_score(good);
    EXPECT_EQ(scored.total, 20 + 12 + 25 + 5 + 10);
    EXPECT_EQ(scored.rows[0].detail_key, "score.text.improvable");  // shared keys for results that are not missing
    EXPECT_EQ(scored.rows[1].detail_key, "score.text.range");
    EXPECT_EQ(scored.rows[3].detail_key, "collection.seo.handle_improvable");
}

// Two band scales exist side by side and must not be swapped: one returns Turkish names for SEO
// scores, the other fixed English words for general scores.
TEST_F(SeoScoreTest, BandsThresholdAndCoreBand) {
    // The limits are 40, 60 and 80, each belonging to the higher band. A missing score falls into
    // the lowest band here, while the core scale below calls it unknown.
    const std::pair<std::optional<int>, const char*> bands[] = {
        {std::nullopt, "Kritik"}, {0, "Kritik"}, {39, "Kritik"}, {40, "Düşük"}, {59, "Düşük"},
        {60, "Orta"},             {79, "Orta"},  {80, "İyi"},    {100, "İyi"},
    };
    for (const auto& [score, band] : bands) EXPECT_STREQ(_seo_score_band(score), band) << score.value_or(-1);
    // The limit for attention is where the top band starts, so a record needs attention exactly
    // when its band is not "İyi".
    EXPECT_TRUE(seo_needs_attention(79));
    EXPECT_FALSE(seo_needs_attention(80));

    // The limits here are 40, 70 and 80. Scores are not rounded first, so 39.9 stays critical. NaN
    // needs its own handling: it compares false with each limit, so a plain chain of less-than
    // tests would drop it into the last band.
    const std::pair<std::optional<double>, const char*> core[] = {
        {std::nullopt, "unknown"}, {39, "critical"}, {39.9, "critical"}, {40, "low"}, {69, "low"},
        {70, "medium"},            {79, "medium"},   {80, "good"},       {100, "good"},
        {std::nan(""), "unknown"}, {-1, "critical"},
    };
    for (const auto& [score, band] : core) EXPECT_STREQ(score_band(score), band) << score.value_or(-1);
    EXPECT_STREQ(score_band(65), "low");  // 60-69 is "Orta" in the SEO bands
    EXPECT_STREQ(_seo_score_band(65), "Orta");
}

// Labels are joined in row order for the rows whose score is below their maximum. A partly earned
// criterion is named just like one with no points.
TEST_F(SeoScoreTest, MissingLabelsNameEachShortCriterionOnce) {
    const ScoreResult empty = product_seo_score(json::object{});
    EXPECT_EQ(_seo_score_missing_labels(empty.rows),
              ui_text("product.seo.description") + " • " + ui_text("product.seo.title") + " • " +
                  ui_text("product.seo.meta") + " • " + ui_text("product.seo.handle") + " • " +
                  ui_text("product.seo.category"));
    // An empty list gives the text for no issue and not an empty string.
    EXPECT_EQ(_seo_score_missing_labels({}), ui_text("seo.entity.no_issue"));

    // Duplicates are judged by the shown text, not by the key: "b" and "c" have different label
    // keys, but their equal text appears once. Row "a" has the same label as "b" but is full, so
    // it must neither add the label nor hold it back.
    std::vector<ScoreRow> rows{{"a", "product.seo.title", 25, 25, "", {}},
                               {"b", "product.seo.title", 3, 25, "", {}},
                               {"c", "collection.seo.title", 0, 25, "", {}},  // same text as product.seo.title
                               {"handle", "", 5, 10, "", {}},                 // no label key: the key stands in
                               {"full", "product.seo.meta", 12, 10, "", {}}}; // above its maximum counts as full
    EXPECT_EQ(_seo_score_missing_labels(rows), ui_text("product.seo.title") + " • handle");
    // Together these two steps leave only row "a", which has 25 of 25. A list with rows but no
    // short one must give the same text as the empty list.
    rows.pop_back();
    rows.erase(rows.begin() + 1, rows.end());
    EXPECT_EQ(_seo_score_missing_labels(rows), ui_text("seo.entity.no_issue"));
}

}  // namespace
}  // namespace tessellor
