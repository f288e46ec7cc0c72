#pragma once
// Writes the product workbook: the main sheet, the category lookup sheet, the
// variant sheet when its section is chosen, and the hidden metadata sheet.
// Runs on the export's worker; the file reaches its path only when complete.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/products/variant_excel_sheet.h"
#include "catalog_core/products/workbook_progress.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

struct ProductExportOptions {
    ProductExcelSections sections = PRODUCT_EXCEL_DEFAULT_SECTIONS;
    // Product id -> editor detail, for the variant sheet.
    ProductDetailMap details;
    WorkbookCheckpoint checkpoint;
    WorkbookProgress progress;
};

struct ProductExportResult {
    int products = 0;
    int variant_rows = 0;
    // The closing line naming the records whose texts were too long for a
    // cell, when there were any.
    std::optional<std::string> left_out_summary;
};

// Writes the workbook to the path, replacing a file there only once the new
// one is complete. A cancel at a checkpoint raises OperationCancelled and
// leaves an earlier file at the path as it was; the taxonomy read raises
// ShopifyError; a failed write raises WorkbookError.
ProductExportResult export_products_xlsx(const std::filesystem::path& path, const RecordList& products,
                                         const ProductExportOptions& options = {});

// The records of the given product ids found in `products` (product_by_id),
// in the order of the ids, each product once (a product on two rows would not
// load back); ids not found are left out.
RecordList product_records_for_ids(const RecordMap& products, const std::vector<std::string>& ids);

// The writer over products given by id, as a finding names them: the records
// of product_records_for_ids, the default sections unless the options name
// others. Any thread; the same errors as above.
ProductExportResult export_product_ids_xlsx(const std::filesystem::path& path, const RecordMap& products,
                                            const std::vector<std::string>& ids, const ProductExportOptions& options = {});

}  // namespace tessellor
