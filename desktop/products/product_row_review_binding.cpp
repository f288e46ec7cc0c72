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
    review.fields = [stored](const LabelledExcelRow& row) {
        const ProductReview reviewed = _product_review_fields(review_row_of(row), *stored);
        ReviewedProductRow out;
        if (reviewed.stored) out.title = json::get_string(*reviewed.stored, "title");
        for (const auto& field : reviewed.fields) out.fields.push_back(review_field_json(field));
        return out;
    };
    review.plan = [stored](const LabelledExcelRow& row) { return _product_row_to_plan(review_row_of(row), *stored); };
    return review;
}

}  // namespace tessellor
