#pragma once
// The product workbook's format: the main sheet's columns and sections, the
// names of its sheets, the variant sheet's columns, and the row of one
// product on the main sheet. The export writes it (product_workbook_writer.h),
// the load reads it back (product_workbook_reader.h), and the SEO workbook
// reuses the header list and the row builder.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/workbook/cell_value.h"
#include "catalog_core/workbook/workbook_format.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct Taxonomy;

// Turkish names of the sheets; the written names are their translations.
inline constexpr const char* PRODUCT_EXCEL_SHEET = "Ürünler";
inline constexpr const char* PRODUCT_CATEGORY_SHEET = "Kategori Ara";
inline constexpr const char* PRODUCT_VARIANT_SHEET = "Varyantlar";
inline constexpr const char* PRODUCT_EXCEL_ENTITY = "products";
// The workbook-scoped name of the lookup sheet's category paths.
inline constexpr const char* PRODUCT_CATEGORY_RANGE_NAME = "ShopifyCategories";

// Main-sheet columns, in order (A to L).
extern const ExcelColumnTable PRODUCT_EXCEL_COLUMNS;
extern const std::vector<double> PRODUCT_EXCEL_WIDTHS;
// Column positions (0-based) the writer and reader name.
inline constexpr int PRODUCT_COL_ID = 0;           // A, hidden
inline constexpr int PRODUCT_COL_CATEGORY = 4;     // E
inline constexpr int PRODUCT_COL_CATEGORY_ID = 5;  // F, hidden, the lookup formula
inline constexpr int PRODUCT_COL_STATUS = 11;      // L

// Section key -> the main-sheet column keys it shows. The section "variants"
// has no main-sheet column: it adds the variant sheet.
extern const std::map<std::string, std::set<std::string>, std::less<>> PRODUCT_EXCEL_SECTION_KEYS;
inline constexpr const char* PRODUCT_SECTION_BASIC = "basic";
inline constexpr const char* PRODUCT_SECTION_SEO = "seo";
inline constexpr const char* PRODUCT_SECTION_CATEGORY = "category";
inline constexpr const char* PRODUCT_SECTION_VARIANTS = "variants";
using ProductExcelSections = std::set<std::string, std::less<>>;
extern const ProductExcelSections PRODUCT_EXCEL_DEFAULT_SECTIONS;

// The twelve Turkish header labels in column order.
std::vector<std::string> product_excel_headers();

// The twelve cells of a product's main-sheet row (F carries the category id;
// the writer replaces it with the lookup formula). The category path is the
// taxonomy's name of the category id when a taxonomy is given and knows it,
// else the category's fullName, else its name. Missing values are empty texts;
// the status is its display word in the interface language.
std::vector<xlsx::CellValue> product_to_excel_row(const ProductRecord& product, const Taxonomy* taxonomy = nullptr);

// The variant sheet: Turkish headers, widths, and the columns the load reads.
extern const ExcelColumnTable PRODUCT_VARIANT_EXCEL_COLUMNS;
extern const std::vector<double> PRODUCT_VARIANT_EXCEL_WIDTHS;
inline constexpr int VARIANT_COL_LINKED_MEDIA = 9;  // J, read-only look

// True for a product whose only variant is the default one ("Default Title"):
// the variant sheet leaves such products out.
bool has_only_default_variant(const json::array& variants);

// One variant's selected options as "name=value" pairs joined by " | ".
std::string variant_options_excel_text(const json::object& variant);

}  // namespace tessellor
