// The literal text core of bulk find and replace: replacing and finding with
// and without case over Turkish letters and case variants, tag lists, the
// preview rows of the five fields with their staged updates, and the bulk
// workbook rows.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/bulk_fields.h"
#include "catalog_core/bulk/bulk_preview.h"
#include "catalog_core/bulk/bulk_rows.h"
#include "catalog_core/bulk/literal_text.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/store/rate_limit_text.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tessellor {
namespace {

using testing::array_from;
using testing::line;
using testing::object_from;

// One replacement: with case_sensitive false, the value and the find text are compared in folded
// form, but the result keeps the unmatched parts as they were written.
struct ReplaceCase {
    const char* value;
    const char* find;
    const char* replacement;
    bool case_sensitive;
    const char* expected;
};

// The search runs left to right and goes on after a match, so "aaa" with "aa" gives "ba": the last
// letter has no partner. Folding can lengthen a character: ß folds to ss. "STRASSE" and "ss" cover
// it whole and match, but "s" would cover half of it, so just the first letter of "Straße" is
// replaced. Text put in isn't searched again. An empty find text leaves the value alone, and "a b"
// with one blank doesn't match "a  b" with two.
const ReplaceCase REPLACE_CASES[] = {
    {"xABCyabc", "abc", "-", false, "x-y-"},
    {"xABCyabc", "abc", "-", true, "xABCy-"},
    {"aaaa", "aa", "b", true, "bb"},
    {"aaa", "aa", "b", false, "ba"},
    {"Abc", "abc", "abc", false, "abc"},
    {"Çay ÇAY çay", "çay", "Kahve", false, "Kahve Kahve Kahve"},
    {"Çay ÇAY çay", "çay", "Kahve", true, "Çay ÇAY Kahve"},
    {"ŞEKER şeker Şeker", "şeker", "bal", false, "bal bal bal"},
    {"ÜNLÜ Ünlü ünlü", "ünlü", "x", false, "x x x"},
    {"Öğle ÖĞLE", "öğle", "akşam", false, "akşam akşam"},
    // I folds to i, İ to i and a combining dot, ı stays dotless.
    {"ISTANBUL Istanbul", "istanbul", "X", false, "X X"},
    {"İstanbul", "istanbul", "X", false, "İstanbul"},
    {"İstanbul İSTANBUL", "İstanbul", "X", false, "X X"},
    {"ılık ILIK", "ılık", "X", false, "X ILIK"},
    {"Işık", "ışık", "X", false, "Işık"},
    {"Işık IŞIK", "Işık", "X", false, "X IŞIK"},
    // A match is made of whole characters of the value.
    {"Straße", "STRASSE", "X", false, "X"},
    {"Straße", "ss", "X", false, "StraXe"},
    {"Straße", "s", "X", false, "Xtraße"},
    {"ﬁle", "FILE", "x", false, "x"},
    {"", "a", "b", false, ""},
    {"abc", "", "x", false, "abc"},
    {"abc", "b", "", false, "ac"},
    {"  Yaz  ", "yaz", "Kış", false, "  Kış  "},
    // The find text and the replacement are literal: no pattern characters,
    // no references to the match, blanks kept as typed.
    {"axb a.b", "a.b", "X", false, "axb X"},
    {"Set (2) 2", "(2)", "[3]", false, "Set [3] 2"},
    {"a*b a+b", "*", "\\", true, "a\\b a+b"},
    {"100% pamuk", "%", " yüzde", false, "100 yüzde pamuk"},
    {"Yaz", "yaz", "$0 $1 \\1 &", false, "$0 $1 \\1 &"},
    {"a  b a b", "a b", "-", false, "a  b -"},
    {"Kış | İndirim", " | ", "/", true, "Kış/İndirim"},
    {"😀 Gül 😀", "😀", "☀", false, "☀ Gül ☀"},
    {"Élégant ÉLÉGANT", "élégant", "Şık", false, "Şık Şık"},
};

TEST(LiteralText, ReplaceCases) {
    for (const auto& c : REPLACE_CASES) {
        // The string_view picks the overload for plain text; there is another one for JSON values,
        // tested below.
        EXPECT_EQ(replace_text(std::string_view(c.value), c.find, c.replacement, c.case_sensitive), c.expected)
            << c.value << " / " << c.find << " / " << c.case_sensitive;
    }
}

TEST(LiteralText, BytesOutsideAMatchStayAsTheyAre) {
    // The literal is split because "\xffA" would be read as one longer hex number. Neither FF nor
    // a lone C3 at the end is valid UTF-8, yet both must come through untouched while the letters
    // around them are replaced.
    const std::string value = "a\xff" "A\xc3";
    EXPECT_EQ(replace_text(std::string_view(value), "a", "b"), "b\xff" "b\xc3");
    // A JSON null counts as empty text and a number as its digits: 1234 becomes "1234", and
    // replacing "23" leaves "1-4".
    EXPECT_EQ(replace_text(json::value(nullptr), "a", "b"), "");
    EXPECT_EQ(replace_text(json::value(1234), "23", "-"), "1-4");
}

// The same matching rules as a yes or no answer, so a value that contains a text is also one where
// a replacement would find something.
struct ContainsCase {
    const char* value;
    const char* find;
    bool case_sensitive;
    bool expected;
};

// The pairs with I, İ and ı follow the folding of the replace table: "INDIRIMI" matches "indirim",
// but "ILIK" doesn't match "ılık". An empty find text is found nowhere, where a plain substring
// search would find it everywhere.
const ContainsCase CONTAINS_CASES[] = {
    {"Yaz İndirimi", "İndirim", false, true},
    {"Yaz İndirimi", "indirim", false, false},  // İ folds to i and a combining dot
    {"YAZ INDIRIMI", "indirim", false, true},
    {"ISPARTA", "isparta", false, true},
    {"ılık", "ILIK", false, false},
    {"Şeker", "ŞEK", false, true},
    {"Şeker", "şek", true, false},
    {"xabcx", "abc", true, true},
    {"xABCx", "abc", true, false},
    {"Straße", "STRASSE", false, true},
    {"abc", "", false, false},
    {"", "a", false, false},
    {"a.b", "a.b", false, true},
    {"axb", "a.b", false, false},
    {"[Yaz]", "[yaz]", false, true},
    {"a b", "a  b", false, false},
};

TEST(LiteralText, ContainsCases) {
    for (const auto& c : CONTAINS_CASES) {
        EXPECT_EQ(contains_text(std::string_view(c.value), c.find, c.case_sensitive), c.expected)
            << c.value << " / " << c.find << " / " << c.case_sensitive;
    }
    // JSON values are turned into text as in replace_text: a number is searched by its digits and
    // a null as empty.
    EXPECT_TRUE(contains_text(json::value(1234), "23"));
    EXPECT_FALSE(contains_text(json::value(nullptr), "a"));
}

TEST(LiteralText, ReplaceTagsTrimsDropsBlanksAndSaysWhetherTheListChanged) {
    struct TagCase {
        const char* tags;
        const char* find;
        const char* replacement;
        const char* expected;
        bool changed;
    };
    const TagCase cases[] = {
        {R"(["Summer", "Sale"])", "Sale", "", R"(["Summer"])", true},
        {R"(["a", "b"])", "x", "y", R"(["a", "b"])", false},
        {R"(["Yaz", "kış"])", "KIŞ", "Yaz ", R"(["Yaz", "kış"])", false},
        {R"(["Yaz", "Kış"])", "kış", " Yaz ", R"(["Yaz", "Yaz"])", true},
        {R"([" Yaz "])", "x", "y", R"(["Yaz"])", true},
    };
    for (const auto& c : cases) {
        const auto [tags, changed] = replace_tags(array_from(c.tags), c.find, c.replacement);
        json::array got;
        for (const auto& tag : tags) got.emplace_back(tag);
        // Both lists are written out as JSON lines, so a difference in order, count or blanks
        // shows in the message.
        EXPECT_EQ(line(got), line(array_from(c.expected))) << c.tags;
        EXPECT_EQ(changed, c.changed) << c.tags;
    }
}

class BulkPreview : public ::testing::Test {
protected:
    // The expected labels are Turkish, so the language is set before each test and doesn't depend
    // on what ran earlier.
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

// Turns a JSON array into the shared records that the preview takes. An element that isn't an
// object throws, so a mistyped table entry doesn't pass unnoticed.
RecordList records(const char* text) {
    std::vector<json::object> out;
    for (const auto& value : array_from(text)) out.push_back(value.as_object());
    return share_records(std::move(out));
}

// The rows as [[id, title, before, after, payload, merge key], ...].
std::string rows_line(const std::vector<BulkPreviewMatch>& rows) {
    // Label and entity are left out of the line; the test checks them separately.
    json::array out;
    for (const auto& row : rows) {
        out.push_back(json::array{row.id, row.title, row.before, row.after, row.payload, row.merge_key});
    }
    return line(out);
}

// One preview over a few records. The pending text, where there is one, maps a record id to its
// staged entry, and expected is in the form that rows_line writes.
struct PreviewCase {
    const char* name;
    const char* field;
    const char* records;
    BulkReplace replace;
    const char* pending;  // nullptr: none
    const char* expected;
};

// A product title may not become empty, so "abc" replaced by nothing gives no row, while an SEO
// title may. A row needs a real change: "abc" to "abc" gives none, "ABC" to "abc" does. Tags are
// searched one by one and joined by " | " just for display, so "a | b" finds nothing, and an
// emptied tag stays in the payload as "". Where an entry is staged, its value is searched instead
// of the record's: "Yeni yaz" becomes "Yeni kış", though the record still says "Eski yaz".
const PreviewCase PREVIEW_CASES[] = {
    {"titles: every match, a title never blank", "product_title",
     R"([{"id": "P1", "title": "xABCyabc"}, {"id": "P2", "title": "abc"}, {"id": "P3", "title": "başka"}])",
     {"abc", "", false}, nullptr, R"([["P1", "xABCyabc", "xABCyabc", "xy", {"id": "P1", "title": "xy"}, "Ürün Adı"]])"},
    {"a replacement equal to the match gives no row; another case does", "product_title",
     R"([{"id": "P1", "title": "abc"}, {"id": "P2", "title": "ABC"}])", {"abc", "abc", false}, nullptr,
     R"([["P2", "ABC", "ABC", "abc", {"id": "P2", "title": "abc"}, "Ürün Adı"]])"},
    {"case-sensitive matching", "product_title", R"([{"id": "P1", "title": "Çay ÇAY"}])", {"ÇAY", "Kahve", true},
     nullptr, R"([["P1", "Çay ÇAY", "Çay ÇAY", "Çay Kahve", {"id": "P1", "title": "Çay Kahve"}, "Ürün Adı"]])"},
    {"an SEO title may become empty", "product_seo_title",
     R"([{"id": "P1", "title": "T", "seo": {"title": "Yaz"}}, {"id": "P2", "title": "U", "seo": null}])",
     {"yaz", "", false}, nullptr, R"([["P1", "T", "Yaz", "", {"id": "P1", "seo": {"title": ""}}, "SEO Başlığı"]])"},
    {"tags are replaced one by one and none is dropped", "product_tags",
     R"([{"id": "P1", "title": "T", "tags": ["Summer", "Sale"]}, {"id": "P2", "title": "", "tags": ["a", "b"]}])",
     {"Sale", "", false}, nullptr,
     R"([["P1", "T", "Summer | Sale", "Summer | ", {"id": "P1", "tags": ["Summer", ""]}, "Etiketler"]])"},
    {"a find text across the separator changes no tag", "product_tags",
     R"([{"id": "P1", "title": "T", "tags": ["a", "b"]}])", {"a | b", "c", false}, nullptr, "[]"},
    {"collection titles; a node without an id", "collection_title", R"([{"id": "C1", "title": "Yaz İndirimi"}, {"title": "Yaz"}])",
     {"Yaz", "Kış", false}, nullptr,
     R"([["C1", "Yaz İndirimi", "Yaz İndirimi", "Kış İndirimi", {"id": "C1", "title": "Kış İndirimi"}, "Koleksiyon Adı"],
         ["", "Yaz", "Yaz", "Kış", {"id": "", "title": "Kış"}, "Koleksiyon Adı"]])"},
    {"collection SEO titles over a staged entry", "collection_seo_title",
     R"([{"id": "C1", "title": "Yaz", "seo": {"title": "Eski yaz"}}])", {"yaz", "kış", false},
     R"({"C1": {"action": "update", "id": "C1", "payload": {"id": "C1", "seo": {"title": "Yeni yaz"}}}})",
     R"([["C1", "Yaz", "Yeni yaz", "Yeni kış", {"id": "C1", "seo": {"title": "Yeni kış"}}, "SEO Başlığı"]])"},
    {"product tags over a staged tag list", "product_tags", R"([{"id": "P1", "title": "T", "tags": ["yaz"]}])",
     {"yaz", "kış", false}, R"({"P1": {"id": "P1", "payload": {"id": "P1", "tags": ["yaz", "indirim"]}}})",
     R"([["P1", "T", "yaz | indirim", "kış | indirim", {"id": "P1", "tags": ["kış", "indirim"]}, "Etiketler"]])"},
    {"an empty find text gives no rows", "product_title", R"([{"id": "P1", "title": "abc"}])", {"", "x", false},
     nullptr, "[]"},
};

TEST_F(BulkPreview, RowsOfTheFiveFields) {
    for (const auto& c : PREVIEW_CASES) {
        SCOPED_TRACE(c.name);
        const BulkField* field = bulk_field(c.field);
        // An unknown key gives a null pointer, so the test has to stop here before the field is
        // used.
        ASSERT_NE(field, nullptr);
        const PendingMap pending = c.pending ? object_from(c.pending) : PendingMap();
        // A case without staged entries passes a null pointer rather than an empty map. The map is
        // a local that outlives the call.
        const auto rows = bulk_preview_matches(records(c.records), *field, c.replace, c.pending ? &pending : nullptr);
        EXPECT_EQ(rows_line(rows), line(array_from(c.expected)));
        for (const auto& row : rows) {
            // The entity tells product rows from collection rows and has to agree with the field
            // that made them.
            EXPECT_EQ(row.entity, field->entity);
            EXPECT_FALSE(row.label.empty());
        }
    }
}

TEST_F(BulkPreview, TheFiveFieldsAndTheirReadDocuments) {
    std::vector<std::string> keys;
    for (const auto& field : bulk_fields()) {
        keys.emplace_back(field.key);
        const std::string document = field.document;
        // rfind with position 0 can match at the very start and nowhere else, so this is a test of
        // the prefix. The operation name has to be the one that the field itself reports.
        EXPECT_EQ(document.rfind("query " + std::string(field.operation) + "($first:Int!,$after:String){", 0), 0u);
        // The root and its paging arguments must be spelled exactly so, with the page size and the
        // cursor passed as variables and the records sorted by id.
        EXPECT_NE(document.find(std::string(field.root()) + "(first:$first,after:$after,sortKey:ID)"), std::string::npos);
    }
    // The order of the fields is checked too, not just which ones there are.
    EXPECT_EQ(keys, (std::vector<std::string>{"product_title", "product_tags", "product_seo_title", "collection_title",
                                              "collection_seo_title"}));
    EXPECT_EQ(bulk_field("unknown"), nullptr);
}

TEST_F(BulkPreview, AProductRowBecomesAPlanAndACollectionPayloadMergesItsSeo) {
    const auto rows = bulk_preview_matches(records(R"([{"id": "P1", "title": "T", "seo": {"title": "Yaz"}}])"),
                                           *bulk_field("product_seo_title"), {"Yaz", "Kış", false});
    ASSERT_EQ(rows.size(), 1u);
    // The plan takes the row's payload as it is and describes the change in one diff line. "excel"
    // holds the row's merge key, the column name in the workbook, which differs from the label
    // shown to the user.
    EXPECT_EQ(line(bulk_product_plan(rows[0])),
              line(object_from(R"({"id": "P1", "title": "T", "payload": {"id": "P1", "seo": {"title": "Kış"}},
                                  "diff": [{"label": "Ürün SEO başlığı", "old": "Yaz", "new": "Kış", "excel": "SEO Başlığı"}]})")));
    // The inner "seo" objects are merged key by key: the title becomes "N" and the description "D"
    // stays, although the new payload doesn't name it. Outside "seo" a new key such as the handle
    // is added, and keys that only the first payload has are kept.
    EXPECT_EQ(line(merge_collection_payload(
                  object_from(R"({"id": "C1", "title": "A", "seo": {"title": "S", "description": "D"}})"),
                  object_from(R"({"id": "C1", "seo": {"title": "N"}, "handle": "h"})"))),
              line(object_from(R"({"id": "C1", "title": "A", "seo": {"title": "N", "description": "D"}, "handle": "h"})")));
}

TEST(RateLimitText, RateRefusalsAreRecognised) {
    // The wording differs from one source to another, and the case of the letters must not matter,
    // as the last text shows.
    for (const char* text : {"Throttled", "HTTP 429", "Too Many Requests", "Rate limit reached", "QUOTA EXCEEDED"}) {
        EXPECT_TRUE(is_rate_limit_error_text(text)) << text;
    }
    // A failed connection or another HTTP status isn't a rate refusal, and neither is an empty
    // text.
    for (const char* text : {"Bağlantı hatası", "HTTP 500", ""}) EXPECT_FALSE(is_rate_limit_error_text(text)) << text;
}

class BulkRows : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    // The language is shared by the whole process and the test below switches it to English, so it
    // is set back for the tests that follow.
    void TearDown() override { i18n::set_language("tr"); }
};

TEST_F(BulkRows, ProductCollectionAndImageRows) {
    // The record has the awkward shapes on purpose: an empty full category name, a null SEO
    // description, HTML with an entity, and a status in small letters.
    const json::object product = object_from(
        R"({"id": "P1", "title": "Kupa", "vendor": "Acme", "productType": "Mug", "tags": ["a", "b"],
            "category": {"id": "gid://cat/1", "name": "Mugs", "fullName": ""},
            "descriptionHtml": "<p>Bir</p><p>İki &amp; Üç</p>", "seo": {"title": "S", "description": null},
            "handle": "kupa", "status": "draft"})");
    // The empty full name falls back to "Mugs" and the null description becomes an empty cell. The
    // end of a paragraph turns into a line break, "&amp;" into "&", and "draft" is matched without
    // regard to case and worded as "Taslak".
    EXPECT_EQ(line(_bulk_product_excel_row(product)),
              line(object_from(R"({"Product ID": "P1", "Ürün Adı": "Kupa", "Marka": "Acme", "Product Type": "Mug",
                  "Shopify Kategori": "Mugs", "Shopify Kategori ID": "gid://cat/1", "Etiketler": "a | b",
                  "Açıklama": "Bir\nİki & Üç", "SEO Başlığı": "S", "SEO Meta Açıklaması": "",
                  "URL Tanıtıcısı": "kupa", "Durum": "Taslak"})")));
    // A status without a Turkish wording is shown as it came, so the cell isn't left blank. The
    // other fields are missing from this record, which must not fail.
    EXPECT_EQ(json::get_string(_bulk_product_excel_row(object_from(R"({"status": "UNLISTED"})")), "Durum"), "UNLISTED");

    // Two simple functions stand in for the wording of the rules, so the test covers where their
    // texts go and not how real rules are worded. Both must accept a null rule set, as a manual
    // collection has one.
    const CollectionRuleTexts rule_texts{
        [](const json::value& rules) { return std::string(rules.is_null() ? "" : "TÜMÜ"); },
        [](const json::value& rules) { return std::string(rules.is_null() ? "" : "Etiket = yaz"); }};
    const json::object automated = object_from(
        R"({"id": "C1", "title": "Yaz", "descriptionHtml": "<b>Yaz</b>", "handle": "yaz",
            "seo": {"title": "T", "description": "D"}, "image": {"url": "https://x/y.jpg"},
            "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "TAG"}]}})");
    // A rule set makes the collection automatic. The record has no product count, which gives 0
    // instead of an empty cell.
    EXPECT_EQ(line(_bulk_collection_excel_row(automated, rule_texts)),
              line(object_from(R"({"Collection ID": "C1", "Tip": "OTOMATİK", "Ürün Sayısı": 0, "Koleksiyon Adı": "Yaz",
                  "Koleksiyon Açıklaması": "Yaz", "SEO Başlığı": "T", "SEO Meta Açıklaması": "D",
                  "URL Tanıtıcısı": "yaz", "Koleksiyon Görsel URL": "https://x/y.jpg", "Eşleşme": "TÜMÜ",
                  "Koşullar": "Etiket = yaz"})")));
    // A null rule set makes the collection manual, with an empty condition cell. The count is
    // taken from inside the "productsCount" object.
    const json::object manual = _bulk_collection_excel_row(
        object_from(R"({"id": "C2", "ruleSet": null, "productsCount": {"count": 7}})"), rule_texts);
    EXPECT_EQ(json::get_string(manual, "Tip"), "MANUEL");
    EXPECT_EQ(json::get_int(manual, "Ürün Sayısı"), 7);
    EXPECT_EQ(json::get_string(manual, "Koşullar"), "");

    const json::object image = object_from(
        R"({"id": "M1", "product_ids": ["P1"], "product_titles": ["Kupa", "Bardak"], "alt": "Kupa görseli",
            "image": {"url": "https://cdn.shopify.com/files/kupa%20mavi.jpg?v=1"}})");
    // The file name is the last part of the URL path without the query and with its percent codes
    // decoded: "kupa%20mavi.jpg?v=1" becomes "kupa mavi.jpg". The URL column keeps the address as
    // it was. The titles are joined by " | ", and the missing file status gives an empty cell.
    EXPECT_EQ(line(_bulk_media_excel_row(image)),
              line(object_from(R"({"Media ID": "M1", "Product ID": "P1", "Ürün": "Kupa | Bardak",
                  "Dosya Adı": "kupa mavi.jpg", "ALT Metni": "Kupa görseli",
                  "Görsel URL": "https://cdn.shopify.com/files/kupa%20mavi.jpg?v=1", "Dosya Durumu": ""})")));

    // The row is keyed and worded in Turkish in every interface language.
    i18n::set_language("en");
    EXPECT_EQ(json::get_string(_bulk_product_excel_row(object_from(R"({"status": "ARCHIVED"})")), "Durum"), "Arşivlenmiş");
}

}  // namespace
}  // namespace tessellor
