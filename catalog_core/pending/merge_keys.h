#pragma once
// The fixed merge keys of the payload fields: the "excel" value of every
// DiffEntry. Each payload field has exactly one key, a Turkish text that never
// depends on the interface language, and every producer of a change of that
// field (product and image workbooks, the editors, the cleaner, the tags
// centre, bulk find and replace) uses it. So a later change of a field
// replaces the earlier diff row when plans merge, and the merge of the
// payload's "seo" map finds the SEO fields whatever language the labels are in.
// Labels stay free: a producer shows whatever label suits it.

#include <array>
#include <string>
#include <string_view>

namespace tessellor::merge_key {

// Product payload (ProductUpdateInput): the product workbook's column labels.
inline constexpr std::string_view PRODUCT_TITLE = "Ürün Adı";                 // title
inline constexpr std::string_view PRODUCT_VENDOR = "Marka";                   // vendor
inline constexpr std::string_view PRODUCT_TYPE = "Product Type";              // productType
inline constexpr std::string_view PRODUCT_CATEGORY = "Shopify Kategori";      // category
inline constexpr std::string_view PRODUCT_TAGS = "Etiketler";                 // tags (the whole list)
inline constexpr std::string_view PRODUCT_DESCRIPTION = "Açıklama";           // descriptionHtml
inline constexpr std::string_view PRODUCT_SEO_TITLE = "SEO Başlığı";          // seo.title
inline constexpr std::string_view PRODUCT_SEO_DESCRIPTION = "SEO Meta Açıklaması";  // seo.description
inline constexpr std::string_view PRODUCT_HANDLE = "URL Tanıtıcısı";          // handle (+ redirectNewHandle)
inline constexpr std::string_view PRODUCT_STATUS = "Durum";                   // status
inline constexpr std::string_view PRODUCT_COLLECTIONS = "Manuel Koleksiyonlar";  // collectionsToJoin / collectionsToLeave

// Image payload (FileUpdateInput).
inline constexpr std::string_view IMAGE_FILENAME = "Dosya Adı";  // filename
inline constexpr std::string_view IMAGE_ALT = "ALT Metni";       // alt

// Collection payload (CollectionInput): the collection workbook's column labels.
inline constexpr std::string_view COLLECTION_TITLE = "Koleksiyon Adı";              // title
inline constexpr std::string_view COLLECTION_HANDLE = "URL Tanıtıcısı";             // handle
inline constexpr std::string_view COLLECTION_DESCRIPTION = "Koleksiyon Açıklaması";  // descriptionHtml
inline constexpr std::string_view COLLECTION_SEO_TITLE = "SEO Başlığı";             // seo.title
inline constexpr std::string_view COLLECTION_SEO_DESCRIPTION = "SEO Meta Açıklaması";  // seo.description
inline constexpr std::string_view COLLECTION_IMAGE = "Koleksiyon Görsel URL";       // image
inline constexpr std::string_view COLLECTION_RULES = "Koşullar";                    // ruleSet.rules
inline constexpr std::string_view COLLECTION_MATCH = "Eşleşme";                     // ruleSet.appliedDisjunctively

// Fields with an identity of their own.
// A category field of a product (a metafield by namespace and key).
std::string category_metafield(std::string_view ns, std::string_view key);  // "category_metafield:{ns}:{key}"
// An existing product metafield from a workbook.
std::string product_metafield(std::string_view metafield_id);              // "product_metafield:{id}"
// A variant field: "sku", "barcode", "price", "compareAtPrice" or "mediaId".
std::string variant_field(std::string_view variant_id, std::string_view field);  // "variant:{vid}:{field}"
std::string variant_option(std::string_view variant_id, std::string_view option_name);  // "variant:{vid}:option:{name}"
std::string variant_metafield(std::string_view variant_id, std::string_view metafield_id);  // "variant:{vid}:metafield:{id}"

// The table by payload field, for producers that choose the field at run time
// (bulk find and replace, the cleaner): kind "product", "image" or
// "collection"; field the payload key, with a dot into a nested map
// ("seo.title", "ruleSet.rules"); "collections" names manual collection
// membership as a whole.
struct PayloadFieldKey {
    std::string_view kind;
    std::string_view field;
    std::string_view key;
};
inline constexpr std::array<PayloadFieldKey, 23> PAYLOAD_FIELD_KEYS = {{
    {"product", "title", PRODUCT_TITLE},
    {"product", "vendor", PRODUCT_VENDOR},
    {"product", "productType", PRODUCT_TYPE},
    {"product", "category", PRODUCT_CATEGORY},
    {"product", "tags", PRODUCT_TAGS},
    {"product", "descriptionHtml", PRODUCT_DESCRIPTION},
    {"product", "seo.title", PRODUCT_SEO_TITLE},  // tl-not-a-key
    {"product", "seo.description", PRODUCT_SEO_DESCRIPTION},  // tl-not-a-key
    {"product", "handle", PRODUCT_HANDLE},
    {"product", "status", PRODUCT_STATUS},
    {"product", "collections", PRODUCT_COLLECTIONS},
    {"product", "collectionsToJoin", PRODUCT_COLLECTIONS},
    {"product", "collectionsToLeave", PRODUCT_COLLECTIONS},
    {"image", "filename", IMAGE_FILENAME},
    {"image", "alt", IMAGE_ALT},
    {"collection", "title", COLLECTION_TITLE},
    {"collection", "handle", COLLECTION_HANDLE},
    {"collection", "descriptionHtml", COLLECTION_DESCRIPTION},
    {"collection", "seo.title", COLLECTION_SEO_TITLE},  // tl-not-a-key
    {"collection", "seo.description", COLLECTION_SEO_DESCRIPTION},  // tl-not-a-key
    {"collection", "image", COLLECTION_IMAGE},
    {"collection", "ruleSet.rules", COLLECTION_RULES},
    {"collection", "ruleSet.appliedDisjunctively", COLLECTION_MATCH},
}};

// The key of a field of the table; "" for a field it does not hold.
std::string_view for_field(std::string_view kind, std::string_view field);

}  // namespace tessellor::merge_key
