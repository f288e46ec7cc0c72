/*
 * Builds the sheet that lists the categories by id, path and search words, and the formulas that
 * read it. The heading is laid down first, the categories are appended below it, and the filter
 * and the defined name are sized from the last row reached. That row is returned because
 * category_id_formula needs it to span the same rows as the defined name.
 */
#include "catalog_core/products/category_lookup_sheet.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/workbook/workbook_format.h"

#include <algorithm>

namespace tessellor {
namespace {

// Has to stay directly above CATEGORY_LOOKUP_FIRST_ROW: index 3 is row 4, and the categories begin
// in row 5.
constexpr int HEADER_ROW = 3;  // 0-based: row 4

void write_heading(xlsx::Worksheet& sheet) {
    sheet.set(0, 1, ui_text("Shopify Kategorisi Bul"));
    xlsx::CellFormat title;
    title.font_size = 14;
    title.bold = true;
    title.font_rgb = EXCEL_HEADER_FILL;
    sheet.format_cell(0, 1, title);

    sheet.set(1, 1,
              ui_text("Ctrl+F kullanabilir veya başlıktaki filtre okuna tıklayıp arama kutusuna kelime yazabilirsiniz. "
                      "Yakın arama kelimeleri farklı dildeki kategori adlarını da içerir."));
    xlsx::CellFormat note;
    note.wrap = true;
    note.vertical = xlsx::VerticalAlign::Top;
    sheet.format_range({1, 1, 1, 2}, note);
    // Covers B2:C2, the two columns that stay visible once the id column is hidden.
    sheet.merged.push_back({1, 1, 1, 2});

    sheet.set(HEADER_ROW, 0, std::string("id"));
    sheet.set(HEADER_ROW, 1, ui_text("Shopify Kategorisi"));
    sheet.set(HEADER_ROW, 2, ui_text("Yakın Arama Kelimeleri"));
    xlsx::CellFormat header;
    header.fill_rgb = EXCEL_HEADER_FILL;
    header.font_rgb = EXCEL_HEADER_FONT;
    header.bold = true;
    sheet.format_range({HEADER_ROW, 0, HEADER_ROW, 2}, header);
}

}  // namespace

std::string category_range_formula(std::string_view lookup_sheet, int last_row) {
    std::string formula("=");
    formula += xlsx::quoted_sheet_name(lookup_sheet);
    formula += "!$B$" + std::to_string(CATEGORY_LOOKUP_FIRST_ROW) + ":$B$" + std::to_string(last_row);
    return formula;
}

// For a sheet named Cats, last_row 120 and row 7 this gives
// IFERROR(INDEX('Cats'!$A$5:$A$120,MATCH(E7,'Cats'!$B$5:$B$120,0)),""). The 0 asks for an exact
// match, so the paths need no sorting.
std::string category_id_formula(std::string_view lookup_sheet, int last_row, int row) {
    const std::string sheet = xlsx::quoted_sheet_name(lookup_sheet);
    const std::string first = std::to_string(CATEGORY_LOOKUP_FIRST_ROW);
    const std::string last = std::to_string(last_row);
    return "IFERROR(INDEX(" + sheet + "!$A$" + first + ":$A$" + last + ",MATCH(E" + std::to_string(row) + "," + sheet +
           "!$B$" + first + ":$B$" + last + ",0)),\"\")";
}

int add_category_lookup_sheet(xlsx::Workbook& book, const Taxonomy& taxonomy, const CategoryAliasMap& aliases,
                              const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    xlsx::Worksheet& sheet = book.insert_sheet(1, _excel_safe_sheet_title(PRODUCT_CATEGORY_SHEET));
    // Must come before the loop, since the appended records follow the header row.
    write_heading(sheet);

    const auto& categories = taxonomy.categories;
    const size_t count = categories.size();
    for (size_t i = 1; i <= count; ++i) {
        if (i == 1 || i % 200 == 0) {
            checkpoint_if(checkpoint);
            // Maps the position onto 22 to 64 percent: with 400 categories, i = 200 reports 43 and
            // i = 400 reports 64.
            report_if(progress, 22 + static_cast<int>(42.0 * static_cast<double>(i) / static_cast<double>(std::max<size_t>(count, 1))),
                      ui_text("Kategori arama listesi • {i}/{c}", {{"i", std::to_string(i)}, {"c", std::to_string(count)}}));
        }
        const TaxonomyCategory& category = categories[i - 1];
        const auto alias = aliases.find(category.id);
        // A category without search words repeats its path, so a filter on that column can still
        // find it.
        _append_excel_record_row(sheet, {category.id, category.name,
                                         alias == aliases.end() || alias->second.empty() ? category.name : alias->second});
    }

    // With no categories the range stays at the single row 5 instead of ending above its start.
    const int last = std::max(CATEGORY_LOOKUP_FIRST_ROW, sheet.used_rows());
    sheet.frozen_at = xlsx::CellPosition{CATEGORY_LOOKUP_FIRST_ROW - 1, 1};
    // last counts from 1 and cell ranges from 0, so last = 120 ends the filter at index 119.
    sheet.autofilter = xlsx::CellRange{HEADER_ROW, 1, last - 1, 2};
    // The ids are only hidden; INDEX still reads them from column A.
    sheet.hidden_columns.insert(0);
    sheet.column_widths[1] = 85;
    sheet.column_widths[2] = 95;
    book.defined_names.push_back({PRODUCT_CATEGORY_RANGE_NAME, category_range_formula(sheet.name(), last)});
    return last;
}

}  // namespace tessellor
