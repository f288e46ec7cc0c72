#pragma once
// The collection working workbook: its eleven columns, one row per
// collection, the export writer and the reader.

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/workbook/localized_rows.h"
#include "catalog_core/workbook/workbook_format.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessellor {

// A: collection_id, B: type, C: product_count, D: title, E: description,
// F: seo_title, G: seo_description, H: handle, I: image_url, J: match, K: rules.
extern const ExcelColumnTable COLLECTION_EXCEL_COLUMNS;
inline constexpr const char* COLLECTION_EXCEL_SHEET = "Koleksiyonlar";
inline constexpr const char* COLLECTION_EXCEL_ENTITY = "collections";

// The eleven Turkish labels in column order.
std::vector<std::string> collection_excel_headers();

// The eleven cells of a collection; a missing text is a blank cell.
std::vector<xlsx::CellValue> collection_to_excel_row(const json::object& record);

// (percent, message in the interface language); called on the worker.
using WorkbookProgress = std::function<void(double percent, const std::string& message)>;
// Throws OperationCancelled when the user cancelled.
using WorkbookCheckpoint = std::function<void()>;

// Writes the workbook of the records (sorted by case-folded title) to target
// through a temporary file renamed over it when complete; a cancel before the
// rename leaves an earlier file at target untouched. Returns the closing line
// of texts that were too long for a cell ("" when none).
std::string export_collections_xlsx(const std::filesystem::path& target, const RecordList& records,
                                    const WorkbookCheckpoint& checkpoint = {}, const WorkbookProgress& progress = {});

// The rows of a collection workbook, keyed by the eleven labels, in sheet
// order; rows whose id and title are both empty are left out.
std::vector<LabelledExcelRow> read_collection_xlsx(const std::filesystem::path& path);

// The trimmed text of a row's cell ("" for a blank cell).
std::string row_text(const LabelledExcelRow& row, std::string_view label);

}  // namespace tessellor
