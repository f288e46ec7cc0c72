/*
 * Turns worksheet XML into rows of typed cell values, or measures how far the cells reach. Both
 * tasks share one walk over the sheet data, in which a cursor works out each cell's position and a
 * callback consumes the cell element. When reading, the callback checks the limits, converts the
 * cell and files it under its row; rows whose cells came out of order are sorted at the end. The
 * pull reader is shared by all these steps, so each one must leave it just past the element it
 * handled.
 */
#include "catalog_core/workbook/sheet_parser.h"

#include "catalog_core/workbook/date_cells.h"
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/shared_formula.h"
#include "catalog_core/workbook/shared_strings.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/xml_pull.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace tessellor::xlsx {
namespace {

using Event = XmlPull::Event;

// An absent attribute gives nothing, but one that is present must be a number from end to end:
// "12a" counts as damage.
std::optional<int> int_attribute(const XmlPull& x, std::string_view name) {
    const auto s = x.attribute(name);
    if (!s) return std::nullopt;
    int out = 0;
    const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    if (ec != std::errc() || end != s->data() + s->size()) throw_workbook_damaged();
    return out;
}

// Where the next cell lies: its own reference, else after the previous cell
// of the row (row from the row element, else after the previous row).
class Cursor {
public:
    void start_row(const XmlPull& x) {
        const auto r = int_attribute(x, "r");
        if (r && (*r < 1 || *r > MAX_SHEET_ROWS)) throw_workbook_damaged();
        // A row without a number follows the one before; starting from -1, the first such row gets
        // index 0. The column restarts at -1 so that the first cell without a reference lands in
        // column 0.
        row_ = r ? *r - 1 : row_ + 1;
        col_ = -1;
    }
    CellPosition place_cell(const XmlPull& x) {
        if (const auto ref = x.attribute("r")) {
            const auto pos = parse_cell_reference(*ref);
            if (!pos) throw_workbook_damaged();
            // The cell's own reference overrides the row element, and later cells without a
            // reference continue from it.
            row_ = pos->row;
            col_ = pos->col;
        } else {
            if (row_ < 0) row_ = 0;
            if (col_ < MAX_SHEET_COLUMNS) ++col_;  // past the last column only the shape limit speaks
        }
        return {row_, col_};
    }

private:
    int row_ = -1;
    int col_ = -1;
};

// The formula text as stored, with the cell that holds it; the distance to another cell is
// measured from that origin.
struct SharedFormula {
    std::string text;
    CellPosition origin;
};

class CellReader {
public:
    CellReader(XmlPull& x, const SheetContext& ctx) : x_(x), ctx_(ctx) {}

    // At the start element of a cell: its value; the reader ends past the cell.
    CellValue read(const CellPosition& pos) {
        // Type, style and depth are taken before the first call of next(), while the reader still
        // stands on the cell's start element.
        const std::string type = x_.attribute("t").value_or("n");
        const int style = int_attribute(x_, "s").value_or(0);
        std::string v, inline_text, formula;
        bool has_v = false, has_formula = false;
        const int depth = x_.depth();
        for (Event e = x_.next(); !(e == Event::EndElement && x_.depth() < depth); e = x_.next()) {
            if (e == Event::EndOfDocument) throw XmlError("cell ends early");
            if (e != Event::StartElement) continue;
            if (x_.name() == "v") {
                has_v = true;
                read_text(v);
            } else if (x_.name() == "is") {
                append_string_item(x_, inline_text);
            } else if (x_.name() == "f") {
                has_formula = true;
                read_formula(pos, formula);
            } else {
                x_.skip_element();
            }
        }
        // An empty formula, such as a shared one whose text has not been met earlier in the sheet,
        // falls through to the stored value.
        if (ctx_.mode == FormulaMode::Text && has_formula && !formula.empty()) return "=" + formula;
        return value_of(type, style, has_v, v, inline_text);
    }

private:
    void read_text(std::string& out) {
        const int depth = x_.depth();
        for (Event e = x_.next(); !(e == Event::EndElement && x_.depth() < depth); e = x_.next()) {
            if (e == Event::Text) x_.append_text(out);
            else if (e == Event::StartElement) x_.skip_element();
            else if (e == Event::EndOfDocument) throw XmlError("value ends early");
        }
    }

