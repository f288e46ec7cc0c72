#pragma once
// The reads of the product editor: one product with every variant, medium and
// collection, the store's collections to choose from, and the category
// fields' definitions and taxonomy attributes. They run on the caller's
// worker thread, take no cancel control and keep nothing between calls.

#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>

namespace tessellor {

// One product as "ManagerProductEditorDetail" returns it, with `variants`,
// `media` and `collections` completed (each {"nodes": [...]}, no pageInfo);
// an empty record when the product does not exist.
using ProductEditorDetail = json::object;
// `id`, `title`, `handle`, `ruleSet` (null for a manual collection).
using CollectionChoice = json::object;

ProductEditorDetail get_product_editor_detail(const ShopifyRead& read, const std::string& product_id);

// Every collection of the store in Shopify's title order.
json::array get_product_collection_choices(const ShopifyRead& read);

// The metafield definitions of products constrained to the category (at most
// 100); empty, without a request, for an id that is empty after trimming.
json::array get_category_metafield_definitions(const ShopifyRead& read, std::string_view category_id);

// The taxonomy attributes of the category (at most 100); empty, without a
// request, for an id that is empty after trimming.
json::array get_taxonomy_category_attributes(const ShopifyRead& read, std::string_view category_id);

}  // namespace tessellor
