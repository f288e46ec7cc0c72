#pragma once
// The review of a loaded product workbook: one item per main-sheet row with
// the row's compared fields and the extra-sheet changes of its product, and
// the plans staged from them. Items and fields are JSON records, as the main
// window keeps them (product_excel_review, product_excel_plan):
//
// ProductReviewItem: id (product id), title (the stored title, else the id),
//   source_row (Turkish label -> cell, as read or as edited), sheet_row,
//   left_out (labels the export left out), fields (the row's fields, then the
//   extra fields), extra_fields, extra_plan (a PendingPlan or null).
// Fields are ReviewField records (review_fields.h: label, excel, old, new,
//   changed, and for the category api_old, api_new).

#include "catalog_core/pending/pending_types.h"
#include "catalog_core/products/extra_sheet_plans.h"
#include "catalog_core/workbook/localized_rows.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

using ProductReviewItem = json::object;

// The row review the load and the rebuild run on main-sheet rows: the stored
// product's title, the row's fields and the row's plan (nothing when the row
// changes nothing), from one review; ShopifyError for a row it refuses. The
// product centre's review of workbook rows provides it.
struct ReviewedProductRow {
    std::string title;
    json::array fields;  // review_field_json records
    std::optional<PendingPlan> plan;
};
struct ProductRowReview {
    std::function<ReviewedProductRow(const LabelledExcelRow&)> review;
};

// A row as a JSON record (label -> cell: texts, numbers, truth values; dates
// and errors as their text; blanks as null) and back.
json::object labelled_row_to_json(const LabelledExcelRow& row);
LabelledExcelRow labelled_row_from_json(const json::object& cells, const json::array& left_out = {},
                                        int sheet_row = 0);
// The row an item holds (its source row, left-out labels and sheet row).
LabelledExcelRow review_item_row(const ProductReviewItem& item);

// A new item of a reviewed row, without extras.
ProductReviewItem make_review_item(const LabelledExcelRow& row, const ReviewedProductRow& reviewed, std::string_view id);

// One changed field per diff entry of the extra plan, then per diff entry of
// each of its variant updates, in order.
json::array extra_review_fields(const PendingPlan& extra_plan);

// Gives each item the extra plan of its product (extra_plan, extra_fields,
// fields extended); plans of products without an item are dropped.
void attach_extra_plans(json::array& items, const ExtraPlans& extras);

// The plans of the items, in their order: the row's plan (row_plans, one per
// item) merged with the item's extra plan, or a copy of the extra plan when
// the row changes nothing.
json::array product_excel_plans(const json::array& items, std::vector<std::optional<PendingPlan>> row_plans);

// Reviews every item's row again (fields and title renewed, the extra fields
// kept) and builds the plans: the row's plan merged with the item's extra
// plan, or a copy of the extra plan when the row changes nothing. Raises the
// review's error; the items are changed only when every row passed.
json::array rebuild_product_excel_plan(json::array& items, const ProductRowReview& review);

// True when at least one of the item's fields is marked changed.
bool review_item_changed(const ProductReviewItem& item);
// The labels of its changed fields joined by ", ".
std::string review_item_changed_labels(const ProductReviewItem& item);
// The number of changed fields.
std::size_t review_item_changed_count(const ProductReviewItem& item);

}  // namespace tessellor