    void read_formula(const CellPosition& pos, std::string& out) {
        // The attributes must be read before read_text moves the reader on.
        const bool shared = x_.attribute("t").value_or("") == "shared";
        int index = -1;
        if (shared) index = int_attribute(x_, "si").value_or(-1);
        read_text(out);
        if (index < 0) return;
        // The cell that carries text defines the shared formula, and later cells with the same
        // index but no text derive theirs. If C2 holds A2*B2, an empty C5 is three rows down and
        // gets A5*B5.
        if (!out.empty()) {
            shared_[index] = {out, pos};
        } else if (const auto it = shared_.find(index); it != shared_.end()) {
            out = shift_formula(it->second.text, pos.row - it->second.origin.row, pos.col - it->second.origin.col);
        }
    }

    CellValue text_value(std::string s) const {
        // Escapes are decoded first so that the guard is looked for in the final text.
        decode_cell_escapes(s);
        return strip_formula_guard(std::move(s));
    }

    CellValue value_of(const std::string& type, int style, bool has_v, std::string& v, std::string& inline_text) {
        if (type == "inlineStr") return text_value(std::move(inline_text));
        if (type == "s") {
            size_t index = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
            if (!has_v || ec != std::errc() || end != v.data() + v.size() || !ctx_.strings ||
                index >= ctx_.strings->size()) {
                throw_workbook_damaged();
            }
            // Shared strings were already decoded when their table was parsed. Decoding again
            // would turn the literal text _x0041_ into A.
            return strip_formula_guard(std::string(ctx_.strings->at(index)));
        }
        if (type == "str") return text_value(std::move(v));
        // A cell with no value, for instance one that carries only a style, is blank. The string
        // types are handled above, so an empty "str" result goes through text_value instead.
        if (!has_v || v.empty()) return std::monostate{};
        if (type == "b") return v == "1" || v == "true";
        if (type == "e") return CellError{v};
        if (type == "d") {
            if (auto d = date_from_iso(v)) return *d;
            // A date that cannot be read is kept as text rather than refused.
            return text_value(std::move(v));
        }
        return number_of(v, style);
    }

    CellValue number_of(const std::string& v, int style) const {
        // A style index outside the table means an ordinary number.
        const bool is_date = ctx_.date_styles && style >= 0 && static_cast<size_t>(style) < ctx_.date_styles->size() &&
                             (*ctx_.date_styles)[static_cast<size_t>(style)];
        std::int64_t whole = 0;
        const auto [wend, wec] = std::from_chars(v.data(), v.data() + v.size(), whole);
        // Whole numbers stay integers. Values such as 1.5 or 1e3 stop the integer parse early, and
        // ones too large for 64 bits fail it; these go on to the double parse, as do date-styled
        // cells, whose serial has yet to be converted.
        if (!is_date && wec == std::errc() && wend == v.data() + v.size()) return whole;
        double d = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
        if (ec != std::errc() || end != v.data() + v.size()) throw_workbook_damaged();
        if (is_date) {
            // A serial that yields no date is returned as a plain number.
            if (auto date = date_from_serial(d, ctx_.date1904)) return *date;
        }
        return number_value(d);
    }

