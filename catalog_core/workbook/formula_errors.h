#pragma once
// A formula the spreadsheet program could not calculate ("=kötü" typed into a
// cell) leaves its error code ("#NAME?", "#REF!", "#DIV/0!") as the cell's
// stored result. Taken as text, that code would be staged and written to the
// store as a title, a file name or a tag: a workbook loader refuses such a
// cell wherever it reads one into a change, naming its sheet, row and column.

#include "catalog_core/workbook/cell_value.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

struct LabelledExcelRow;

// "{sheet} sayfası, {row}. satır: {message}" in the interface language.
std::string sheet_row_message(std::string_view sheet, int row, std::string_view message);

// For a cell holding a formula error: the message naming the sheet, the row
// (1-based) and the column as shown ("... {column} hücresinde formül hatası
// var: {code}"); nothing for any other value.
std::optional<std::string> excel_formula_error_message(const xlsx::CellValue& value, std::string_view sheet, int row,
                                                       std::string_view column);

// Throws WorkbookError (a ShopifyError) with that message when the value is a
// formula error.
void refuse_excel_formula_error(const xlsx::CellValue& value, std::string_view sheet, int row,
                                std::string_view column);

// The same for the cell of a row under its Turkish label (the message shows
// the label in the interface language). A cell the export left out is never
// read into a change, whatever it holds.
void refuse_excel_formula_error(const LabelledExcelRow& row, std::string_view label);

// Every cell of the row except those under the labels given (the columns the
// loader does not read) and those the export left out.
void refuse_excel_formula_errors(const LabelledExcelRow& row, std::initializer_list<std::string_view> unread = {});

}  // namespace tessellor
