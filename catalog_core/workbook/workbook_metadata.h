#pragma once
// The hidden metadata sheet of a working workbook: the schema, the kind of
// record, the interface language, the main sheet, the column order and the
// program version, so that a workbook written in one language reads back in
// another; and the cells an export had to leave out (texts too long for a
// cell), so that a load never takes such an empty cell for an edit.

#include "catalog_core/workbook/workbook_format.h"
#include "catalog_core/workbook/xlsx_model.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessellor {

namespace xlsx {
class WorkbookReader;
}

inline constexpr const char* EXCEL_META_SHEET = "_CatalogManager";
inline constexpr const char* EXCEL_SCHEMA_VERSION = "tessellor-excel-v1";
// The metadata row that lists the left-out cells (a JSON array of objects
// {"sheet", "cell", "id", "column"}).
inline constexpr const char* EXCEL_LEFT_OUT_ROW = "left_out_cells";

// One cell an export left empty because its text was too long for a cell.
struct LeftOutCell {
    std::string sheet;   // the sheet's name as written
    std::string cell;    // "H12" as written
    std::string id;      // the record's identity: the text in column A of that row
    std::string column;  // the column's key; the header text for a sheet without keys
    bool operator==(const LeftOutCell&) const = default;
};

struct WorkbookMetadata {
    std::map<std::string, std::string, std::less<>> values;  // row name → value as stored
    std::vector<std::string> columns;                         // decoded "columns"; empty when missing or broken
    std::vector<LeftOutCell> left_out;                        // decoded "left_out_cells"

    // The value of a row; the empty text when absent.
    std::string get(std::string_view name) const;
    // Schema "tessellor-excel-v1" and the entity asked for, both as stored.
    bool describes(std::string_view entity) const;
};

// Extras: name and value; a value of nothing is left out, an empty text written.
using ExcelMetadataExtras = std::vector<std::pair<std::string, std::optional<std::string>>>;

// (Re)creates the metadata sheet as the last sheet, hidden: schema, entity,
// language, main_sheet, columns, app_version, the extras in order, and the
// left-out cells of every sheet when there are any. Write it after the rows.
void _write_excel_metadata(xlsx::Workbook& workbook, std::string_view entity, std::string_view main_sheet,
                           const ExcelColumnTable& columns, const ExcelMetadataExtras& extras = {});

// The metadata of a loaded workbook; an empty one without the sheet.
WorkbookMetadata _read_excel_metadata(const xlsx::WorkbookReader& workbook);

// The left-out cells of a workbook being written, with their records.
std::vector<LeftOutCell> excel_left_out_cells(const xlsx::Workbook& workbook);
// The closing line of an export that had to leave cells out, naming the
// records; nothing when no cell was left out.
std::optional<std::string> excel_left_out_summary(const xlsx::Workbook& workbook);

}  // namespace tessellor