    XmlPull& x_;
    const SheetContext& ctx_;
    // Lives as long as the reader, so one CellReader must serve the whole sheet for later cells to
    // find the formulas of earlier ones.
    std::map<int, SharedFormula> shared_;
};

// Rows are indexed by sheet row, so gaps become empty rows. The unsorted flags grow along with
// them and keep the same length.
void add_cell(std::vector<SheetRow>& rows, std::vector<bool>& unsorted, const CellPosition& pos, CellValue value) {
    const auto r = static_cast<size_t>(pos.row);
    if (r >= rows.size()) {
        rows.resize(r + 1);
        unsorted.resize(r + 1, false);
    }
    auto& cells = rows[r].cells;
    // Equality counts as well: a repeated column needs the sorting pass to drop the earlier cell.
    if (!cells.empty() && cells.back().first >= pos.col) unsorted[r] = true;
    cells.emplace_back(pos.col, std::move(value));
}

// Cells in column order; of two cells in one place the later wins.
void sort_row(SheetRow& row) {
    // The sort must be stable: cells of the same column stay in file order, which the overwriting
    // below relies on.
    std::stable_sort(row.cells.begin(), row.cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, CellValue>> out;
    for (auto& cell : row.cells) {
        if (!out.empty() && out.back().first == cell.first) out.back() = std::move(cell);
        else out.push_back(std::move(cell));
    }
    row.cells = std::move(out);
}

// Walks the sheet's cell elements: on_cell(position) is called at each cell's
// start element and must consume the cell.
template <class OnCell>
void walk_cells(XmlPull& x, OnCell&& on_cell) {
    Cursor cursor;
    bool in_data = false;
    for (Event e = x.next(); e != Event::EndOfDocument; e = x.next()) {
        if (e == Event::EndElement && x.name() == "sheetData") in_data = false;
        if (e != Event::StartElement) continue;
        // Depth 2 is a direct child of the root element. Sections other than sheetData are skipped
        // whole, so nothing inside them is taken for a row or cell.
        if (x.depth() == 2) {
            in_data = x.name() == "sheetData";
            if (!in_data) x.skip_element();
        } else if (in_data && x.name() == "row") {
            cursor.start_row(x);
        } else if (in_data && x.name() == "c") {
            // The position is worked out before the callback moves the reader; a false result ends
            // the walk early.
            if (!on_cell(cursor.place_cell(x))) return;
        } else if (in_data) {
            x.skip_element();
        }
    }
}

}  // namespace

SheetData SheetParser::read(std::string_view xml, const SheetContext& context) {
    XmlPull x(xml);
    CellReader reader(x, context);
    SheetData data;
    std::vector<bool> unsorted;
    walk_cells(x, [&](const CellPosition& pos) {
        // Both limits are tested before the cell is stored, so one far-off reference cannot make
        // add_cell grow the row list up to it.
        if (pos.row >= MAX_XLSX_ROWS) throw WorkbookError(sheet_row_limit_message(context.sheet_name));
        if (pos.col >= MAX_XLSX_COLUMNS) throw WorkbookError(sheet_column_limit_message(context.sheet_name));
        add_cell(data.rows_, unsorted, pos, reader.read(pos));
        data.last_column_ = std::max(data.last_column_, pos.col + 1);
        return true;
    });
    // Only flagged rows pay for sorting; the others arrived in strictly rising column order.
    for (size_t r = 0; r < unsorted.size(); ++r) {
        if (unsorted[r]) sort_row(data.rows_[r]);
    }
    return data;
}

// Cell contents are skipped, so empty cells count towards the extent too. The walk ends at the
// first cell past stop_after_row: with 100, a cell in row 101 sets last_row to 101 and stops it.
// From then on the extent covers just the cells seen so far.
SheetExtent SheetParser::extent(std::string_view xml, int stop_after_row) {
    XmlPull x(xml);
    SheetExtent extent;
    walk_cells(x, [&](const CellPosition& pos) {
        x.skip_element();
        extent.last_row = std::max(extent.last_row, pos.row + 1);
        extent.last_column = std::max(extent.last_column, pos.col + 1);
        return extent.last_row <= stop_after_row;
    });
    return extent;
}

}  // namespace tessellor::xlsx
