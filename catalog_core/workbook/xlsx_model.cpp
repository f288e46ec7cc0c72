/*
 * Holds the cells of a workbook in memory while it is built. Values, formulas and formats all
 * reach a cell through one bounds-checked access that grows the grid on demand, so merely
 * formatting a cell also makes it count as used. The sheets share their workbook's format table,
 * and a cell stores only the number of its format there. Sheet names are unique without regard to
 * case, and lookup, removal and insertion all compare them folded.
 */
#include "catalog_core/workbook/xlsx_model.h"

#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <stdexcept>

namespace tessellor::xlsx {

Worksheet::Worksheet(std::string name, std::shared_ptr<FormatTable> formats)
    : name_(std::move(name)), formats_(std::move(formats)) {}

// Rows are only as long as their last touched cell: touching row 4, column 2 of an empty sheet
// makes five rows, four of them empty and the last with three cells. The returned reference may
// dangle once a later call grows the grid.
Cell& Worksheet::touch(int row, int col) {
    // Checked before any resize, so a bad index leaves the sheet unchanged.
    if (row < 0 || col < 0 || row >= MAX_SHEET_ROWS || col >= MAX_SHEET_COLUMNS) {
        throw std::out_of_range("cell outside the sheet: " + std::to_string(row) + "," + std::to_string(col));
    }
    if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
    auto& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size()) cells.resize(static_cast<size_t>(col) + 1);
    used_columns_ = std::max(used_columns_, col + 1);
    return cells[static_cast<size_t>(col)];
}

void Worksheet::set(int row, int col, CellValue value) {
    Cell& cell = touch(row, col);
    cell.formula.clear();
    const CellPosition pos{row, col};
    // A new value replaces the old verdict, so a shorter text written later takes the cell off the
    // list and a second long one does not list it twice.
    std::erase(left_out_, pos);
    // A text of fewer bytes than the limit has fewer code units too.
    if (const auto* text = text_of(value);
        text && text->size() > MAX_CELL_TEXT_UNITS && text::utf16_length(*text) > MAX_CELL_TEXT_UNITS) {
        cell.value = std::monostate{};
        left_out_.push_back(pos);
        return;
    }
    cell.value = std::move(value);
}

void Worksheet::set_formula(int row, int col, std::string_view formula, CellValue cached) {
    if (formula.starts_with('=')) formula.remove_prefix(1);
    set(row, col, std::move(cached));
    // Stored after the value, because setting a value clears the formula.
    touch(row, col).formula = std::string(formula);
}

int Worksheet::append_row(const std::vector<CellValue>& values) {
    const int row = used_rows();
    for (size_t c = 0; c < values.size(); ++c) set(row, static_cast<int>(c), values[c]);
    // A row without values still gets a blank cell; otherwise the next append would return the
    // same row again.
    if (values.empty()) touch(row, 0);
    return row;
}

// Gives null for a cell that was never made, even inside the used range, since rows differ in
// length.
const Cell* Worksheet::cell(int row, int col) const {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
    const auto& cells = rows_[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < cells.size() ? &cells[static_cast<size_t>(col)] : nullptr;
}

void Worksheet::format_cell(int row, int col, const CellFormat& patch) {
    Cell& cell = touch(row, col);
    cell.format = formats_->merge(cell.format, patch);
}

void Worksheet::format_range(const CellRange& range, const CellFormat& patch) {
    for (int r = range.first_row; r <= range.last_row; ++r) {
        // Remembers the last merge: a row with formats 0, 0, 0, 5 needs two merges instead of
        // four. The start value stands for "nothing merged yet".
        std::uint32_t last_base = UINT32_MAX, last_result = 0;  // rows mostly share one format
        for (int c = range.first_col; c <= range.last_col; ++c) {
            Cell& cell = touch(r, c);
            if (cell.format != last_base) {
                last_base = cell.format;
                last_result = formats_->merge(cell.format, patch);
            }
            cell.format = last_result;
        }
    }
}

Workbook::Workbook() : formats_(std::make_shared<FormatTable>()) {}

Worksheet& Workbook::add_sheet(std::string name) { return place(sheets_.size(), std::move(name)); }

Worksheet& Workbook::insert_sheet(std::size_t index, std::string name) {
    return place(std::min(index, sheets_.size()), std::move(name));
}

Worksheet& Workbook::place(std::size_t index, std::string name) {
    if (find_sheet(name)) throw std::invalid_argument("a sheet of this name exists already: " + name);
    auto sheet = std::make_unique<Worksheet>(std::move(name), formats_);
    // The sheet lives on the heap, so this reference stays valid when later insertions shift the
    // pointers in the list; only removing the sheet ends it.
    Worksheet& ref = *sheet;
    sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(index), std::move(sheet));
    return ref;
}

bool Workbook::remove_sheet(std::string_view name) {
    const std::string folded = text::case_fold(name);
    return std::erase_if(sheets_, [&](const auto& s) { return text::case_fold(s->name()) == folded; }) > 0;
}

Worksheet* Workbook::find_sheet(std::string_view name) {
    const std::string folded = text::case_fold(name);
    for (auto& s : sheets_) {
        if (text::case_fold(s->name()) == folded) return s.get();
    }
    return nullptr;
}

const Worksheet* Workbook::find_sheet(std::string_view name) const {
    return const_cast<Workbook*>(this)->find_sheet(name);
}

}  // namespace tessellor::xlsx
