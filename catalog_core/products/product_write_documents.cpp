/*
 * Holds the GraphQL texts of the two product writes, both of which read the written fields back
 * together with userErrors, where Shopify reports refused input.
 */
#include "catalog_core/products/product_write_documents.h"

namespace tessellor {

const char* const PRODUCT_UPDATE_MUTATION = R"gql(mutation ManagerProductUpdate($product: ProductUpdateInput!) {
  productUpdate(product: $product) {
    product {
      id
      title
      handle
      status
      vendor
      productType
      tags
      seo { title description }
      category { id name fullName }
    }
    userErrors { field message }
  }
})gql";

// With allowPartialUpdates false, one invalid variant rejects the whole list, so a refused write
// does not leave the product's variants half changed.
const char* const PRODUCT_VARIANTS_BULK_UPDATE_MUTATION =
    R"gql(mutation ManagerProductVariantsBulkUpdate($productId: ID!, $variants: [ProductVariantsBulkInput!]!) {
  productVariantsBulkUpdate(productId: $productId, variants: $variants, allowPartialUpdates: false) {
    productVariants { id title sku barcode price compareAtPrice selectedOptions { name value } }
    userErrors { field message }
  }
})gql";

}  // namespace tessellor
