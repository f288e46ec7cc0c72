/*
 * Supplies catalog data for the cleaner in two forms. A small handwritten catalog with short ids
 * such as "p1" is parsed into record lists, analysed once and kept for lookups by finding or
 * record id; the same text, with its ids rewritten to Shopify's form, can fill a FakeCatalog.
 * Separately, generated products are reshaped to the same layout, with irregular values at fixed
 * index steps. cleaner_fixture_gid links the short ids to those in the fake store.
 */
#include "tests/support/cleaner_fixtures.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/fake_backend.h"

#include <gtest/gtest.h>

namespace tessellor::testing {
namespace {

// Text that does not parse gives a null value here, without reporting an error.
json::value parsed(const char* text) {
    auto value = json::parse(text);
    return value ? *value : json::value();
}

RecordList shared_list(const char* text) {
    const json::value list = parsed(text);
    std::vector<json::object> records;
    for (const auto& value : list.as_array()) records.push_back(value.as_object());
    return share_records(std::move(records));
}

// Many values differ only in case, blanks or punctuation: vendors "Acme", "Acme " and "ACME", SKUs
// "AB-1" and "ab-1 ", titles "Çanta Seti" and "canta-seti". Barcode 111 is on both p1 and p3, p2
// counts 3 variants but lists one, and p4 has no counts at all. An edit to one record can
// therefore change findings that involve others.
const char* const PRODUCTS = R"([
  {"id": "p1", "title": "Acme Kupa", "vendor": "Acme", "productType": "Kupa", "tags": ["red", "yaz"],
   "category": {"id": "gid://cat/1", "name": "Mugs", "fullName": "Home > Mugs"},
   "variants": {"nodes": [{"id": "v11", "sku": "AB-1", "barcode": "111"}, {"id": "v12", "sku": "ab-1 ", "barcode": "222"}]},
   "variantsCount": {"count": 2}, "mediaCount": {"count": 1}, "collections": {"nodes": [{"id": "c1"}]}},
  {"id": "p2", "title": "Acme Kupa Mavi", "vendor": "Acme ", "productType": "kupa", "tags": ["Red", "blue"],
   "category": {"id": "gid://cat/1", "name": "Mugs", "fullName": "Home > Mugs"},
   "variants": {"nodes": [{"id": "v21", "sku": "X-2", "barcode": "333"}]},
   "variantsCount": {"count": 3}, "mediaCount": {"count": 0}, "collections": {"nodes": []}},
  {"id": "p3", "title": "Çanta Seti", "vendor": "ACME", "productType": "Kupa", "tags": ["RED"],
   "category": {"id": "gid://cat/2", "name": "Bags", "fullName": ""},
   "variants": {"nodes": [{"id": "v31", "sku": "C-3", "barcode": "111"}]},
   "variantsCount": {"count": 1}, "mediaCount": {"count": 2}, "collections": {"nodes": [{"id": "c1"}]}},
  {"id": "p4", "title": "canta-seti", "vendor": "ACME", "productType": "", "tags": [], "category": null,
   "variants": {"nodes": []}},
  {"id": "p5", "title": "a 1", "vendor": "", "productType": "Defter", "tags": ["Yaz ", "Red"], "category": {"id": ""},
   "variants": {"nodes": [{"id": "v51", "sku": "", "barcode": ""}]},
   "variantsCount": {"count": 1}, "mediaCount": {"count": 3}, "collections": {"nodes": [{"id": "c2"}]}},
  {"id": "p6", "title": "Acme  Kupa", "vendor": "Acme", "productType": "Defter", "tags": [],
   "category": {"id": "gid://cat/3", "name": "Notebooks", "fullName": "Office > Notebooks"},
   "variants": {"nodes": [{"id": "v61", "sku": "D-6", "barcode": "666"}]},
   "variantsCount": {"count": 1}, "mediaCount": {"count": 1}, "collections": {"nodes": [{"id": "c1"}]}}
])";

// c1 and c2 differ only in case, c3 has the same title as product p5, c4 has no product count and
// c5 has an empty title.
const char* const COLLECTIONS = R"([
  {"id": "c1", "title": "Yaz İndirimi", "productsCount": {"count": 5}},
  {"id": "c2", "title": "yaz indirimi", "productsCount": {"count": 0}},
  {"id": "c3", "title": "a 1", "productsCount": {"count": 1}},
  {"id": "c4", "title": "A-1"},
  {"id": "c5", "title": "", "productsCount": {"count": 2}}
])";

// Every "id" member of the value and below, in Shopify's form.
void with_shopify_ids(json::value& value) {
    if (value.is_array()) {
        for (auto& item : value.get_array()) with_shopify_ids(item);
        return;
    }
    if (!value.is_object()) return;
    for (auto& member : value.get_object()) {
        if (member.key() == "id" && member.value().is_string()) {
            member.value() = cleaner_fixture_gid(std::string(member.value().get_string()));
        } else {
            with_shopify_ids(member.value());
        }
    }
}

