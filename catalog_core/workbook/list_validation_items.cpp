/*
 * Decides whether a validation list fits in a literal, and otherwise collects lists for a sheet of
 * their own. Each add call claims the next column and returns a formula for it at once; write_to
 * fills those columns later, so it must run after the last add.
 */
#include "catalog_core/workbook/list_validation_items.h"

#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/cell_reference.h"
#include "catalog_core/workbook/lxw_check.h"
#include "catalog_core/workbook/xlsx_writer.h"

namespace tessellor::xlsx {

bool fits_literal_list(const std::vector<std::string>& items) {
    // Guarded because size() - 1 would wrap around for an empty list. With items of 10 characters,
    // 23 of them come to 22 + 230 = 252 and fit, while 24 come to 263 and do not.
    size_t chars = items.empty() ? 0 : items.size() - 1;  // the commas
    for (const auto& item : items) {
        if (item.find_first_of(",\"") != std::string::npos) return false;
        chars += text::utf16_length(item);
    }
    return chars <= MAX_LITERAL_LIST_CHARS;
}

std::string ListItemSheet::add(const std::vector<std::string>& items) {
    // Taken before the push, so it is the index of the new column. Three items added second give
    // $B$1:$B$3. The list needs at least one item, since the last row is its size minus one.
    const int col = static_cast<int>(columns_.size());
    columns_.push_back(items);
    const CellRange range{0, col, static_cast<int>(items.size()) - 1, col};
    std::string formula = "=";
    formula += quoted_sheet_name(LIST_ITEMS_SHEET);
    formula += '!';
    formula += range_reference(range, true);
    return formula;
}

void ListItemSheet::write_to(lxw_worksheet* ws) const {
    for (size_t c = 0; c < columns_.size(); ++c) {
        for (size_t r = 0; r < columns_[c].size(); ++r) {
            const std::string text = stored_cell_text(columns_[c][r]);
            // Row and column are the same 0-based positions that add put into the formula, so the
            // two must change together.
            check(worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), text.c_str(), nullptr),
                  "worksheet_write_string");
        }
    }
}

}  // namespace tessellor::xlsx
