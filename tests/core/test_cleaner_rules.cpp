// The cleaner's rules one at a time: small catalogs, each sitting on one edge
// of one rule, with the fields of the finding it must give.
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::array_from;
using testing::line;
using testing::object_from;

// Turns a JSON list into the shared records that analyze_catalog takes. Each element must be an
// object; "[]" gives an empty list, which the cases use for the side of the catalog they don't
// need.
RecordList records_of(const char* json_list) {
    std::vector<json::object> out;
    for (const auto& value : array_from(json_list)) out.push_back(value.as_object());
    return share_records(std::move(out));
}

// One small catalog and the finding it is about. Everything is kept as text, so a case can be
// read, and a new one added, without touching the test body.
struct RuleCase {
    const char* name;
    const char* products;     // JSON list
    const char* collections;  // JSON list
    const char* finding_id;   // the finding the case is about
    // Fields left out here are not compared, but a named field is compared whole: a case that
    // names params must list each of its entries.
    const char* expected;     // JSON map: the finding's fields the case checks; "null": no such finding
};

// Sorting puts capitals before small letters, so of nine spellings of "abcd" the list starts with
// "Abcd", "aBCD" and ends after six, while variant_count still says 9. In the tag case the target
// is "Abcd": product 1 has five other spellings and is listed five times, product 2 has four tags
// of which one is already right and is listed three times, which makes eight titles for two
// affected ids. In the SKU case three variants on two products give count 3, again with two ids.
const RuleCase RULE_CASES[] = {
    {"vendor values name the first 6 of the sorted forms",
     R"([{"id": "1", "vendor": "abcd"}, {"id": "2", "vendor": "abcD"}, {"id": "3", "vendor": "abCd"},
         {"id": "4", "vendor": "abCD"}, {"id": "5", "vendor": "aBcd"}, {"id": "6", "vendor": "aBcD"},
         {"id": "7", "vendor": "aBCd"}, {"id": "8", "vendor": "aBCD"}, {"id": "9", "vendor": "Abcd"}])",
     "[]", "vendor_variant:abcd",
     R"({"params": {"variant_count": 9, "values": "Abcd, aBCD, aBCd, aBcD, aBcd, abCD"}, "canonical": "Abcd"})"},
    {"tag values name the first 8 of the sorted forms, one product listed once per changing tag",
     R"([{"id": "1", "tags": ["abcd", "abcD", "abCd", "abCD", "aBcd"]},
         {"id": "2", "tags": ["aBcD", "aBCd", "aBCD", "Abcd"]}])",
     "[]", "tag_variant:abcd",
     R"({"params": {"variant_count": 9, "values": "Abcd, aBCD, aBCd, aBcD, aBcd, abCD, abCd, abcD"},
         "affected_ids": ["1", "2"], "affected_titles": ["1", "1", "1", "1", "1", "2", "2", "2"]})"},
    {"a category without a name is summed up by its id, the type as the first product wrote it",
     R"([{"id": "1", "productType": " Kupa ", "category": {"id": "gid://c/1", "name": "Mugs", "fullName": ""}},
         {"id": "2", "productType": "KUPA", "category": {"id": "gid://c/2", "name": ""}},
         {"id": "3", "productType": "kupa", "category": {"id": " gid://c/2 ", "fullName": "Home > Other"}}])",
     "[]", "category_drift:kupa",
     R"j({"variants": ["Mugs (1)", "gid://c/2 (2)"], "affected_ids": ["1", "2", "3"],
         "params": {"product_type": "Kupa", "category_count": 2}, "canonical": ""})j"},
    {"a category id of blanks is not missing as stored, and takes no part in the drift",
     R"([{"id": "1", "productType": "Kupa", "category": {"id": "  "}},
         {"id": "2", "productType": "Kupa", "category": {"name": "Mugs"}},
         {"id": "3", "productType": "Kupa", "category": {"id": "gid://c/1"}},
         {"id": "4", "productType": "Kupa", "category": {"id": "gid://c/2"}}])",
     "[]", "missing_category", R"({"affected_ids": ["2"], "params": {"count": 1}})"},
    {"presence keys held with no value count as present and empty",
     R"([{"id": "1", "mediaCount": null, "collections": null}, {"id": "2", "mediaCount": {}, "collections": {}},
         {"id": "3"}, {"id": "4", "mediaCount": {"count": 1}, "collections": {"nodes": [{"id": "c"}]}}])",
     "[]", "products_without_images", R"({"affected_ids": ["1", "2"], "params": {"count": 2}})"},
    {"collections without products, also with a productsCount of no value",
     "[]", R"([{"id": "k1", "productsCount": {"count": 0}}, {"id": "k2", "productsCount": null},
               {"id": "k3"}, {"id": "k4", "productsCount": {"count": 3}}])",
     "empty_collections", R"({"affected_ids": ["k1", "k2"], "entity_type": "collection"})"},
    {"SKUs are case-folded, one row per variant, also on one product",
     R"([{"id": "1", "title": "A", "variants": {"nodes": [{"sku": "s-1", "barcode": "B1"}, {"sku": "S-1 "}]}},
         {"id": "2", "title": "B", "variants": {"nodes": [{"sku": "s-1", "barcode": "b1"}]}}])",
     "[]", "duplicate_sku:s-1",
     R"({"params": {"target": "s-1", "count": 3}, "affected_ids": ["1", "2"],
         "affected_titles": ["A • s-1", "A • S-1", "B • s-1"], "variants": ["s-1"]})"},
    {"barcodes compare as written",
     R"([{"id": "1", "variants": {"nodes": [{"barcode": "B1"}]}}, {"id": "2", "variants": {"nodes": [{"barcode": "b1"}]}}])",
     "[]", "duplicate_barcode:B1", "null"},
    {"more variants counted than held",
     R"([{"id": "1", "variantsCount": {"count": 2}, "variants": {"nodes": [{"sku": "x"}]}},
         {"id": "2", "variantsCount": {"count": 1}, "variants": {"nodes": [{"sku": "y"}]}}, {"id": "3"}])",
     "[]", "variant_limit", R"({"affected_ids": ["1"], "severity": "review", "field": "variants"})"},
    {"duplicate titles name the sorted titles and the first as the target",
     R"([{"id": "1", "title": "Kupa, Seti!"}, {"id": "2", "title": "kupa seti"}, {"id": "3", "title": "KUPA  SETİ"}])",
     "[]", "duplicate_product:kupa seti",
     R"({"variants": ["kupa seti", "KUPA SETİ", "Kupa, Seti!"], "params": {"count": 3, "target": "kupa seti"}})"},
};

