#pragma once
// The review of one product row (a product workbook row, or the row the
// product editor builds from its fields) against the stored product: the
// ten compared fields and, when something differs, the pending plan. A row
// that changes nothing passes every check that only a change needs; a row
// that would change a field to something the store refuses raises
// ShopifyError with a message naming the product. Pure: reads the stored
// products and the taxonomy, changes nothing, runs on any thread.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/pending/review_fields.h"

#include <optional>
#include <vector>

namespace tessellor {

struct ProductReview {
    RecordPtr stored;
    std::vector<ReviewField> fields;  // title, vendor, type, category, tags, description, SEO title, SEO description, handle, status
};

// Read by the labels "Product ID", "Ürün Adı", "Marka", "Product Type",
// "Shopify Kategori", "Shopify Kategori ID", "Etiketler", "Açıklama",
// "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı" and "Durum".
ProductReview _product_review_fields(const ReviewRow& row, const RecordMap& products);

// The plan of a row; nothing when it changes nothing.
std::optional<PendingPlan> _product_row_to_plan(const ReviewRow& row, const RecordMap& products);
// The same from the row's review already made (one review for both).
std::optional<PendingPlan> _product_row_to_plan(const ReviewRow& row, const ProductReview& review);

// The tags of a cell: split at commas and semicolons, pieces trimmed, empty
// pieces dropped.
std::vector<std::string> split_tags_cell(std::string_view cell);

}  // namespace tessellor
