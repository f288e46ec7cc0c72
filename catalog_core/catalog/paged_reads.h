#pragma once
// Cursor-paged reads through the store client's read channel: a top-level
// connection, and the media and variant lists of one product.

#include "catalog_core/base/json_io.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessellor {

// The read channel: a document and its variables in, Shopify's `data` out
// (the store client's query). Throws ShopifyError.
using ShopifyRead = std::function<json::object(const std::string& document, const json::object& variables)>;
// Called before every request; raises OperationCancelled after a cancel and
// waits while paused. Empty: never cancels.
using SyncCheckpoint = std::function<void()>;

// The operation name of a document ("query ManagerShopInfo {" -> "ManagerShopInfo").
std::string document_operation_name(const std::string& document);

// Called after each page with the number of nodes read so far.
using PageDone = std::function<void(std::int64_t nodes)>;

// Every node of the top-level connection under root_field, in page order.
std::vector<json::value> paged_nodes(const ShopifyRead& read, const std::string& document,
                                     const std::string& root_field, int page_size = 100,
                                     const SyncCheckpoint& checkpoint = {}, const PageDone& page_done = {});
// Every media node of one product, 100 a page (empty objects of non-image media included).
std::vector<json::value> get_product_media(const ShopifyRead& read, const std::string& product_id,
                                           const SyncCheckpoint& checkpoint = {});
// Every variant node (`id`, `sku`, `barcode`) of one product, 250 a page.
std::vector<json::value> _get_cleaner_product_variants(const ShopifyRead& read, const std::string& product_id,
                                                       const SyncCheckpoint& checkpoint = {});

}  // namespace tessellor
