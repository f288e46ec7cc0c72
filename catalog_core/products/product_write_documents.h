#pragma once
// The two product writes of the apply run, sent through the store client's
// write channel: the product's own fields ({product: ProductUpdateInput}) and
// all changed variants of one product at once ({productId, variants}).

namespace tessellor {

extern const char* const PRODUCT_UPDATE_MUTATION;                // root field productUpdate
extern const char* const PRODUCT_VARIANTS_BULK_UPDATE_MUTATION;  // root field productVariantsBulkUpdate

}  // namespace tessellor
