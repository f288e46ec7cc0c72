// The prepared rows of the collection list: the search over titles, handles
// and rule words, the detail filters, the sort modes and heading sorts, and
// the banner counters.
#include "catalog_core/base/constants.h"
#include "catalog_core/collections/collection_rows.h"
#include "catalog_core/i18n/i18n.h"
#include "tests/support/json_text.h"
#include "tests/support/shipped_packs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessellor {
namespace {

using testing::object_from;

// The initialiser runs before main, so the environment is registered in time for googletest to set
// it up ahead of the first test. Googletest owns the object; the pointer must not be deleted.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// Each record lacks something different, and the expected lists below rest on that: a has SEO
// texts, an image and a count of 5; b has a count of 0 and one rule; c has no count and an empty
// rule list; d has an empty SEO title and no image. Changing one field can shift several cases at
// once.
std::vector<json::object> records() {
    return {
        object_from(R"({"id": "a", "title": "Yeni-Ürünler", "handle": "x", "productsCount": {"count": 5},
                       "seo": {"title": "t", "description": "d"}, "image": {"url": "u"}})"),
        object_from(R"({"id": "b", "title": "Kış", "handle": "yeni-urunler-2", "productsCount": {"count": 0},
                       "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "kampanya"}]}})"),
        object_from(R"({"id": "c", "title": "ağaç", "handle": "agac", "ruleSet": {"appliedDisjunctively": false, "rules": []}})"),
        object_from(R"({"id": "d", "title": "Yaz", "handle": "yaz", "productsCount": {"count": 12}, "seo": {"title": "", "description": "d"}})"),
    };
}

// A null second argument means that no pending entry exists, so the rows show the stored records
// in their given order.
std::vector<CollectionRow> rows_of(const std::vector<json::object>& recs) {
    std::vector<CollectionRow> rows;
    for (const auto& r : recs) rows.push_back(prepare_collection_row(r, nullptr));
    return rows;
}

// Ids come back in stored order, so the cases can compare whole lists. The search key is worked
// out from the query separately and passed beside the filter, as the row check takes both.
std::vector<std::string> passing(const CollectionFilter& filter) {
    std::vector<std::string> ids;
    for (const auto& row : rows_of(records())) {
        if (collection_row_passes(row, filter, collection_search_key(filter.query))) ids.push_back(row.id);
    }
    return ids;
}

TEST(CollectionRows, SearchAndFiltersOverTheStoredRecord) {
    struct Case {
        CollectionFilter filter;
        std::vector<std::string> ids;
    };
    // Fields left out of a case keep their defaults and filter nothing, as the first case shows.
    // Searching ignores case and Turkish letters and treats a hyphen like a blank, so "yeni ürün"
    // meets both the title Yeni-Ürünler and the handle yeni-urunler-2. An unknown type filters
    // nothing instead of hiding all rows. With two fields set, a row must meet both.
    const Case cases[] = {
        {{}, {"a", "b", "c", "d"}},
        {{.query = "yeni ürün"}, {"a", "b"}},  // title Yeni-Ürünler, handle yeni-urunler-2
        {{.query = "YENİ-ÜRÜN"}, {"a", "b"}},
        {{.query = "tag"}, {"b"}},             // the raw rule column
        {{.query = "Kampanya"}, {"b"}},
        {{.query = "AĞAÇ"}, {"c"}},
        {{.type = "Otomatik"}, {"b", "c"}},
        {{.type = "Manuel"}, {"a", "d"}},
        {{.score = "0-39"}, {"b", "c"}},
        {{.score = "40-69"}, {"a", "d"}},
        {{.score = "70-100"}, {}},
        {{.status = "SEO eksiği"}, {"b", "c", "d"}},
        {{.status = "Görselsiz"}, {"b", "c", "d"}},
        {{.status = "Boş koleksiyon"}, {"b", "c"}},  // a count of 0 or none
        {{.status = "Eksiksiz 100"}, {}},
        {{.query = "yaz", .type = "Manuel"}, {"d"}},
        {{.type = "anything else"}, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passing(c.filter), c.ids) << c.filter.query << "|" << c.filter.type << "|" << c.filter.score << "|"
                                            << c.filter.status;
    }
}

