#pragma once
// The Product Center's list model: one prepared row per stored product in
// stored order (the proxy filters and orders them), the ticks, and the
// pending background "#FFF2CC".

#include "catalog_core/products/product_list_rows.h"
#include "desktop/lists/prepared_list_model.h"

#include <QObject>

namespace tessellor {

inline constexpr const char* PRODUCT_PENDING_BACKGROUND = "#FFF2CC";

using ProductListModel = PreparedListModel<ProductListRow>;

// The eight columns: pick, score, title, vendor, stock, media, category, status.
const ProductListModel::Columns& product_list_columns();
ProductListModel* make_product_list_model(QObject* parent);

}  // namespace tessellor
