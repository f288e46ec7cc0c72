/*
 * Finds cells holding a spreadsheet error and turns them into a message or an exception that names
 * the sheet, row and column. The test itself sits in excel_formula_error_message; the throwing
 * forms add where the cell comes from and which cells to pass over.
 */
#include "catalog_core/workbook/formula_errors.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/workbook/localized_rows.h"
#include "catalog_core/workbook/workbook_error.h"

#include <algorithm>

namespace tessellor {

std::string sheet_row_message(std::string_view sheet, int row, std::string_view message) {
    return ui_text("{sheet} sayfası, {row}. satır: {message}",
                   {{"sheet", std::string(sheet)}, {"row", std::to_string(row)}, {"message", std::string(message)}});
}

std::optional<std::string> excel_formula_error_message(const xlsx::CellValue& value, std::string_view sheet, int row,
                                                       std::string_view column) {
    const auto* error = std::get_if<xlsx::CellError>(&value);
    if (!error) return std::nullopt;
    // The text about the cell is built first and becomes the {message} part of the sheet and row
    // text, so both are translated separately.
    return sheet_row_message(sheet, row,
                             ui_text("{column} hücresinde formül hatası var: {code}",
                                     {{"column", std::string(column)}, {"code", error->code}}));
}

void refuse_excel_formula_error(const xlsx::CellValue& value, std::string_view sheet, int row,
                                std::string_view column) {
    if (auto message = excel_formula_error_message(value, sheet, row, column)) throw WorkbookError(*message);
}

void refuse_excel_formula_error(const LabelledExcelRow& row, std::string_view label) {
    // Tested before the value is looked at, so an error in a left-out cell passes silently. A
    // label the row lacks reads as blank and passes too.
    if (row.is_left_out(label)) return;
    refuse_excel_formula_error(row[label], row.sheet, row.sheet_row, ui_text(label));
}

void refuse_excel_formula_errors(const LabelledExcelRow& row, std::initializer_list<std::string_view> unread) {
    for (const auto& [label, value] : row.cells) {
        // The unread labels are compared with the row's Turkish labels, not with translated ones.
        // The first error in column order ends the check.
        if (std::find(unread.begin(), unread.end(), label) != unread.end() || row.is_left_out(label)) continue;
        refuse_excel_formula_error(value, row.sheet, row.sheet_row, ui_text(label));
    }
}

}  // namespace tessellor
