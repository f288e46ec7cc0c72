#pragma once
// A small catalog whose SEO scores are worked out by hand, for the tests of
// the SEO centre's page, lists and figures.

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"

#include <string>

namespace tessellor::testing {

inline RecordPtr parsed(std::string_view text) { return record(json::parse(text)->get_object()); }

// 100: description of 100+ characters, SEO title 25-60, meta 80-160, a
// slug handle and a category; one image with an ALT text and a name that
// fits the title (100).
inline RecordPtr full_product() {
    return parsed(R"({"id": "gid://shopify/Product/1", "title": "Keten Gömlek Beyaz", "handle": "keten-gomlek-beyaz",
        "descriptionHtml": "<p>Yüzde yüz keten kumaştan dikilen bu beyaz gömlek, sıcak yaz günlerinde serin tutar ve rahat bir kesimle dikilmiştir.</p>",
        "seo": {"title": "Keten Gömlek Beyaz, Yazlık Erkek Gömleği",
                "description": "Nefes alan keten kumaştan, rahat kesimli beyaz erkek gömleği. Yaz günleri için hafif ve şık bir seçim."},
        "category": {"id": "gid://shopify/TaxonomyCategory/aa-1", "fullName": "Giyim > Gömlekler"},
        "vendor": "Tessellor Tekstil", "productType": "Gömlek", "tags": ["keten"],
        "collections": {"nodes": [{"id": "gid://shopify/Collection/1"}]},
        "variants": {"nodes": [{"id": "gid://shopify/ProductVariant/1", "sku": "KG-1", "price": "499.90"}]},
        "media": {"nodes": [{"id": "gid://shopify/MediaImage/11", "alt": "Beyaz keten gömlek önden",
                             "image": {"url": "https://cdn.example.com/files/keten-gomlek-beyaz.jpg"}}]}})");
}

// 0: nothing but an id and a title.
inline RecordPtr empty_product() { return parsed(R"({"id": "gid://shopify/Product/2", "title": "Bot"})"); }

// 47: a description of 40-99 characters (20), an SEO title outside 25-60
// (12), no meta description (0), a handle that is no slug (5), a category (10).
inline RecordPtr middling_product() {
    return parsed(R"({"id": "gid://shopify/Product/3", "title": "Çanta", "handle": "Deri Canta",
        "descriptionHtml": "<p>Deri çanta, el yapımı; günlük kullanım için sağlam.</p>",
        "seo": {"title": "Çanta"}, "category": {"id": "gid://shopify/TaxonomyCategory/lb-1", "name": "Çantalar"}})");
}

// 100 with 14 products; 0 without anything.
inline RecordPtr full_collection() {
    return parsed(R"({"id": "gid://shopify/Collection/1", "title": "Yaz Koleksiyonu", "handle": "yaz-koleksiyonu",
        "descriptionHtml": "<p>Yazın en ferah parçaları bir arada: keten gömlekler, pamuklu şortlar, hafif elbiseler ve sandaletler.</p>",
        "seo": {"title": "Yaz Koleksiyonu: Keten ve Pamuklu Giyim",
                "description": "Sıcak günler için keten ve pamuklu gömlekler, şortlar ve elbiseler. Hafif kumaşlar, ferah renkler."},
        "productsCount": {"count": 14}})");
}
inline RecordPtr empty_collection() { return parsed(R"({"id": "gid://shopify/Collection/2", "title": "Kış"})"); }

}  // namespace tessellor::testing
