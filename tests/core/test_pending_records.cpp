// The record overlay, the write keys, the count of records a set of product
// plans writes, and the text keys of the catalog engines.
#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/changed_records.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/pending/write_keys.h"
#include "catalog_core/text/text_keys.h"

#include "tests/support/json_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace tessellor {
namespace {

using testing::array_from;
using testing::line;
using testing::object_from;

// The const pointee lets tests compare the overlay's result with the stored record by address, and
// no code can change the fixture through the pointer.
RecordPtr shared(const char* text) { return std::make_shared<const json::object>(object_from(text)); }

// The category path lookup handed to the overlay. It knows one id and echoes any other, so an
// unknown category shows its own id as both name and fullName.
std::string path_of(std::string_view id) {
    return id == "gid://shopify/TaxonomyCategory/aa-1" ? "Giyim > Gömlek" : std::string(id);
}

// The stored values differ from those the table of cases lays over them, so a field that was not
// replaced shows up at once. No case touches vendor, and collectionsToJoin is absent on purpose.
const char* const STORED_PRODUCT = R"({"id": "P1", "title": "Gömlek", "vendor": "Acme", "productType": "Üst",
    "tags": ["a"], "handle": "gomlek", "status": "ACTIVE", "descriptionHtml": "<p>x</p>",
    "seo": {"title": "S", "description": "D"},
    "category": {"id": "gid://shopify/TaxonomyCategory/aa-1", "name": "Gömlek", "fullName": "Giyim > Gömlek"},
    "variants": [{"id": "V1", "sku": "A"}], "metafields": []})";

// The checks compare addresses, not content: with no plan for the id, the caller must get the same
// record back rather than an equal copy.
TEST(RecordOverlay, WithoutAPlanTheStoredRecordItselfIsShown) {
    const RecordPtr stored = shared(STORED_PRODUCT);
    // The only plan belongs to P2 and changes the title, so an overlay that ignored the id would
    // show "Başka" for P1.
    PendingMap pending{{"P2", object_from(R"({"id": "P2", "payload": {"id": "P2", "title": "Başka"}})")}};
    EXPECT_EQ(_product_with_pending(stored, pending, path_of).get(), stored.get());
    EXPECT_EQ(_product_with_pending(stored, PendingMap(), path_of).get(), stored.get());
    EXPECT_EQ(_media_with_pending(stored, pending).get(), stored.get());
    // A missing stored record stays null even when the map holds plans; a plan alone does not
    // create a record to show.
    EXPECT_EQ(_product_with_pending(nullptr, pending, path_of), nullptr);
}

