#pragma once
// Reads xlsx workbooks written by this program or by other programs, one
// sheet at a time: each read_sheet call inflates and parses only that sheet,
// and its cells belong to the caller (nothing of a sheet is kept between
// calls). Cells read as values, or a formula cell as its formula text
// ("=SUM(A1:A3)") when the workbook is loaded with FormulaMode::Text; shared
// and inline strings, rich text, booleans, numbers (an integral number as a
// whole number), dates, errors, hidden sheets and defined names.
//
// Every text cell passes the formula guard's read rule (strip_formula_guard).
// A reader belongs to one thread (the worker of the load).
// Broken XML, a missing part or a shared-string index out of range throws
// WorkbookError with the one damaged-workbook message.

#include "catalog_core/workbook/cell_value.h"
#include "catalog_core/workbook/xlsx_model.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessellor::xlsx {

class ZipArchive;
class SharedStrings;

enum class FormulaMode {
    Text,         // a formula cell reads as "=" and its formula
    CachedValue,  // a formula cell reads as the result last stored with it
};

enum class SheetKind { Worksheet, Chartsheet, Other };

struct SheetInfo {
    std::string name;
    SheetState state = SheetState::Visible;
    SheetKind kind = SheetKind::Worksheet;
    std::string part;  // the archive member; empty when the workbook names none
};

struct WorkbookDefinedName {
    std::string name;
    std::string formula;                 // as stored, without "="
    std::optional<std::size_t> sheet;    // the sheet of a sheet-scoped name
};

// One row's cells by column, in column order; columns without a cell are absent.
struct SheetRow {
    std::vector<std::pair<int, CellValue>> cells;
    // The value in that column (0-based); nothing when the row has no cell there.
    const CellValue& at(int col) const;
};

// The cells of one sheet. Rows are 0-based; rows() has one entry for each row
// up to the last used row, empty rows included.
class SheetData {
public:
    const std::vector<SheetRow>& rows() const { return rows_; }
    const CellValue& at(int row, int col) const;
    // Moves the value out of its cell (the cell reads as blank afterwards).
    CellValue take(int row, int col);
    // The highest row and column (1-based counts) of any cell element; 0 for none.
    int last_row() const { return static_cast<int>(rows_.size()); }
    int last_column() const { return last_column_; }

private:
    friend class SheetParser;
    std::vector<SheetRow> rows_;
    int last_column_ = 0;
};

// The highest row and column (1-based) of any cell element of a sheet.
struct SheetExtent {
    int last_row = 0;
    int last_column = 0;
};

class WorkbookReader {
public:
    // Reads the workbook's parts list of an opened archive. Throws WorkbookError.
    WorkbookReader(std::unique_ptr<ZipArchive> archive, FormulaMode mode);
    ~WorkbookReader();
    WorkbookReader(WorkbookReader&&) noexcept;

    FormulaMode formula_mode() const { return mode_; }
    // Every sheet of the workbook in its order, of any kind.
    const std::vector<SheetInfo>& sheets() const { return sheets_; }
    const std::vector<WorkbookDefinedName>& defined_names() const { return defined_names_; }
    // The sheet of exactly that name, else of that name without regard to case.
    std::optional<std::size_t> find_sheet(std::string_view name) const;

    // The cells of a worksheet (an empty sheet for other kinds). A cell beyond
    // MAX_XLSX_ROWS or MAX_XLSX_COLUMNS throws the shape limit's message.
    SheetData read_sheet(std::size_t index) const;
    // The extent of a worksheet, scanning its cell elements only; the scan
    // stops at the first row past stop_after_row.
    SheetExtent sheet_extent(std::size_t index, int stop_after_row) const;

private:
    struct Parts;
    const SharedStrings* shared_strings() const;
    std::string read_part(const std::string& part) const;

    std::unique_ptr<ZipArchive> archive_;
    FormulaMode mode_;
    std::vector<SheetInfo> sheets_;
    std::vector<WorkbookDefinedName> defined_names_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tessellor::xlsx
