#pragma once
// The product workbook's category lookup sheet: every taxonomy category with
// its id, its path and its search words in other languages, the
// workbook-scoped name over the paths that the main sheet's category list
// offers, and the formula that turns a chosen path into its id.

#include "catalog_core/products/workbook_progress.h"
#include "catalog_core/taxonomy/category_alias_map.h"
#include "catalog_core/taxonomy/taxonomy_source.h"
#include "catalog_core/workbook/xlsx_model.h"

#include <string>
#include <string_view>

namespace tessellor {

// The first row (1-based) of the categories on the lookup sheet.
inline constexpr int CATEGORY_LOOKUP_FIRST_ROW = 5;

// Inserts the lookup sheet as the second sheet, fills and styles it, and adds
// the defined name; returns the last row of the categories (at least 5).
// Checkpoints and reports at the first category and every 200th.
int add_category_lookup_sheet(xlsx::Workbook& book, const Taxonomy& taxonomy, const CategoryAliasMap& aliases,
                              const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress);

// The formula (without "=") of the main sheet's category-id cell of a row
// (1-based): the id of the lookup sheet's row whose path equals the category
// cell, else the empty text. The sheet name is quoted, apostrophes doubled.
std::string category_id_formula(std::string_view lookup_sheet, int last_row, int row);

// The defined name's formula over the lookup sheet's paths.
std::string category_range_formula(std::string_view lookup_sheet, int last_row);

}  // namespace tessellor