// Each case lays one payload over the same stored product and looks at one field. The seo case
// shows a merge by key: only the title is staged, so "T2" appears beside the stored description
// "D".
TEST(RecordOverlay, ProductFieldsTableOfCases) {
    struct Case {
        const char* name;
        const char* payload;
        const char* field;
        // The expected value as one line of JSON. The text "null" means the field is present and
        // null, while an empty string means the record has no such field.
        const char* shown;
    };
    const Case cases[] = {
        {"title", R"({"title": "Yeni"})", "title", R"("Yeni")"},
        {"tags whole", R"({"tags": ["b", "c"]})", "tags", R"(["b", "c"])"},
        {"status", R"({"status": "DRAFT"})", "status", R"("DRAFT")"},
        {"seo in full", R"({"seo": {"title": "T2", "description": "D2"}})", "seo", R"({"title": "T2", "description": "D2"})"},
        {"seo title alone keeps the stored description", R"({"seo": {"title": "T2"}})", "seo",
         R"({"title": "T2", "description": "D"})"},
        {"category null: no category", R"({"category": null})", "category", "null"},
        {"category empty: no category", R"({"category": ""})", "category", "null"},
        {"category known: its path", R"({"category": "gid://shopify/TaxonomyCategory/aa-1"})", "category",
         R"({"id": "gid://shopify/TaxonomyCategory/aa-1", "name": "Giyim > Gömlek", "fullName": "Giyim > Gömlek"})"},
        {"category unknown: the id as its name", R"({"category": "gid://shopify/TaxonomyCategory/zz-9"})", "category",
         R"({"id": "gid://shopify/TaxonomyCategory/zz-9", "name": "gid://shopify/TaxonomyCategory/zz-9", )"
         R"("fullName": "gid://shopify/TaxonomyCategory/zz-9"})"},
        {"metafields are not laid over", R"({"metafields": [{"id": "M", "value": "v"}]})", "metafields", "[]"},
        {"manual collections are not laid over", R"({"collectionsToJoin": ["C1"]})", "collectionsToJoin", ""},
    };
    const RecordPtr stored = shared(STORED_PRODUCT);
    // Taken before the loop because the cases share one stored record; a change made through any
    // of them would show as a difference here.
    const std::string stored_text = line(*stored);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json::object payload = object_from(c.payload);
        payload["id"] = "P1";
        PendingMap pending{{"P1", json::object{{"id", "P1"}, {"payload", payload}}}};
        const RecordPtr shown = _product_with_pending(stored, pending, path_of);
        // The mere presence of a plan gives a new record. This holds even for the metafields case,
        // where the field looked at still reads as stored.
        ASSERT_NE(shown.get(), stored.get());
        const auto* value = json::find(*shown, c.field);
        // The lookup gives a null pointer for an absent field, which becomes the empty text that
        // the collectionsToJoin case expects.
        EXPECT_EQ(value ? line(*value) : std::string(), c.shown);
        EXPECT_EQ(json::get_string(*shown, "vendor"), "Acme");  // the rest as stored
        EXPECT_EQ(line(*stored), stored_text);                   // the stored record is untouched
    }
}

TEST(RecordOverlay, VariantUpdatesAreNotLaidOverAndImagesTakeFilenameAndAlt) {
    const RecordPtr stored = shared(STORED_PRODUCT);
    // The product payload holds nothing but the id, and the staged sku "B" sits in
    // variant_updates. The shown variants must therefore still carry "A".
    PendingMap pending{{"P1", object_from(R"({"id": "P1", "payload": {"id": "P1"},
        "variant_updates": [{"id": "V1", "payload": {"id": "V1", "inventoryItem": {"sku": "B"}}}]})")}};
    EXPECT_EQ(line(_product_with_pending(stored, pending, path_of)->at("variants")), R"([{"id": "V1", "sku": "A"}])");

    const RecordPtr image = shared(R"({"id": "M1", "filename": "a.jpg", "alt": "eski", "url": "https://x/a.jpg"})");
    // The plan names alt but not filename, so the stored filename has to survive. The comparison
    // is on the whole line of text, so the order of the keys is checked too.
    const PendingMap images{{"M1", object_from(R"({"id": "M1", "payload": {"id": "M1", "alt": "yeni"}})")}};
    const RecordPtr shown = _media_with_pending(image, images);
    EXPECT_EQ(line(*shown), R"({"id": "M1", "filename": "a.jpg", "alt": "yeni", "url": "https://x/a.jpg"})");
    EXPECT_EQ(json::get_string(*image, "alt"), "eski");
}

// A key is made on the first request for a slot, stored inside the plan under _write_keys, and
// handed back on later requests.
TEST(WriteKeys, FormatStorageAndBlankKeys) {
    json::object plan{{"id", "P1"}};
    const std::string key = _pending_write_key(plan, "product");
    // The prefix has 13 characters and the random part 36. The size is asserted first because the
    // substr calls below rely on it.
    ASSERT_EQ(key.size(), std::string("tl54-product-").size() + 36);
    EXPECT_EQ(key.substr(0, 13), "tl54-product-");
    // Only lowercase hex digits may follow the prefix, so a hyphenated UUID, though also 36
    // characters long, would fail here.
    for (char c : key.substr(13)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << key;
    EXPECT_EQ(json::get_string(json::get_object(plan, "_write_keys"), "product"), key);
    EXPECT_EQ(_pending_write_key(plan, "product"), key);

    // A key of blanks counts as missing and is replaced, while a real key with blanks around it is
    // kept and returned trimmed. Making the media key must leave the product key alone.
    json::object blank = object_from(R"({"id": "P1", "_write_keys": {"media": "   ", "product": "  tl54-product-kept  "}})");
    const std::string made = _pending_write_key(blank, "media");
    EXPECT_EQ(made.substr(0, 11), "tl54-media-");
    EXPECT_EQ(json::get_string(json::get_object(blank, "_write_keys"), "media"), made);
    EXPECT_EQ(_pending_write_key(blank, "product"), "tl54-product-kept");

    // When _write_keys is not an object, asking for a key must still yield one instead of
    // throwing.
    json::object broken = object_from(R"({"id": "C", "_write_keys": "not a map"})");
    EXPECT_EQ(_pending_write_key(broken, "collection").substr(0, 16), "tl54-collection-");

    // The set drops duplicates, so its size reaches 200 only if all the keys made in the loop
    // differ.
    std::set<std::string> keys;
    for (int i = 0; i < 200; ++i) keys.insert(new_write_key("variants"));
    EXPECT_EQ(keys.size(), 200u);
}

// The ids name the records a run would write: a product only if its payload holds more than the
// id, then its variants.
TEST(ChangedRecordIds, CountsProductsWithRecordChangesAndEachVariant) {
    struct Case {
        const char* name;
        const char* plans;
        std::vector<std::string> ids;
    };
    // In the second case " V1 " trims to the V1 already counted, and the blank and missing ids add
    // nothing, which leaves V1 and P2. In the third an empty tags list still counts as a change,
    // since the key is present, while the string, the plan without an id and P3 without a payload
    // are passed over.
    const Case cases[] = {
        {"only variants: the variants, not the product",
         R"([{"id": "P1", "payload": {"id": "P1"}, "variant_updates": [{"id": "V1"}, {"id": "V2"}]}])", {"V1", "V2"}},
        {"one variant named by two plans counts once",
         R"([{"id": "P1", "payload": {"id": "P1"}, "variant_updates": [{"id": "V1"}]},
             {"id": "P2", "payload": {"id": "P2", "title": "x"}, "variant_updates": [{"id": " V1 "}, {"id": ""}, {}]}])",
         {"V1", "P2"}},
        {"a record change and its variants, in order",
         R"([{"id": "P1", "payload": {"id": "P1", "tags": []}, "variant_updates": [{"id": "V9"}]}, "not a plan",
             {"id": "", "payload": {"title": "no id"}}, {"id": "P3"}])",
         {"P1", "V9"}},
        {"nothing to write", R"([{"id": "P1", "payload": {"id": "P1"}}])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json::array plans = array_from(c.plans);
        EXPECT_EQ(changed_record_ids(plans), c.ids);
        PendingMap pending;
        // The map keys are plain positions such as "0" and "1", so the ids must come from the
        // plans themselves. Entries that are not objects go in as well and must be skipped here
        // too.
        for (std::size_t i = 0; i < plans.size(); ++i) pending[std::to_string(i)] = plans[i];
        EXPECT_EQ(changed_record_ids(pending), c.ids);
    }
}

TEST(TextKeys, CleanTextCanonicalKeyAndUniqueIds) {
    // Null, zero, false and empty containers all clean to an empty text, but true and nonzero
    // numbers keep theirs. Runs of blanks, the no-break space included, shrink to one space and
    // the ends are trimmed.
    const std::pair<json::value, std::string> clean_cases[] = {
        {nullptr, ""},         {"", ""},          {0, ""},         {false, ""},   {json::array(), ""},
        {json::object(), ""},  {0.0, ""},         {"  Acme \t\n Co  ", "Acme Co"}, {3, "3"},
        {2.5, "2.5"},          {true, "true"},    {json::array{"a"}, R"(["a"])"},
        {"a\u00A0\u00A0b", "a b"},
    };
    for (const auto& [value, text] : clean_cases) EXPECT_EQ(clean_text(value), text) << line(value);
    EXPECT_EQ(clean_text(std::string_view(" x  y ")), "x y");

    EXPECT_EQ(canonical_key(json::value("  ACME  Co ")), "acme co");
    // Full-width letters and the ideographic space must fold to their plain forms, which
    // lowercasing alone would not do.
    EXPECT_EQ(canonical_key(json::value("Acme Co")), canonical_key(json::value("ａｃｍｅ　co")));  // width and a wide blank
    // This needs full case folding, where ß becomes ss; a plain lowercase step would leave the two
    // keys different. The next check needs the ligature split into two letters.
    EXPECT_EQ(canonical_key(json::value("Straße")), canonical_key(json::value("STRASSE")));
    EXPECT_EQ(canonical_key(json::value("ﬁ")), "fi");
    EXPECT_EQ(canonical_key(json::value(0)), "");
    // Guards against folding so much that different names share a key.
    EXPECT_NE(canonical_key(json::value("Acme")), canonical_key(json::value("Acne")));

    // Ids are trimmed before they are compared, and the first appearance fixes the order. The
    // padded first id and the later plain one are one entry, the number 7 becomes the text "7"
    // once, and empty values are dropped.
    EXPECT_EQ(unique_record_ids(array_from(R"([" gid://shopify/Product/1 ", null, 0, "", false,
        "gid://shopify/Product/2", "gid://shopify/Product/1", 7, 7, [], "  "])")),
              (std::vector<std::string>{"gid://shopify/Product/1", "gid://shopify/Product/2", "7"}));
    // The overload for plain strings keeps the same rules: "b " repeats "b", and " a" comes out as
    // "a".
    EXPECT_EQ(unique_record_ids(std::vector<std::string>{"b", " a", "b ", "", "a"}),
              (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace tessellor
