/*
 * Builds JSON records and appends them to the vectors of a FakeCatalog, or puts them under its
 * extra keys. The ids are computed from the product number and a running index, so a test can work
 * out the id of a product or variant without looking it up. Products go in with their media,
 * variants, metafields and the collections that hold them. Category definitions and the category
 * node are written separately by add_category_fields, which a test calls with the category its
 * products use. The add functions do not look for records already there, so a repeated number
 * appends a second record with the same id.
 */
#include "tests/support/product_editor_fixtures.h"

#include "catalog_core/base/json_access.h"

namespace tessellor::testing {
namespace {

// Added to the small product number to form its id: 7 gives 9100000007. The value does not fit in
// 32 bits, and the ids derived from it are up to a thousand times larger, so the sums must stay in
// long long.
constexpr long long PRODUCT_BASE = 9100000000LL;

// The alt text and the picture's file name take what follows the last slash of the id: an id
// ending in "/9100000007002" gives "Alt 9100000007002". A video gets no "image" key at all, so a
// reader must not expect a url on it.
json::object media_node(const std::string& id, bool video) {
    json::object node{{"id", id}, {"alt", "Alt " + id.substr(id.rfind('/') + 1)}};
    if (video) {
        node["mediaContentType"] = "VIDEO";
    } else {
        node["mediaContentType"] = "IMAGE";
        node["image"] = json::object{{"url", "https://cdn.example.test/" + id.substr(id.rfind('/') + 1) + ".jpg"}};
    }
    return node;
}

// The id joins the key to the last part of the category id, so one key in two categories gives two
// ids: "fabric" in ".../aa-8" becomes ".../fabricaa-8".
json::object definition(const std::string& key, const std::string& name, const std::string& handle,
                        const std::string& category) {
    json::array validations;
    // An empty handle leaves the validations empty, which is how a definition without a link to a
    // taxonomy attribute is made.
    if (!handle.empty())
        validations.push_back(
            json::object{{"name", "product_taxonomy_attribute_handle"}, {"type", "text"}, {"value", handle}});
    return json::object{{"id", "gid://shopify/MetafieldDefinition/" + key + category.substr(category.rfind('/') + 1)},
                        {"name", name},
                        {"namespace", "shopify"},
                        {"key", key},
                        {"description", name + " of the product"},
                        {"type", {{"name", "list.metaobject_reference"}}},
                        {"validations", std::move(validations)},
                        {"category_ids", json::array{category}}};
}

// The values count from 1 in both id and name: id "fabric", name "Fabric type" and 2 values give
// "fabric-1" named "Fabric type 1" and "fabric-2" named "Fabric type 2". With 0 values the list is
// empty.
json::object choice_list(const std::string& id, const std::string& name, int values) {
    json::array nodes;
    for (int i = 1; i <= values; ++i) {
        nodes.push_back(json::object{{"id", "gid://shopify/TaxonomyValue/" + id + "-" + std::to_string(i)},
                                     {"name", name + " " + std::to_string(i)}});
    }
    return json::object{{"__typename", "TaxonomyChoiceListAttribute"},
                        {"id", "gid://shopify/TaxonomyAttribute/" + id},
                        {"name", name},
                        {"values", std::move(nodes)}};
}

}  // namespace

std::string editor_product_gid(int number) {
    return "gid://shopify/Product/" + std::to_string(PRODUCT_BASE + number);
}

// Multiplying by 1000 leaves each product its own range: product 7 starts at 9100000007001. The
// range holds for counts up to 1000; the 1001st id of product 7 would equal the first of product
// 8.
std::vector<std::string> editor_variant_gids(int product, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back("gid://shopify/ProductVariant/" + std::to_string((PRODUCT_BASE + product) * 1000 + i));
    }
    return out;
}

