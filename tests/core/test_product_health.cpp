// The product health score: every criterion at its limits, a complete and an
// empty product, and prices that are no finite number.
#include "catalog_core/scores/product_health.h"

#include "tests/support/text_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tessellor {
namespace {

using testing::repeat_text;

// All three fields take a json::value, so one helper can build variants with text, numbers, null
// or even an object in a field, which the price table below relies on.
json::object variant(json::value sku, json::value barcode, json::value price) {
    return json::object{{"id", "v"}, {"sku", std::move(sku)}, {"barcode", std::move(barcode)}, {"price", std::move(price)}};
}

// The baseline of this suite: tests change one area of it at a time, so a score under 100 can be
// put down to that change. Its description text is "Açıklama " twelve times, 12 × 9 = 108
// characters, just over the limit of 100. Collections stay empty on purpose: the tag alone has to
// earn the points that the two share.
json::object complete_product() {
    return json::object{
        {"id", "gid://shopify/Product/1"},
        {"title", "Kadın Yazlık Elbise"},
        {"descriptionHtml", "<p>" + repeat_text("Açıklama ", 12) + "</p>"},
        {"seo", json::object{{"title", repeat_text("t", 40)}, {"description", repeat_text("d", 100)}}},
        {"media", json::object{{"nodes", json::array{json::object{{"id", "m1"}, {"alt", "Ön"}},
                                                     json::object{{"id", "m2"}, {"alt", "Arka"}}}}}},
        {"variants", json::object{{"nodes", json::array{variant("S-1", "869", "149.90"), variant("S-2", "870", 10)}}}},
        {"category", json::object{{"id", "gid://shopify/TaxonomyCategory/aa"}}},
        {"vendor", "Marka"},
        {"productType", "Elbise"},
        {"totalInventory", 12},
        {"tags", json::array{"yaz"}},
        {"collections", json::object{{"nodes", json::array{}}}},
    };
}

// Compares whole phrases, so "ürün adı" is not found in a list that holds only "ürün adı kısa".
// The tables need this to tell a missing field from a short one.
bool has_issue(const ProductHealth& h, const std::string& issue) {
    return std::find(h.issues.begin(), h.issues.end(), issue) != h.issues.end();
}

TEST(ProductHealth, ACompleteProductScoresOneHundredInEveryArea) {
    const ProductHealth h = product_health(complete_product());
    EXPECT_EQ(h.score, 100);
    // Google Test evaluates the streamed message only on failure, and the check fails only when
    // the list has an entry, so front() is never called on an empty list.
    EXPECT_TRUE(h.issues.empty()) << h.issues.front();
    // The maxima add up to the full score: 20 + 15 + 45 + 20 = 100. The outer parentheses keep the
    // commas of the vector from being taken for separators of the macro's arguments.
    EXPECT_EQ(h.parts, (std::vector<std::pair<std::string, int>>{{"SEO", 20}, {"Medya", 15}, {"Katalog", 45}, {"Ticari", 20}}));
    EXPECT_EQ(h.part("Katalog"), 45);
    // An area name that does not exist gives 0 instead of an exception, so a mistyped name looks
    // the same as an area without points.
    EXPECT_EQ(h.part("unknown"), 0);
}

TEST(ProductHealth, AnEmptyProductListsEveryGapInOrder) {
    const ProductHealth h = product_health(json::object{});
    EXPECT_EQ(h.score, 0);
    // The comparison covers the order as well as the content, so a criterion moved in the
    // calculation fails here. No price phrase appears, because a product without variants has no
    // price to judge.
    EXPECT_EQ(h.issues, (std::vector<std::string>{"ürün adı", "açıklama", "SEO başlığı", "meta açıklaması", "görsel",
                                                  "görsel ALT", "Shopify kategorisi", "vendor/product type", "varyant",
                                                  "SKU", "barkod", "stok verisi", "koleksiyon/etiket"}));
    EXPECT_EQ(h.parts, (std::vector<std::pair<std::string, int>>{{"SEO", 0}, {"Medya", 0}, {"Katalog", 0}, {"Ticari", 0}}));
}

TEST(ProductHealth, EachCriterionAtItsLimits) {
    // Lengths count characters, not UTF-8 bytes: "Çiçekli" has 7 characters in 9 bytes and must
    // still be short. Entities count decoded, so a hundred "&amp;" are 100 characters, not 500.
    // Partial credit shows in the scores: a short title loses 5 points and a missing one 10, a
    // short description 7 and a missing one 15.
    const struct {
        const char* what;
        const char* field;
        json::value value;
        int score;               // of the whole product
        const char* issue;       // nullptr: none
    } cases[] = {
        {"title of 7", "title", "Çiçekli", 95, "ürün adı kısa"},
        {"title of 8", "title", "Çiçekliş", 100, nullptr},
        {"title of spaces", "title", "   ", 90, "ürün adı"},
        {"description of 99", "descriptionHtml", json::value("<p>" + repeat_text("ş", 99) + "</p>"), 93, "açıklama kısa"},
        {"description of 100", "descriptionHtml", json::value(repeat_text("&amp;", 100)), 100, nullptr},
        {"description of tags only", "descriptionHtml", "<p></p>", 85, "açıklama"},
        {"no vendor", "vendor", "", 98, "vendor/type eksik"},
        {"no category", "category", nullptr, 90, "Shopify kategorisi"},
        {"stock of 0 counts", "totalInventory", 0, 100, nullptr},
        {"stock of null", "totalInventory", nullptr, 95, "stok verisi"},
        {"no tags, no collections", "tags", json::array{" "}, 95, "koleksiyon/etiket"},
        {"tags as text", "tags", "yaz, indirim", 100, nullptr},
        {"images without an id do not count", "media", json::object{{"nodes", json::array{json::object{{"alt", "x"}}}}},
         85, "görsel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json::object p = complete_product();
        // Replaces the field in a fresh copy of the complete product, so no case inherits the
        // change of the one before it.
        p[c.field] = c.value;
        const ProductHealth h = product_health(p);
        EXPECT_EQ(h.score, c.score);
        // A named issue only has to be among the issues; it is the exact score that shows when a
        // second criterion was lost too. Without a named issue the list must be empty.
        if (c.issue) EXPECT_TRUE(has_issue(h, c.issue));
        else EXPECT_TRUE(h.issues.empty());
    }

    json::object seo_lengths = complete_product();
    // One character outside the limit on each side: 24 is too short for the title and 161 too long
    // for the description. Both texts exist, so the phrases speak of length, and half of the 20
    // points remain.
    seo_lengths["seo"] = json::object{{"title", repeat_text("t", 24)}, {"description", repeat_text("ü", 161)}};
    const ProductHealth seo = product_health(seo_lengths);
    EXPECT_EQ(seo.part("SEO"), 10);
    EXPECT_EQ(seo.issues, (std::vector<std::string>{"SEO başlık uzunluğu", "meta açıklama uzunluğu"}));
    // The upper ends still count: 60 for the title and 160 for the description.
    seo_lengths["seo"] = json::object{{"title", repeat_text("t", 60)}, {"description", repeat_text("d", 160)}};
    EXPECT_EQ(product_health(seo_lengths).part("SEO"), 20);

    json::object collections_only = complete_product();
    // The counterpart of the table's tag case: with no tags, a single collection is enough for the
    // full points.
    collections_only["tags"] = json::array{};
    collections_only["collections"] = json::object{{"nodes", json::array{json::object{{"id", "c1"}}}}};
    EXPECT_EQ(product_health(collections_only).score, 100);
}

TEST(ProductHealth, ImagesAltsAndVariantsScorePartly) {
    json::object p = complete_product();
    // Two of three images have a usable ALT text; the third holds only a blank and counts as
    // missing. That costs 2 of the 15 points.
    p["media"] = json::object{{"nodes", json::array{json::object{{"id", "1"}, {"alt", "a"}}, json::object{{"id", "2"}, {"alt", "b"}},
                                                    json::object{{"id", "3"}, {"alt", " "}}}}};
    ProductHealth h = product_health(p);
    EXPECT_EQ(h.part("Medya"), 13);
    EXPECT_EQ(h.issues, std::vector<std::string>{"bazı görsellerde ALT"});
    // The only image has no ALT text at all, so the phrase is the one for none, not the one for
    // some.
    p["media"] = json::object{{"nodes", json::array{json::object{{"id", "1"}}}}};
    EXPECT_EQ(product_health(p).issues, std::vector<std::string>{"görsel ALT"});

    p = complete_product();
    // One of two SKUs is missing, which costs 5 points. Both barcodes are missing too, one empty
    // and one null, and add only a phrase.
    p["variants"] = json::object{{"nodes", json::array{variant("S-1", "", "5"), variant("", nullptr, "5")}}};
    h = product_health(p);
    EXPECT_EQ(h.part("Ticari"), 15);
    EXPECT_EQ(h.issues, (std::vector<std::string>{"bazı SKU'lar eksik", "barkod (puan dışı)"}));
    p["variants"] = json::object{{"nodes", json::array{variant("", "1", "5")}}};
    EXPECT_EQ(product_health(p).issues, std::vector<std::string>{"SKU"});

    // Missing barcodes never change the score.
    p = complete_product();
    p["variants"] = json::object{{"nodes", json::array{variant("S", "", "5")}}};
    h = product_health(p);
    // A full score does not mean an empty issue list: the barcode phrase stays.
    EXPECT_EQ(h.score, 100);
    EXPECT_EQ(h.issues, std::vector<std::string>{"barkod (puan dışı)"});

    // No variants: neither the points nor the phrases of 9 to 11, three phrases instead.
    p = complete_product();
    // The barcode phrase is the plain "barkod" here, without the note that it is outside the
    // score.
    p["variants"] = json::object{{"nodes", json::array{}}};
    h = product_health(p);
    EXPECT_EQ(h.score, 85);
    EXPECT_EQ(h.issues, (std::vector<std::string>{"varyant", "SKU", "barkod"}));
}

TEST(ProductHealth, OnlyAFiniteNumberAboveZeroIsAPrice) {
    const double inf = std::numeric_limits<double>::infinity();
    // The whole text must be a number once outer blanks are gone, so "12,50" and "12.5 TL" fail.
    // "1e400" is well formed but too large for a double. Infinity is above zero, so a comparison
    // with zero alone would let it through.
    const struct {
        json::value price;
        bool counts;
    } cases[] = {
        {"149.90", true}, {" 9.9 ", true}, {"+5", true}, {12, true}, {0.01, true},
        {"0", false},     {0, false},      {"-3", false}, {"", false}, {nullptr, false},
        {"abc", false},   {"12,50", false}, {"12.5 TL", false}, {json::object{}, false},
        {"nan", false},   {"NaN", false},  {"inf", false}, {"Infinity", false}, {"-inf", false},
        {inf, false},     {std::nan(""), false}, {"1e400", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json::dump_line(c.price));
        json::object p = complete_product();
        // The first variant has a good price, so the result hangs on the second: one bad price
        // among several costs all 5 points.
        p["variants"] = json::object{{"nodes", json::array{variant("S-1", "1", "10"), variant("S-2", "2", c.price)}}};
        const ProductHealth h = product_health(p);
        EXPECT_EQ(h.part("Ticari"), c.counts ? 20 : 15);
        EXPECT_EQ(has_issue(h, "fiyat/varyant"), !c.counts);
    }
}

}  // namespace
}  // namespace tessellor
