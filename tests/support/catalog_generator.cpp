/*
 * Builds Shopify-like products and collections purely by arithmetic on an index, with no clock or
 * random source, so a record can be worked out by hand from its number. fill_generated_catalog
 * empties a FakeCatalog and fills it by calling the two record generators for 0, 1, 2 and so on.
 * Remainders of the index pick the words, states and gaps, while ids and handles carry the number
 * itself. Dates come from one helper whose day ranges are kept apart, so that creation, update and
 * later change fall in that order. No lock is taken here.
 */
#include "tests/support/catalog_generator.h"

#include "tests/support/fake_backend.h"

#include <cstdio>

namespace tessellor::testing {
namespace {

// The lengths of these lists are repeated as plain numbers in generated_product (10, 8, 8, 4 and
// 5). Shortening a list without changing its remainder would read past the end; added words would
// not be used.
constexpr const char* ADJECTIVES[] = {"Organik", "El Yapımı", "Klasik", "Yumuşak", "Doğal", "Premium", "Minimal",
                                      "Vintage", "Çizgili", "Şık"};
constexpr const char* NOUNS[] = {"İstanbul", "Kapadokya", "Bodrum", "Ege", "Galata", "Lale", "Nar", "Zeytin"};
constexpr const char* TYPES[] = {"Tişört", "Kazak", "Kupa", "Sabun", "Çanta", "Defter", "Çay", "Yastık Kılıfı"};
constexpr const char* VENDORS[] = {"Anadolu Tekstil", "Çini Atölyesi", "Ege Doğal", "Kâğıt Evi"};
constexpr const char* SIZES[] = {"S", "M", "L", "XL", "XXL"};

// Months are counted as 28 days, so every date exists: day 330 gives month 1 + 11 and day 1 + 22,
// or 2026-12-23. Day 336 wraps back to January, and minutes wrap after 1439 without moving the
// day. Both arguments must be 0 or more.
std::string stamp(int day, int minute) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "2026-%02d-%02dT%02d:%02d:00Z", 1 + (day / 28) % 12, 1 + day % 28,
                  (minute / 60) % 24, minute % 60);
    return buf;
}

// The values go into the HTML unescaped, which works because the word lists hold no markup
// characters.
std::string description(const std::string& title, const std::string& vendor, const std::string& type) {
    return "<p>" + title + ", " + vendor +
           " tarafından özenle hazırlandı. Günlük kullanım için dayanıklı ve şık bir " + type +
           ".</p><ul><li>Yerli üretim</li><li>Kolay bakım</li><li>Doğal malzeme</li></ul>"
           "<p>Ürünlerimiz küçük atölyelerde, sürdürülebilir malzemelerle üretilir; her parça kalite "
           "kontrolünden geçer ve özenle paketlenir. Ölçüler ve bakım bilgileri için ürün etiketine bakınız.</p>";
}

}  // namespace

std::string product_gid(std::int64_t number) { return "gid://shopify/Product/" + std::to_string(number); }
std::string collection_gid(std::int64_t number) { return "gid://shopify/Collection/" + std::to_string(number); }

// Day 330 lies after the generated update days, which end at 319 for products and 299 for
// collections. Step 0 is 10:00 on 2026-12-23; steps rise by a minute up to 839, and step 840 wraps
// to 00:00 of the same day.
std::string later_stamp(int step) { return stamp(330, 600 + step); }