// The media are built first because each variant copies the first of them; only afterwards are
// both lists moved into the product record.
void add_editor_product(FakeCatalog& catalog, int number, const EditorProductShape& shape) {
    const std::string id = editor_product_gid(number);
    json::array media;
    for (int i = 1; i <= shape.media; ++i) {
        // The index runs from 1, so the first medium is an image and media 5, 10 and so on are
        // videos. The id keeps the MediaImage form for both kinds.
        media.push_back(
            media_node("gid://shopify/MediaImage/" + std::to_string((PRODUCT_BASE + number) * 1000 + i), i % 5 == 0));
    }
    json::array variants;
    int position = 0;
    for (const std::string& variant_id : editor_variant_gids(number, shape.variants)) {
        ++position;
        const std::string size = "Size " + std::to_string(position);
        // Every variant links to the same first medium. Without media the list holds one null
        // entry instead of being empty, so a reader meets a null there.
        variants.push_back(
            json::object{{"id", variant_id},
                         {"title", size},
                         {"sku", "SKU-" + std::to_string(number) + "-" + std::to_string(position)},
                         {"barcode", ""},
                         {"price", "19.90"},
                         {"compareAtPrice", nullptr},
                         {"selectedOptions", json::array{json::object{{"name", "Size"}, {"value", size}}}},
                         {"media", json::array{media.empty() ? json::value(nullptr) : media.front()}}});
    }
    // The ids are the product number with a 1 or 2 written after it, so product 7 has 71 and 72.
    // The list type keeps its value as JSON text of an id array and its nodes under "references";
    // the single type keeps a bare id and its node under "reference".
    json::array metafields = {
        json::object{
            {"id", "gid://shopify/Metafield/" + std::to_string(number) + "1"},
            {"namespace", "shopify"},
            {"key", "color-pattern"},
            {"type", "list.metaobject_reference"},
            {"value", R"(["gid://shopify/Metaobject/1","gid://shopify/Metaobject/2"])"},
            {"definition", nullptr},
            {"reference", nullptr},
            {"references", json::array{json::object{{"id", "gid://shopify/Metaobject/1"}, {"displayName", "Red"}},
                                       json::object{{"id", "gid://shopify/Metaobject/2"}, {"displayName", "Blue"}}}}},
        json::object{{"id", "gid://shopify/Metafield/" + std::to_string(number) + "2"},
                     {"namespace", "shopify"},
                     {"key", "fabric"},
                     {"type", "metaobject_reference"},
                     {"value", "gid://shopify/TaxonomyValue/fa-1"},
                     {"definition", nullptr},
                     {"reference", json::object{{"id", "gid://shopify/TaxonomyValue/fa-1"}, {"name", "Cotton"}}},
                     {"references", json::array{}}},
    };
    // The three lists are moved from here, so they must not be read after this statement; the
    // collections below need only the id.
    catalog.products.push_back(json::object{
        {"id", id},
        {"legacyResourceId", std::to_string(PRODUCT_BASE + number)},
        {"title", "Editor product " + std::to_string(number)},
        {"handle", "editor-product-" + std::to_string(number)},
        {"status", "ACTIVE"},
        {"vendor", "Anadolu Tekstil"},
        {"productType", "T-Shirt"},
        {"tags", json::array{"yeni"}},
        {"totalInventory", 12},
        {"createdAt", "2026-01-02T10:00:00Z"},
        {"updatedAt", "2026-03-04T10:00:00Z"},
        {"descriptionHtml", "<p>Soft cotton.</p>"},
        {"seo", {{"title", "Tee"}, {"description", "A tee"}}},
        {"category",
         {{"id", EDITOR_CATEGORY_ID},
          {"name", "T-Shirts"},
          {"fullName", "Apparel & Accessories > Clothing > Clothing Tops > T-Shirts"}}},
        {"options", json::array{json::object{
                        {"id", "gid://shopify/ProductOption/" + std::to_string(number)},
                        {"name", "Size"},
                        {"position", 1},
                        {"values", json::array{"Size 1"}},
                        {"optionValues", json::array{json::object{{"id", "gid://shopify/ProductOptionValue/1"},
                                                                  {"name", "Size 1"},
                                                                  {"hasVariants", true}}}}}}},
        {"variants", std::move(variants)},
        {"media", std::move(media)},
        {"metafields", std::move(metafields)}});
    // Collection ids follow the same scheme with a factor of 100: the first one of product 7 is
    // 9100000007 * 100 + 1 = 910000000701. A null ruleSet makes it a manual collection, and the
    // product is listed in it by id.
    for (int i = 1; i <= shape.collections; ++i) {
        const std::string cid = "gid://shopify/Collection/" + std::to_string((PRODUCT_BASE + number) * 100 + i);
        catalog.collections.push_back(json::object{{"id", cid},
                                                   {"title", "Holding " + std::to_string(i)},
                                                   {"handle", "holding-" + std::to_string(i)},
                                                   {"ruleSet", nullptr},
                                                   {"products", json::array{id}}});
    }
}

// Numbering restarts at 1 on each call, so a second call on the same catalog repeats the ids of
// the first.
void add_choice_collections(FakeCatalog& catalog, int count) {
    for (int i = 1; i <= count; ++i) {
        // For i = 1, 2, 3 the keys are 919, 838 and 757. As 7919 and 1000 share no factor, the
        // titles differ for the first 1000 collections and repeat after that.
        const int key = (i * 7919) % 1000;  // titles out of id order
        // Every third collection has a ruleSet object with no rules, the others null, so both
        // kinds are present from a count of 3 on.
        catalog.collections.push_back(json::object{
            {"id", "gid://shopify/Collection/" + std::to_string(500000 + i)},
            {"title", "Choice " + std::to_string(key)},
            {"handle", "choice-" + std::to_string(i)},
            {"ruleSet", i % 3 ? json::value(nullptr)
                              : json::value(json::object{{"appliedDisjunctively", false}, {"rules", json::array{}}})},
            {"products", json::array{}}});
    }
}

// The definitions are replaced as a whole while the category node is added to those already there.
// After calls for two categories both nodes remain, but only the second call's definitions do.
void add_category_fields(FakeCatalog& catalog, const std::string& category_id) {
    // "color" equals the end of the attribute id built below, whereas "fabric-type" matches only
    // the words of the name "Fabric type", since that attribute's id ends in "fabric". The
    // heel-height entry carries another category id, so it shows whether a reader filters by
    // category.
    json::array definitions = {
        definition("color-pattern", "Color", "color", category_id),
        definition("capacity", "Capacity", "", category_id),
        definition("fabric", "Material", "fabric-type", category_id),
        definition("heel-height", "Heel height", "heel-height", "gid://shopify/TaxonomyCategory/aa-8"),
    };
    catalog.extra["metafieldDefinitions"] = std::move(definitions);
    json::object node{
        {"id", category_id},
        {"name", "T-Shirts"},
        {"fullName", "Apparel & Accessories > Clothing > Clothing Tops > T-Shirts"},
        {"attributes",
         json::array{choice_list("color", "Color", 260),
                     json::object{{"__typename", "TaxonomyMeasurementAttribute"},
                                  {"id", "gid://shopify/TaxonomyAttribute/capacity"},
                                  {"name", "Capacity"},
                                  {"options", json::array{json::object{{"key", "unit"}, {"value", "ml"}}}}},
                     choice_list("fabric", "Fabric type", 2)}}};
    // An existing object is kept so that nodes put there earlier survive; anything else, as on
    // first use, is replaced by an empty object.
    json::object& nodes = catalog.extra["nodes"].is_object() ? catalog.extra["nodes"].as_object()
                                                             : catalog.extra["nodes"].emplace_object();
    nodes[category_id] = std::move(node);
}

}  // namespace tessellor::testing
