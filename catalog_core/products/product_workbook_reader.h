#pragma once
// Reads a product workbook back: the main sheet as one labelled row per
// product, and the extra sheets (variants, manual collections, category
// fields, product fields, variant fields) as rows keyed by their Turkish
// headers, each knowing its sheet and row so that a refused row can be named.

#include "catalog_core/workbook/cell_value.h"
#include "catalog_core/workbook/formula_errors.h"
#include "catalog_core/workbook/localized_rows.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

namespace xlsx {
class WorkbookReader;
}

// Turkish names of the extra sheets.
inline constexpr const char* EXTRA_COLLECTIONS_SHEET = "Koleksiyonlar";
inline constexpr const char* EXTRA_CATEGORY_FIELDS_SHEET = "Kategoriye Özel Bilgiler";
inline constexpr const char* EXTRA_CATEGORY_FIELDS_SHEET_OLD = "Kategori Alanları";
inline constexpr const char* EXTRA_PRODUCT_FIELDS_SHEET = "Ürün Özel Alanları";
inline constexpr const char* EXTRA_VARIANT_FIELDS_SHEET = "Varyant Özel Alanları";

// One row of an extra sheet: Turkish header -> cell value (headers of another
// installed language are taken back to their Turkish text; empty headers are
// skipped; of two columns with one header the later wins).
struct ExtraSheetRow {
    std::string sheet;  // the sheet's name in the file
    int row = 0;        // 1-based; the first data row is 2
    std::map<std::string, xlsx::CellValue, std::less<>> cells;

    // The cell under the header; blank for an unknown header. A cell holding
    // a formula error raises ShopifyError naming the sheet, row and header.
    const xlsx::CellValue& operator[](std::string_view header) const;
    // Its text, trimmed (normalize_excel_text); refuses a formula error alike.
    std::string text(std::string_view header) const;
};
using ExtraSheetRows = std::vector<ExtraSheetRow>;

struct ProductWorkbookExtras {
    ExtraSheetRows collections;
    ExtraSheetRows variants;
    ExtraSheetRows category_fields;
    ExtraSheetRows product_metafields;
    ExtraSheetRows variant_metafields;

    bool empty() const;
    std::size_t row_count() const;
};

struct ProductWorkbook {
    std::string main_sheet;              // the main sheet's name in the file
    std::vector<LabelledExcelRow> rows;  // main-sheet rows that have a product id
    ProductWorkbookExtras extras;
};

// Each reader checks the archive, loads the workbook with the results stored
// for formula cells, checks its shape, then reads. Errors are ShopifyError
// (WorkbookError) with the user's message.
std::vector<LabelledExcelRow> read_product_xlsx(const std::filesystem::path& path);
ProductWorkbookExtras read_product_xlsx_extras(const std::filesystem::path& path);
// Both from one load of the file.
ProductWorkbook read_product_workbook(const std::filesystem::path& path);

// The name of the sheet the main-sheet rows are read from: the one the
// product metadata names when the workbook has it, else the sheet found by
// its Turkish name; empty when there is none.
std::string product_main_sheet_name(const xlsx::WorkbookReader& workbook);
// A product row's formula errors: one in the category id (the workbook's own
// lookup) only means that no id was found and reads as blank; one in any other
// cell the export did not leave out refuses the row (WorkbookError naming the
// sheet, row and column).
void check_product_formula_errors(LabelledExcelRow& row);
// The main-sheet rows of a loaded workbook that have a product id, each
// checked for formula errors.
std::vector<LabelledExcelRow> read_product_rows(const xlsx::WorkbookReader& workbook);
// The extra sheets of a loaded workbook.
ProductWorkbookExtras read_product_extras(const xlsx::WorkbookReader& workbook);

// The rows from row 2 on that hold at least one non-blank value (a short row
// gives blanks for the cells it lacks); empty when the sheet is absent.
ExtraSheetRows _read_simple_excel_sheet(const xlsx::WorkbookReader& workbook, std::string_view turkish_name);

}  // namespace tessellor