// Runs the whole analysis for each case and then looks at one finding. Other rules may fire on the
// same small catalog, so a case can't assume that its finding is the only one or the first.
TEST(CleanerRules, EachRuleAtItsEdges) {
    for (const auto& c : RULE_CASES) {
        SCOPED_TRACE(c.name);
        const std::vector<CleanerFinding> findings = analyze_catalog(records_of(c.products), records_of(c.collections));
        // Points into the findings vector of this round, so it must not be used after the round
        // ends.
        const CleanerFinding* found = nullptr;
        for (const auto& finding : findings) {
            if (finding.id == c.finding_id) found = &finding;
        }
        // The view makes this a comparison of text; comparing the raw pointers would compare
        // addresses. Barcodes "B1" and "b1" are such a case: they differ as written, so no finding
        // may exist. The round ends here because "null" is not an object that could be parsed
        // below.
        if (std::string_view(c.expected) == "null") {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        // Guards the dereference below. A missing finding ends the whole test, so the cases after
        // it are not run.
        ASSERT_NE(found, nullptr);
        const json::object dict = to_dict(*found);
        json::object picked;
        // Takes from the finding just the keys the case names, in the case's order, so both sides
        // have the same shape when they are compared as text.
        for (const auto& member : object_from(c.expected)) picked[member.key()] = dict.at(member.key());
        EXPECT_EQ(line(picked), line(object_from(c.expected)));
    }
}

}  // namespace
}  // namespace tessellor
