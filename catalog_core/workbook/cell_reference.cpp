/*
 * Converts between 0-based cell positions and A1 texts, in both directions. Writing goes from
 * range to cell to column letters, each function building on the next. Parsing splits a text into
 * letters and digits and gives nothing when either part breaks the sheet limits.
 */
#include "catalog_core/workbook/cell_reference.h"

#include <charconv>

namespace tessellor::xlsx {

std::string column_letters(int col) {
    std::string out;
    // Letters are base 26 without a zero, hence the minus 1 before both the remainder and the
    // division. Column 27 starts at n = 28, which gives 'B' and leaves n = 1, which gives 'A':
    // "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
    return out;
}

std::optional<int> column_from_letters(std::string_view letters) {
    // Three letters reach at most 18278 ("ZZZ"), so n cannot overflow before the limit test; "XFD"
    // gives 16384, the last column allowed.
    if (letters.empty() || letters.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return std::nullopt;
        n = n * 26 + (c - 'A' + 1);
    }
    if (n > MAX_SHEET_COLUMNS) return std::nullopt;
    return n - 1;
}

std::string cell_reference(int row, int col, bool absolute) {
    const char* dollar = absolute ? "$" : "";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
    std::string out(dollar);
    out += column_letters(col);
    out += dollar;
    out.append(digits, end);
    return out;
}

std::string range_reference(const CellRange& range, bool absolute) {
    std::string out = cell_reference(range.first_row, range.first_col, absolute);
    if (range.last_row != range.first_row || range.last_col != range.first_col) {
        out += ':';
        out += cell_reference(range.last_row, range.last_col, absolute);
    }
    return out;
}

std::optional<CellPosition> parse_cell_reference(std::string_view ref) {
    size_t i = 0;
    if (i < ref.size() && ref[i] == '$') ++i;
    const size_t letters_begin = i;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) ++i;
    const auto col = column_from_letters(ref.substr(letters_begin, i - letters_begin));
    if (!col) return std::nullopt;
    if (i < ref.size() && ref[i] == '$') ++i;
    const std::string_view digits = ref.substr(i);
    // Seven digits are the length of 1048576. A minus sign gets past this test and from_chars, and
    // is refused by row < 1.
    if (digits.empty() || digits.size() > 7 || digits.front() == '0') return std::nullopt;
    int row = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    if (ec != std::errc() || end != digits.data() + digits.size() || row < 1 || row > MAX_SHEET_ROWS) {
        return std::nullopt;
    }
    return CellPosition{row - 1, *col};
}

std::string quoted_sheet_name(std::string_view name) {
    std::string out = "'";
    for (char c : name) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

}  // namespace tessellor::xlsx
