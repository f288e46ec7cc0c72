#pragma once
// The in-memory workbook that an export builds and then writes in one go
// (xlsx_writer.h): sheets with cells, formulas and their cached results,
// formats, comments, list validations, merged cells, column widths and hidden
// columns, row heights, frozen panes, auto filters, hidden sheets, defined
// names and the full-calculation flags.
//
// A text longer than a cell can hold (32,767 characters) is never cut: the
// cell is left empty, remembered as left out (Worksheet::left_out), and the
// writer puts a note on it. The working-workbook metadata lists these cells so
// that a load never takes the empty cell for an edit.

#include "catalog_core/workbook/cell_format.h"
#include "catalog_core/workbook/cell_reference.h"
#include "catalog_core/workbook/cell_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::xlsx {

// The most UTF-16 code units one cell holds.
inline constexpr std::size_t MAX_CELL_TEXT_UNITS = 32767;

enum class SheetState { Visible, Hidden, VeryHidden };

struct Cell {
    CellValue value;      // the cached result for a formula cell
    std::string formula;  // without the leading "="; empty for a plain value
    std::uint32_t format = 0;
};

struct Comment {
    std::string text;
    std::string author;
};

// A list rule: the cell offers the items (or the cells that source names).
struct ListValidation {
    CellRange range;
    std::vector<std::string> items;  // a literal list...
    std::string source;              // ...or, when items is empty, a formula such as "=ShopifyCategories"
    bool allow_blank = true;
    bool show_dropdown = true;
    std::string input_title;
    std::string input_message;  // the prompt shows when title or message is set
    std::string error_title;
    std::string error_message;  // the spreadsheet's own alert when both are empty
};

class Worksheet {
public:
    Worksheet(std::string name, std::shared_ptr<FormatTable> formats);

    const std::string& name() const { return name_; }

    // Cells, 0-based. Setting a value keeps the cell's format.
    void set(int row, int col, CellValue value);
    // A formula ("=" optional) with the result a reader sees before any
    // spreadsheet program has calculated it.
    void set_formula(int row, int col, std::string_view formula, CellValue cached = std::string());
    // Writes the values into the row after the last used one; returns that row.
    int append_row(const std::vector<CellValue>& values);
    const Cell* cell(int row, int col) const;
    // Rows and columns up to the last one holding a cell; 0 when empty.
    int used_rows() const { return static_cast<int>(rows_.size()); }
    int used_columns() const { return used_columns_; }
    const std::vector<std::vector<Cell>>& rows() const { return rows_; }

    // Formats laid over the cells (a blank cell is made where there is none).
    void format_cell(int row, int col, const CellFormat& patch);
    void format_range(const CellRange& range, const CellFormat& patch);
    const FormatTable& formats() const { return *formats_; }

    // Cells whose text was too long for a cell, in the order they were met.
    const std::vector<CellPosition>& left_out() const { return left_out_; }

    SheetState state = SheetState::Visible;
    std::map<int, double> column_widths;
    std::set<int> hidden_columns;
    std::map<int, double> row_heights;
    std::optional<CellPosition> frozen_at;  // the first cell that scrolls: row 1, column 0 keeps row 1 in view
    std::optional<CellRange> autofilter;
    std::vector<CellRange> merged;  // the value and format of the first cell fill the range
    std::map<std::pair<int, int>, Comment> comments;
    std::vector<ListValidation> validations;
    // The key of each column, when the sheet follows a column table: it names
    // the left-out cells in the metadata.
    std::vector<std::string> column_keys;

private:
    Cell& touch(int row, int col);

    std::string name_;
    std::shared_ptr<FormatTable> formats_;
    std::vector<std::vector<Cell>> rows_;
    int used_columns_ = 0;
    std::vector<CellPosition> left_out_;
};

struct DefinedName {
    std::string name;
    std::string formula;  // "='Kategori Ara'!$B$5:$B$900"
};

class Workbook {
public:
    Workbook();

    // A new sheet at the end, or at index. Throws std::invalid_argument when a
    // sheet of that name (compared without case) exists already.
    Worksheet& add_sheet(std::string name);
    Worksheet& insert_sheet(std::size_t index, std::string name);
    // Removes the sheet of that name; false when there is none.
    bool remove_sheet(std::string_view name);
    Worksheet* find_sheet(std::string_view name);
    const Worksheet* find_sheet(std::string_view name) const;
    std::size_t sheet_count() const { return sheets_.size(); }
    Worksheet& sheet(std::size_t index) { return *sheets_.at(index); }
    const Worksheet& sheet(std::size_t index) const { return *sheets_.at(index); }
    // The formats that every sheet of this workbook shares.
    const FormatTable& formats() const { return *formats_; }

    std::vector<DefinedName> defined_names;
    // Spreadsheet programs recalculate every formula when they open the file
    // (set for workbooks whose formulas are written without results).
    bool force_full_calculation = false;

private:
    Worksheet& place(std::size_t index, std::string name);

    std::shared_ptr<FormatTable> formats_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

}  // namespace tessellor::xlsx