json::array store_records(const char* text) {
    json::value list = parsed(text);
    with_shopify_ids(list);
    for (auto& record : list.get_array()) record.get_object()["updatedAt"] = "2026-01-05T10:00:00Z";
    return list.get_array();
}

}  // namespace

const std::vector<CleanerFinding>& cleaner_fixture_findings() {
    // The analysis runs on the first call only, and the result lives until the program ends, so
    // references to findings stay valid across tests.
    static const std::vector<CleanerFinding> findings =
        analyze_catalog(cleaner_fixture_products(), cleaner_fixture_collections());
    return findings;
}

const CleanerFinding& cleaner_fixture_finding(const std::string& id) {
    for (const auto& finding : cleaner_fixture_findings()) {
        if (finding.id == id) return finding;
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the first finding stands in. That needs the analysis to have found at least
    // one.
    ADD_FAILURE() << "no finding " << id;
    return cleaner_fixture_findings().front();
}

const RecordMap& cleaner_fixture_by_id() {
    static const RecordMap by_id = index_records_by_id(cleaner_fixture_products());
    return by_id;
}

std::string cleaner_fixture_gid(const std::string& id) {
    // The empty id has to leave first, as substr(1) would throw on it and front() needs a
    // character.
    if (id.empty()) return id;
    const std::string number = id.substr(1);
    switch (id.front()) {
        case 'p': return "gid://shopify/Product/" + number;
        case 'c': return "gid://shopify/Collection/" + number;
        case 'v': return "gid://shopify/ProductVariant/" + number;
        default: return id;
    }
}

// Products and collections are replaced, but the catalog's images stay as they were.
void fill_cleaner_fixture_catalog(FakeCatalog& catalog) {
    catalog.products = store_records(PRODUCTS);
    catalog.collections = store_records(COLLECTIONS);
}

// Each call parses the text afresh, so two calls share no records.
RecordList cleaner_fixture_products() { return shared_list(PRODUCTS); }
RecordList cleaner_fixture_collections() { return shared_list(COLLECTIONS); }

json::object generated_cleaner_product(int index) {
    json::object product = generated_product(index, 4, 0);
    json::array variants;
    for (const auto& node : json::get_array(product, "variants")) {
        const json::object& variant = node.as_object();
        // Every 31st product repeats the SKU of the product before it in another case.
        std::string sku = json::get_string(variant, "sku");
        // Product 30 turns "TL-30-2" into "tl-29-2", which matches product 29's "TL-29-2" except
        // for case. The part from the last dash keeps the variant number.
        if (index % 31 == 30) sku = "tl-" + std::to_string(index - 1) + sku.substr(sku.rfind('-'));
        variants.push_back(json::object{{"id", variant.at("id")}, {"sku", sku}, {"barcode", variant.at("barcode")}});
    }
    // Products 0, 97, 194 and so on claim 120 variants while listing four. The size is read here,
    // before the array is moved away.
    const std::int64_t variant_count = index % 97 == 0 ? 120 : static_cast<std::int64_t>(variants.size());
    if (index % 7 == 3) product["vendor"] = json::get_string(product, "vendor") + " ";
    // This comes after the trailing blank and overrides it: product 38 meets both conditions and
    // ends as "anadolu tekstil" with no blank.
    if (index % 11 == 5) product["vendor"] = "anadolu tekstil";
    if (index % 19 == 7) product["productType"] = "";
    if (index % 23 == 4) product["tags"] = json::array{"Yeni", "indirim"};
    // The category is replaced even where the generator left it null, as for product 26.
    if (index % 17 == 9) {
        product["category"] = json::object{{"id", "gid://shopify/TaxonomyCategory/aa-1-13"},
                                           {"name", "Tops"},
                                           {"fullName", "Apparel & Accessories > Clothing > Tops"}};
    }
    product["variants"] = json::object{{"nodes", std::move(variants)}};
    product["variantsCount"] = json::object{{"count", variant_count}};
    product["mediaCount"] = json::object{{"count", index % 23 == 11 ? 0 : 3}};
    // Products 13, 42 and so on are in no collection; the others are in one, numbered 0 to 39, so
    // product 45 is in 5. These numbers are not the ones generated_collection gives out.
    product["collections"] = json::object{
        {"nodes", index % 29 == 13 ? json::array{} : json::array{json::object{{"id", collection_gid(index % 40)}}}}};
    // These keys go last, leaving the remaining members in their order. mediaCount stays as set
    // above, though no image nodes were generated.
    for (const char* key : {"media", "descriptionHtml", "seo", "totalInventory", "createdAt", "legacyResourceId"}) {
        json::erase_keeping_order(product, key);
    }
    return product;
}

}  // namespace tessellor::testing
