#pragma once
// The three label tables of collections (product sort orders, smart-rule
// types, smart-rule relations) and their lookups. Keys are Shopify's
// enumeration values; labels are Turkish source phrases shown through the
// language packs.

#include <array>
#include <string>
#include <string_view>

namespace tessellor {

struct CollectionLabel {
    std::string_view key;
    std::string_view label;
};

// The product sort orders, in the order of the editor's choice box.
inline constexpr std::array<CollectionLabel, 9> COLLECTION_SORT_LABELS{{
    {"ALPHA_ASC", "Ad A→Z"},
    {"ALPHA_DESC", "Ad Z→A"},
    {"BEST_SELLING", "En çok satan"},
    {"CREATED", "En eski oluşturulan"},
    {"CREATED_DESC", "En yeni oluşturulan"},
    {"MANUAL", "Manuel"},
    {"MOST_RELEVANT", "En alakalı"},
    {"PRICE_ASC", "Fiyat düşük→yüksek"},
    {"PRICE_DESC", "Fiyat yüksek→düşük"},
}};

// The rule columns; the two category types share one label.
inline constexpr std::array<CollectionLabel, 13> COLLECTION_RULE_TYPE_LABELS{{
    {"TITLE", "Ürün başlığı"},
    {"TYPE", "Ürün tipi"},
    {"VENDOR", "Marka / satıcı"},
    {"VARIANT_TITLE", "Varyant başlığı"},
    {"VARIANT_COMPARE_AT_PRICE", "Karşılaştırma fiyatı"},
    {"VARIANT_PRICE", "Fiyat"},
    {"VARIANT_WEIGHT", "Ağırlık"},
    {"VARIANT_INVENTORY", "Stok"},
    {"VARIANT_SKU", "SKU"},
    {"TAG", "Etiket"},
    {"PRODUCT_CATEGORY_ID", "Ürün kategorisi"},
    {"PRODUCT_TAXONOMY_NODE_ID", "Ürün kategorisi"},
    {"METAFIELD_DEFINITION", "Metafield"},
}};

inline constexpr std::array<CollectionLabel, 10> COLLECTION_RULE_RELATION_LABELS{{
    {"EQUALS", "eşittir"},
    {"NOT_EQUALS", "eşit değildir"},
    {"GREATER_THAN", "büyüktür"},
    {"LESS_THAN", "küçüktür"},
    {"STARTS_WITH", "ile başlar"},
    {"ENDS_WITH", "ile biter"},
    {"CONTAINS", "içerir"},
    {"NOT_CONTAINS", "içermez"},
    {"IS_SET", "dolu"},
    {"IS_NOT_SET", "boş"},
}};

inline constexpr std::string_view SORT_MANUAL = "MANUAL";

// The shown label of a sort key: an empty key is "Manuel", a key outside the
// table is shown as itself.
std::string collection_sort_display(std::string_view key);
// The sort key of a shown label (in any interface language) or of a key typed
// in any case; MANUAL for anything else.
std::string collection_sort_api(std::string_view label_or_key);
// True when the key is one of the nine sort keys.
bool is_known_collection_sort(std::string_view key);

// The shown label of a rule type; a type outside the table becomes its words
// with each word capitalised ("PRODUCT_VENDOR" -> "Product Vendor").
std::string collection_rule_type_label(std::string_view rule_type);
// The shown label of a relation; one outside the table becomes its words in lower case.
std::string collection_rule_relation_label(std::string_view relation);

// Relations whose rules need no value.
bool relation_takes_no_value(std::string_view relation);

}  // namespace tessellor