// The index must not be negative, since its remainders pick list entries.
json::object generated_product(int index, int variants, int images) {
    const std::int64_t number = 8800000000LL + index;
    const std::string type = TYPES[index % 8];
    const std::string vendor = VENDORS[index % 4];
    // Titles repeat every 80 products: 0 and 80 are both "Organik İstanbul Tişört". Only the id,
    // handle, SKU and the like tell them apart.
    const std::string title = std::string(ADJECTIVES[index % 10]) + " " + NOUNS[(index / 10) % 8] + " " + type;
    const std::string handle = "urun-" + std::to_string(index);
    json::array variant_nodes;
    for (int v = 0; v < variants; ++v) {
        // Each product has ten ids to itself, so variants stay unique up to ten per product: index
        // 3 with v 2 gives 46000000032. The cast widens the index before it is multiplied.
        const std::int64_t vid = 46000000000LL + static_cast<std::int64_t>(index) * 10 + v;
        variant_nodes.push_back(json::object{
            {"id", "gid://shopify/ProductVariant/" + std::to_string(vid)},
            {"title", SIZES[v % 5]},
            {"sku", "TL-" + std::to_string(index) + "-" + std::to_string(v + 1)},
            {"barcode", "869" + std::to_string(1000000 + index) + std::to_string(v)},
            {"price", "149.90"},
            {"compareAtPrice", nullptr},
            {"inventoryQuantity", (index + v) % 40},
            {"selectedOptions", json::array{json::object{{"name", "Beden"}, {"value", SIZES[v % 5]}}}},
        });
    }
    json::array media;
    for (int m = 0; m < images; ++m) {
        // Image ids follow the same scheme, ten to a product, from a base of their own.
        const std::int64_t mid = 31000000000LL + static_cast<std::int64_t>(index) * 10 + m;
        media.push_back(json::object{
            {"id", "gid://shopify/MediaImage/" + std::to_string(mid)},
            {"alt", title + " görseli " + std::to_string(m + 1)},
            {"mediaContentType", "IMAGE"},
            {"status", "READY"},
            {"fileStatus", "READY"},
            {"mimeType", "image/jpeg"},
            {"image", json::object{{"url", "https://cdn.shopify.com/s/files/1/0770/files/" + handle + "-" +
                                               std::to_string(m + 1) + ".jpg?v=1767000000"},
                                   {"width", 1600},
                                   {"height", 1600}}},
        });
    }
    // Gaps come at fixed steps: products 0, 9 and 18 are drafts, and 0, 13 and 26 have no
    // category. totalInventory is ten per variant and is not added up from the variants'
    // quantities. Creation days stop at 199 and update days start at 200, so no product is updated
    // before it was created. Both branches of the category are wrapped in json::value because an
    // object and nullptr share no common type.
    return json::object{
        {"id", product_gid(number)},
        {"legacyResourceId", std::to_string(number)},
        {"title", title},
        {"handle", handle},
        {"status", index % 9 ? "ACTIVE" : "DRAFT"},
        {"vendor", vendor},
        {"productType", type},
        {"tags", json::array{"yeni", index % 2 ? "indirim" : "yaz"}},
        {"totalInventory", variants * 10},
        {"createdAt", stamp(index % 200, index * 7)},
        {"updatedAt", stamp(200 + index % 120, index * 11)},
        {"descriptionHtml", description(title, vendor, type)},
        {"seo", json::object{{"title", title}, {"description", title + " — " + vendor}}},
        {"category", index % 13 ? json::value(json::object{{"id", "gid://shopify/TaxonomyCategory/aa-1-13-8"},
                                                          {"name", "T-Shirts"},
                                                          {"fullName", "Apparel & Accessories > Clothing > T-Shirts"}})
                                : json::value(nullptr)},
        {"variants", std::move(variant_nodes)},
        {"media", std::move(media)},
        {"collections", json::array{}},
    };
}

// Even indexes get a rule on the tag "indirim", which the odd products carry; odd indexes have a
// null ruleSet. member_count is only written down as the count, and no product is linked to the
// collection.
json::object generated_collection(int index, int member_count) {
    const std::int64_t number = 5100000000LL + index;
    return json::object{
        {"id", collection_gid(number)},
        {"legacyResourceId", std::to_string(number)},
        {"title", "Koleksiyon " + std::to_string(index)},
        {"handle", "koleksiyon-" + std::to_string(index)},
        {"descriptionHtml", "<p>Seçkin ürünler.</p>"},
        {"updatedAt", stamp(250 + index % 50, index * 13)},
        {"sortOrder", "MANUAL"},
        {"templateSuffix", nullptr},
        {"productsCount", json::object{{"count", member_count}, {"precision", "EXACT"}}},
        {"seo", json::object{{"title", nullptr}, {"description", nullptr}}},
        {"image", nullptr},
        {"ruleSet", index % 2 ? json::value(nullptr)
                              : json::value(json::object{
                                    {"appliedDisjunctively", false},
                                    {"rules", json::array{json::object{{"column", "TAG"},
                                                                       {"relation", "EQUALS"},
                                                                       {"condition", "indirim"},
                                                                       {"conditionObject",
                                                                        json::object{{"value", "indirim"}}}}}}})},
    };
}

void fill_generated_catalog(FakeCatalog& catalog, const CatalogShape& shape) {
    catalog.products.clear();
    catalog.collections.clear();
    catalog.images.clear();
    catalog.products.reserve(static_cast<size_t>(shape.products));
    for (int i = 0; i < shape.products; ++i) {
        json::object product = generated_product(i, shape.variants, shape.images);
        if (shape.fill_image_records) {
            // The image nodes are copied out before the product is moved into the catalog, as the
            // moved-from object could no longer be relied on to hold them.
            for (const auto& node : product["media"].get_array()) catalog.images.push_back(node);
        }
        catalog.products.push_back(std::move(product));
    }
    for (int c = 0; c < shape.collections; ++c) {
        // Whole-number division drops the remainder: 105 products over 10 collections give each a
        // count of 10.
        catalog.collections.push_back(generated_collection(c, shape.products / std::max(shape.collections, 1)));
    }
}

}  // namespace tessellor::testing
