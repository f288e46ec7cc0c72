#pragma once
// Every Shopify read of the store side: fixed GraphQL query documents whose
// operation names begin with "Manager", sent unchanged through the store
// client's read channel with a small map of variables.

namespace tessellor {

extern const char* const SHOP_QUERY;
extern const char* const COLLECTIONS_QUERY;
extern const char* const COLLECTION_SYNC_INDEX_QUERY;
extern const char* const COLLECTION_DETAIL_QUERY;
// The batched forms of the detail reads (…_BATCH_QUERY): the same fields for
// many records at once, by id (`nodes(ids: $ids)`); a record that is gone
// comes back null.
extern const char* const COLLECTION_BATCH_QUERY;
// The number of products and of collections, so that a full read can say how far it is.
extern const char* const PRODUCTS_COUNT_QUERY;
extern const char* const COLLECTIONS_COUNT_QUERY;
extern const char* const RULE_CONDITIONS_QUERY;
extern const char* const PRODUCTS_QUERY;
extern const char* const PRODUCT_SYNC_INDEX_QUERY;
extern const char* const PRODUCT_DETAIL_QUERY;
extern const char* const PRODUCT_BATCH_QUERY;
extern const char* const MEDIA_PRODUCTS_QUERY;
extern const char* const SEO_PRODUCTS_QUERY;
extern const char* const SEO_PRODUCT_DETAIL_QUERY;
extern const char* const SEO_PRODUCT_BATCH_QUERY;
extern const char* const CLEANER_PRODUCTS_QUERY;
extern const char* const CLEANER_PRODUCT_DETAIL_QUERY;
extern const char* const CLEANER_PRODUCT_BATCH_QUERY;
extern const char* const CLEANER_PRODUCT_VARIANTS_QUERY;
extern const char* const PRODUCT_MEDIA_QUERY;
extern const char* const PRODUCT_EDITOR_DETAIL_QUERY;
extern const char* const PRODUCT_EDITOR_VARIANTS_QUERY;
extern const char* const PRODUCT_EDITOR_MEDIA_QUERY;
extern const char* const PRODUCT_EDITOR_COLLECTIONS_QUERY;
extern const char* const PRODUCT_COLLECTION_CHOICES_QUERY;
extern const char* const CATEGORY_METAFIELD_DEFINITIONS_QUERY;
extern const char* const TAXONOMY_CATEGORY_ATTRIBUTES_QUERY;

// Page sizes ($first) of the paged reads.
inline constexpr int COLLECTIONS_PAGE_SIZE = 100;
inline constexpr int SYNC_INDEX_PAGE_SIZE = 250;
inline constexpr int PRODUCTS_PAGE_SIZE = 100;
inline constexpr int MEDIA_PRODUCTS_PAGE_SIZE = 40;
inline constexpr int SEO_PRODUCTS_PAGE_SIZE = 20;
inline constexpr int CLEANER_PRODUCTS_PAGE_SIZE = 80;
inline constexpr int CLEANER_VARIANTS_PAGE_SIZE = 250;
inline constexpr int PRODUCT_MEDIA_PAGE_SIZE = 100;
inline constexpr int PRODUCT_EDITOR_PAGE_SIZE = 250;
inline constexpr int COLLECTION_CHOICES_PAGE_SIZE = 250;
// The most ids Shopify takes in one `nodes(ids:)` read.
inline constexpr int NODES_BY_ID_LIMIT = 250;

}  // namespace tessellor
