/*
 * Turns the editor details of the exported products into worksheet rows. The product list decides
 * which products appear and in what order; the detail map, looked up by product id, supplies their
 * variants. Repeated products are dropped before the sheet is filled, so the total in the progress
 * message is fixed from the first report. Styling comes last because the grey range depends on the
 * number of rows used.
 */
#include "catalog_core/products/variant_excel_sheet.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/products/variant_media.h"
#include "catalog_core/workbook/workbook_format.h"

#include <algorithm>
#include <unordered_set>

namespace tessellor {
namespace {

// The cells are matched to PRODUCT_VARIANT_EXCEL_COLUMNS by position alone, so a column added or
// moved there must be added or moved here too.
std::vector<xlsx::CellValue> variant_row(const std::string& product_id, const std::string& product_title,
                                         const json::object& variant) {
    return {product_id,
            json::get_string(variant, "id"),
            product_title,
            json::get_string(variant, "title"),
            variant_options_excel_text(variant),
            json::get_string(variant, "sku"),
            json::get_string(variant, "barcode"),
            json::get_string(variant, "price"),
            json::get_string(variant, "compareAtPrice"),
            _variant_media_urls(variant),
            std::string()};
}

}  // namespace

int add_variant_excel_sheet(xlsx::Workbook& book, const RecordList& products, const ProductDetailMap& details,
                            const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    std::vector<const json::object*> ordered;
    std::unordered_set<std::string> seen;
    for (const auto& product : products) {
        if (product && seen.insert(json::get_string(*product, "id")).second) ordered.push_back(product.get());
    }

    xlsx::Worksheet& sheet = book.add_sheet(_excel_safe_sheet_title(PRODUCT_VARIANT_SHEET));
    _write_localized_excel_headers(sheet, PRODUCT_VARIANT_EXCEL_COLUMNS);
    const size_t total = ordered.size();
    int rows = 0;
    for (size_t k = 1; k <= total; ++k) {
        if (k == 1 || k % 20 == 0) {
            checkpoint_if(checkpoint);
            // The sheet's share of the progress runs from 67 to 79: of 40 products, the first
            // reports 67, the 20th 73 and the 40th 79.
            report_if(progress, 67 + static_cast<int>(12.0 * static_cast<double>(k) / static_cast<double>(std::max<size_t>(total, 1))),
                      ui_text("Varyantlar hazırlanıyor • {k}/{P}", {{"k", std::to_string(k)}, {"P", std::to_string(total)}}));
        }
        const json::object& product = *ordered[k - 1];
        const std::string id = json::get_string(product, "id");
        const auto detail = details.find(id);
        // Skipped products still count in k, so the progress advances over them.
        if (detail == details.end()) continue;
        const json::array& variants = nested_nodes(detail->second, "variants");
        if (has_only_default_variant(variants)) continue;
        const std::string title = json::get_string(product, "title");
        for (const auto& variant : variants) {
            if (!variant.is_object()) continue;
            _append_excel_record_row(sheet, variant_row(id, title, variant.get_object()));
            ++rows;
        }
    }

    _style_excel_sheet(sheet, PRODUCT_VARIANT_EXCEL_WIDTHS, std::vector<std::string>{"A", "B"});
    // With the header alone, the minimum of 2 keeps the range's last row, last - 1, from falling
    // before its first row, 1.
    const int last = std::max(sheet.used_rows(), 2);
    xlsx::CellFormat grey;
    grey.fill_rgb = EXCEL_REFERENCE_FILL;
    sheet.format_range({1, VARIANT_COL_LINKED_MEDIA, last - 1, VARIANT_COL_LINKED_MEDIA}, grey);
    return rows;
}

}  // namespace tessellor
