// The product workbook's load and preview review their rows with the product
// centre's row review, over the stored products they are given.
#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/products/product_row_review.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/shell/manager_app.h"

#include <memory>

namespace tessellor {

ProductRowReview _product_row_review_for_app(ManagerApp&, RecordMap products) {
    auto stored = std::make_shared<const RecordMap>(std::move(products));
    ProductRowReview review;
    review.review = [stored](const LabelledExcelRow& row) {
        const ReviewRow review_row = review_row_of(row);
        const ProductReview reviewed = _product_review_fields(review_row, *stored);
        ReviewedProductRow out;
        if (reviewed.stored) out.title = json::get_string(*reviewed.stored, "title");
        for (const auto& field : reviewed.fields) out.fields.push_back(review_field_json(field));
        out.plan = _product_row_to_plan(review_row, reviewed);
        return out;
    };
    return review;
}

}  // namespace tessellor
