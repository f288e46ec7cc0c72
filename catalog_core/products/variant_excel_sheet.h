#pragma once
// The product workbook's variant sheet: one row per variant of the exported
// products that have real variants, from the products' editor details.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/products/workbook_progress.h"
#include "catalog_core/workbook/xlsx_model.h"

#include <string>
#include <unordered_map>

namespace tessellor {

using ProductDetailMap = std::unordered_map<std::string, json::object>;

// Adds the sheet after the existing ones: products in list order (each id
// once), variants in detail order; a product without a detail, or whose only
// variant is the default one, gets no rows. Checkpoints and reports at the
// first product and every 20th. Returns the number of variant rows.
int add_variant_excel_sheet(xlsx::Workbook& book, const RecordList& products, const ProductDetailMap& details,
                            const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress);

}  // namespace tessellor
