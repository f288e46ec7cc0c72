// The Product Center's rows, filters, order choices and banner figures, and
// the status texts they show.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/products/product_list_rows.h"
#include "catalog_core/products/product_status.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessellor {
namespace {

// The record is const once wrapped, so a test edits its json::object first and wraps it
// afterwards.
RecordPtr record(json::object o) { return std::make_shared<const json::object>(std::move(o)); }

// Every field that a row shows or a filter reads has a value here; tests erase or overwrite what
// they want missing. The two tags matter in this order, since one filter case searches across
// them.
json::object product(const std::string& id, const std::string& title) {
    return json::object{{"id", id},
                        {"title", title},
                        {"vendor", "Moda Evi"},
                        {"productType", "Gömlek"},
                        {"handle", "keten-gomlek"},
                        {"tags", json::array{"yaz", "Keten"}},
                        {"status", "ACTIVE"},
                        {"totalInventory", 7},
                        {"mediaCount", json::object{{"count", 2}}},
                        {"seo", json::object{{"title", "Keten"}, {"description", "Açıklama"}}},
                        {"category", json::object{{"id", "gid://shopify/TaxonomyCategory/aa"}, {"name", "Gömlekler"}}}};
}

// The query has to arrive in its normalized form: callers pass either the result of
// normalize_label or text already written that way, such as "modaev".
ProductListFilter filter_of(std::string query, ProductStatusChoice status, ProductImageChoice image,
                            ProductScoreChoice score) {
    ProductListFilter f;
    f.set_query(std::move(query));
    f.status = status;
    f.image = image;
    f.score = score;
    return f;
}

class ProductListRowsTest : public ::testing::Test {
protected:
    // The language is state of the whole process and the expected texts are Turkish, so it is set
    // before each test. This also undoes a switch to English left behind by a test that ended
    // early.
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

TEST_F(ProductListRowsTest, ARowShowsTheProductAndKeepsItsKeys) {
    json::object p = product("p1", "Keten Gömlek");
    const ProductListRow row = make_product_list_row(record(p), false);
    EXPECT_EQ(row.id, "p1");
    EXPECT_EQ(row.title, "Keten Gömlek");
    // The key is the title in lower case with the Turkish letters folded and the blank removed,
    // the same form that queries have.
    EXPECT_EQ(row.title_key, "ketengomlek");
    EXPECT_EQ(row.category, "Gömlekler");
    EXPECT_EQ(row.status_text, "Aktif");
    EXPECT_TRUE(row.has_stock);
    EXPECT_EQ(row.stock, 7);
    EXPECT_EQ(row.media_count, 2);
    EXPECT_FALSE(row.seo_missing);

    p.erase("totalInventory");
    // A status of null is shown as "Aktif" while the row's own status stays empty. The two differ
    // on purpose in these checks, and the filter for active products goes by the empty one.
    p["status"] = nullptr;
    // One blank SEO field is enough to count as missing, even with the other filled in. A title of
    // blanks is treated as no title.
    p["seo"] = json::object{{"title", "  "}, {"description", "x"}};
    const ProductListRow bare = make_product_list_row(record(p), true);
    EXPECT_FALSE(bare.has_stock);
    EXPECT_EQ(bare.stock, 0);  // missing inventory sorts as 0
    EXPECT_EQ(bare.status_text, "Aktif");
    EXPECT_EQ(bare.status, "");
    EXPECT_TRUE(bare.seo_missing);
    EXPECT_TRUE(bare.pending);
}

TEST_F(ProductListRowsTest, FiltersTableOfCases) {
    json::object p = product("p1", "red-shirt");
    // Score, image count and status are overwritten after the row is built, so each case controls
    // exactly what the filters compare and does not depend on how the score is calculated. The
    // search text still comes from the product.
    const auto row_with = [&](int score, std::int64_t media, json::value status) {
        ProductListRow row = make_product_list_row(record(p), false);
        row.score = score;
        row.media_count = media;
        row.status = json::text_of(status);
        return row;
    };
    struct Case {
        const char* what;
        ProductListRow row;
        ProductListFilter filter;
        bool shown;
    };
    // The score ranges meet without a gap or an overlap: low ends at 39, middle runs from 40 to
    // 69, high starts at 70. Text is matched as a part of the normalized fields, so "modaev" finds
    // "Moda Evi" and "yazketen" finds the tags "yaz" and "Keten" joined. A query of punctuation
    // normalizes to nothing and hides no row.
    const Case cases[] = {
        {"punctuation only filters nothing", row_with(50, 1, "ACTIVE"), filter_of(normalize_label(" ?! - "), ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::all), true},
        {"red shirt finds red-shirt", row_with(50, 1, "ACTIVE"), filter_of(normalize_label("red shirt"), ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::all), true},
        {"vendor", row_with(50, 1, "ACTIVE"), filter_of("modaev", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::all), true},
        {"product type", row_with(50, 1, "ACTIVE"), filter_of("gomlek", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::all), true},
        {"tags joined", row_with(50, 1, "ACTIVE"), filter_of("yazketen", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::all), true},
        {"no match", row_with(50, 1, "ACTIVE"), filter_of("pantolon", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::all), false},
        {"no status hidden by Aktif", row_with(50, 1, ""), filter_of("", ProductStatusChoice::active, ProductImageChoice::all, ProductScoreChoice::all), false},
        {"draft", row_with(50, 1, "DRAFT"), filter_of("", ProductStatusChoice::draft, ProductImageChoice::all, ProductScoreChoice::all), true},
        {"archived vs active", row_with(50, 1, "ARCHIVED"), filter_of("", ProductStatusChoice::active, ProductImageChoice::all, ProductScoreChoice::all), false},
        {"39 is low", row_with(39, 1, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::low), true},
        {"40 is middle", row_with(40, 1, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::middle), true},
        {"40 not low", row_with(40, 1, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::low), false},
        {"69 is middle", row_with(69, 1, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::middle), true},
        {"70 is high", row_with(70, 1, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::high), true},
        {"70 not middle", row_with(70, 1, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::all, ProductScoreChoice::middle), false},
        {"with images", row_with(50, 0, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::with_images, ProductScoreChoice::all), false},
        {"without images", row_with(50, 0, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::without_images, ProductScoreChoice::all), true},
        {"one image", row_with(50, 2, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::single_image, ProductScoreChoice::all), false},
        {"2+ images", row_with(50, 2, "ACTIVE"), filter_of("", ProductStatusChoice::all, ProductImageChoice::several_images, ProductScoreChoice::all), true},
    };
    for (const auto& c : cases) EXPECT_EQ(_product_matches_filters(c.row, c.filter), c.shown) << c.what;
}

TEST_F(ProductListRowsTest, ChoicesReadTheirSourcePhrases) {
    EXPECT_EQ(product_status_choice("Arşivlenmiş"), ProductStatusChoice::archived);
    EXPECT_EQ(product_status_choice("Taslak"), ProductStatusChoice::draft);
    EXPECT_EQ(product_status_choice("Tümü"), ProductStatusChoice::all);
    // An unknown phrase falls back to the choice that hides nothing.
    EXPECT_EQ(product_status_choice("başka"), ProductStatusChoice::all);
    EXPECT_EQ(product_image_choice("2+ görselli"), ProductImageChoice::several_images);
    EXPECT_EQ(product_score_choice("40-69"), ProductScoreChoice::middle);
    // The flag in each order is true for descending, so "Puan düşük→yüksek" is score with false.
    // The last entry fixes the fallback: an unknown phrase sorts by score, lowest first.
    const std::pair<const char*, ProductSortChoice> orders[] = {
        {"Puan düşük→yüksek", {"score", false}}, {"Puan yüksek→düşük", {"score", true}},
        {"Ad A→Z", {"title", false}},            {"Ad Z→A", {"title", true}},
        {"Stok çok→az", {"stock", true}},        {"Görsel az→çok", {"media", false}},
        {"başka", {"score", false}},
    };
    for (const auto& [phrase, order] : orders) EXPECT_EQ(product_sort_choice(phrase), order) << phrase;
}

TEST_F(ProductListRowsTest, MetricsRoundTheMeanHalfToEven) {
    // Derives the other figures from the score, so one list of numbers drives all metrics: an even
    // score gives a row without images, an odd one a row with one image, and a score above 72
    // marks SEO as missing.
    const auto rows_with = [](std::vector<int> scores) {
        std::vector<ProductRowPtr> rows;
        for (int s : scores) {
            auto row = std::make_shared<ProductListRow>();
            row->score = s;
            row->media_count = s % 2;
            row->seo_missing = s > 72;
            rows.push_back(row);
        }
        return rows;
    };
    // Without rows there is no mean to divide out; all figures keep their default values.
    EXPECT_EQ(product_list_metrics({}), ProductListMetrics{});
    // The mean is 72.5 here and 73.5 on the next line. Both go to the even neighbour, 72 and 74,
    // where rounding halves up would give 73 for the first.
    EXPECT_EQ(product_list_metrics(rows_with({72, 73})).mean_score, 72);
    EXPECT_EQ(product_list_metrics(rows_with({73, 74})).mean_score, 74);
    // The sum is 179 and 179 / 4 = 44.75, which rounds to 45. Low are 10 and 39, since 40 is
    // already outside; 10, 40 and 90 are even and so have no image; only 90 is above 72.
    const ProductListMetrics m = product_list_metrics(rows_with({10, 39, 40, 90}));
    EXPECT_EQ(m.total, 4);
    EXPECT_EQ(m.mean_score, 45);
    EXPECT_EQ(m.low_scores, 2);
    EXPECT_EQ(m.without_images, 3);
    EXPECT_EQ(m.seo_missing, 1);
    // The arguments are the sum and the count: 5 / 2 = 2.5 goes down to 2, and 7 / 2 = 3.5 goes up
    // to 4.
    EXPECT_EQ(mean_half_even(5, 2), 2);
    EXPECT_EQ(mean_half_even(7, 2), 4);
}

TEST_F(ProductListRowsTest, RowsLayThePlanOverAndReuseUnchangedRows) {
    // The score memo outlives a single test, so it is emptied to start from a known state.
    clear_score_memo_for_tests();
    const RecordList stored = {record(product("p1", "Keten Gömlek")), record(product("p2", "Pamuk Tişört")),
                               record(json::object{{"title", "kimliksiz"}})};
    PendingMap plans;
    // The same memo goes into every build below; it is what lets a later build hand out a row
    // object again.
    ProductRowMemo memo;
    const auto first = build_product_list_rows(stored, plans, memo);
    ASSERT_EQ(first.size(), 2u);  // the record without id is skipped
    EXPECT_FALSE(first[0]->pending);

    // Plans are keyed by product id, and their payload is laid over the stored product for
    // display. The stored record itself stays as it was; only the row of p2 has to change.
    plans["p2"] = json::object{{"payload", json::object{{"id", "p2"}, {"title", "Yeni Tişört"}, {"status", "DRAFT"}}}};
    const auto second = build_product_list_rows(stored, plans, memo);
    // Compares the pointers, not the contents: an equal but newly made row would fail.
    EXPECT_EQ(second[0], first[0]);  // the same row object: nothing to announce
    EXPECT_NE(second[1], first[1]);
    EXPECT_TRUE(second[1]->pending);
    EXPECT_EQ(second[1]->title, "Yeni Tişört");
    EXPECT_EQ(second[1]->status, "DRAFT");
    EXPECT_EQ(second[1]->status_text, "Taslak");
    // Three rows were built, p1 and p2 in the first pass and p2 again in the second, and one was
    // reused, p1 in the second pass.
    EXPECT_EQ(memo.counts(), std::make_pair(std::int64_t{3}, std::int64_t{1}));

    i18n::set_language("en");
    const auto english = build_product_list_rows(stored, plans, memo);
    EXPECT_NE(english[0], first[0]);  // rows hold translated texts
    EXPECT_EQ(english[0]->status_text, "Active");
    // Puts the shared language back, as it would otherwise stay English after this test.
    i18n::set_language("tr");
}

TEST_F(ProductListRowsTest, StatusTextsBothWays) {
    // Blanks around the status and its letter case do not matter.
    EXPECT_EQ(product_status_display(" archived "), "Arşivlenmiş");
    EXPECT_EQ(product_status_display("DRAFT"), "Taslak");
    EXPECT_EQ(product_status_display(""), "Aktif");
    // A status without a text of its own is shown as "Aktif", just like an empty one, so the shown
    // text does not always lead back to the stored status.
    EXPECT_EQ(product_status_display("UNLISTED"), "Aktif");
    // Each case is the typed text, the product's current status and the expected result. The
    // current status matters for "pasif": an archived product stays archived, while an active one
    // becomes a draft. English words are understood while the language is Turkish.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Aktif", "DRAFT", "ACTIVE"},     {" taslak ", "ACTIVE", "DRAFT"}, {"Arşivlenmiş", "ACTIVE", "ARCHIVED"},
        {"Archived", "ACTIVE", "ARCHIVED"}, {"pasif", "ARCHIVED", "ARCHIVED"}, {"Pasif", "ACTIVE", "DRAFT"},
        {"inactive", "DRAFT", "DRAFT"},   {"draft", "ACTIVE", "DRAFT"},
    };
    for (const auto& [text, current, expected] : cases) {
        EXPECT_EQ(product_status_from_display(text, current), expected) << text;
    }
    // An empty or unknown word is refused with an exception; it does not quietly keep the current
    // status.
    for (const char* bad : {"", "   ", "satışta"}) {
        EXPECT_THROW(product_status_from_display(bad, "ACTIVE"), ShopifyError) << bad;
    }
    i18n::set_language("en");
    EXPECT_EQ(product_status_from_display("Draft", "ACTIVE"), "DRAFT");  // the English text maps back
    EXPECT_EQ(product_status_display("ARCHIVED"), "Archived");
    i18n::set_language("tr");
}

}  // namespace
}  // namespace tessellor