// Sorts a copy, so one row list serves many checks. The stable sort leaves rows the comparator
// calls equal in stored order. The default empty ticked id matches none of the rows used here.
std::vector<std::string> ordered(const CollectionSort& sort, const std::vector<CollectionRow>& rows,
                                 const std::string& ticked = {}) {
    std::vector<CollectionRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const CollectionRow& a, const CollectionRow& b) {
        return collection_row_before(a, a.id == ticked, b, b.id == ticked, sort);
    });
    std::vector<std::string> ids;
    for (const auto& r : sorted) ids.push_back(r.id);
    return ids;
}

// The type sort gives d, a where stored order would give a, d, so rows of one type are ordered by
// title. Likewise b (count 0) and c (no count) swap places with the direction, so the comparator
// itself decides that pair.
TEST(CollectionRows, SortModesAndHeadingSorts) {
    const auto rows = rows_of(records());
    EXPECT_EQ(ordered({}, rows), (std::vector<std::string>{"c", "b", "d", "a"}));  // ağaç, kış, yaz, yeni
    EXPECT_EQ(ordered({.mode = "Ad Z→A"}, rows), (std::vector<std::string>{"a", "d", "b", "c"}));
    EXPECT_EQ(ordered({.mode = "Ürün çok→az"}, rows), (std::vector<std::string>{"d", "a", "b", "c"}));
    EXPECT_EQ(ordered({.mode = "Ürün az→çok"}, rows), (std::vector<std::string>{"c", "b", "a", "d"}));
    EXPECT_EQ(ordered({.heading = "count"}, rows), (std::vector<std::string>{"c", "b", "a", "d"}));
    EXPECT_EQ(ordered({.heading = "count", .descending = true}, rows), (std::vector<std::string>{"d", "a", "b", "c"}));
    // Only the first row is checked: descending by pick brings the ticked row to the top.
    EXPECT_EQ(ordered({.heading = "pick", .descending = true}, rows, "d").front(), "d");
    EXPECT_EQ(ordered({.heading = "type"}, rows), (std::vector<std::string>{"d", "a", "c", "b"}));  // manuel < otomatik
}

// Descending order must come from swapping the two sides, not from negating the result. A negated
// "before" would call equal rows before each other, which std::stable_sort does not allow.
TEST(CollectionRows, EqualKeysKeepTheStoredOrderInBothDirections) {
    std::vector<json::object> same;
    for (const char* id : {"1", "2", "3"}) same.push_back(object_from((std::string(R"({"id": ")") + id + R"(", "title": "Aynı"})").c_str()));
    const auto rows = rows_of(same);
    EXPECT_EQ(ordered({.heading = "title"}, rows), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ordered({.heading = "title", .descending = true}, rows), (std::vector<std::string>{"1", "2", "3"}));
}

// The stored record is d, titled Yaz and without a rule set, while the draft renames it and adds a
// rule. That is why automated and stored_automated differ here.
TEST(CollectionRows, APendingDraftShowsWhileTheFiltersSeeTheStoredRecord) {
    const json::object stored = records()[3];
    const json::object entry = object_from(R"({"draft": {"id": "d", "title": "Sonbahar", "handle": "yaz",
        "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "x"}]},
        "productsCount": {"count": 12}}})");
    const CollectionRow row = prepare_collection_row(stored, &entry);
    EXPECT_EQ(row.title, "Sonbahar");
    EXPECT_TRUE(row.pending);
    EXPECT_TRUE(row.automated);
    EXPECT_FALSE(row.stored_automated);
    EXPECT_TRUE(collection_row_passes(row, {.query = "yaz"}, collection_search_key("yaz")));
    // This is the deciding check: the draft's handle is also "yaz", so the match above could come
    // from either record, but "sonbahar" occurs only in the draft.
    EXPECT_FALSE(collection_row_passes(row, {.query = "sonbahar"}, collection_search_key("sonbahar")));

    const json::object entry_without_draft;  // shown as stored, still pending
    const CollectionRow plain = prepare_collection_row(stored, &entry_without_draft);
    EXPECT_EQ(plain.title, "Yaz");
    EXPECT_TRUE(plain.pending);
}

// A rule set makes a collection automated even when its rule list is empty, so b and c are
// counted. Record a still needs attention despite its image and SEO texts, as it has no
// description.
TEST(CollectionRows, BannerCountersOverTheStoredRecords) {
    const auto summary = summarize_collection_rows(rows_of(records()));
    EXPECT_EQ(summary.total, 4u);
    EXPECT_EQ(summary.automated, 2u);
    EXPECT_EQ(summary.manual, 2u);
    EXPECT_EQ(summary.attention, 4u);
}

}  // namespace
}  // namespace tessellor
