/*
 * Rewrites a formula for a cell at another place in the same filled range. The text is walked once
 * from left to right: quoted runs, names and numbers are copied as they stand, while a token that
 * reads as a cell reference is taken apart, moved by the offsets and written out again. The scan
 * knows no formula grammar, so telling a reference from a name rests on the characters on either
 * side of it.
 */
#include "catalog_core/workbook/shared_formula.h"

#include "catalog_core/workbook/cell_reference.h"

#include <charconv>

namespace tessellor::xlsx {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '.' || c == '\\'; }

// Skips a quoted run starting at i (the quote doubled inside); returns the
// index past its closing quote.
size_t skip_quoted(std::string_view f, size_t i, std::string& out) {
    const char q = f[i];
    out.push_back(q);
    for (++i; i < f.size(); ++i) {
        out.push_back(f[i]);
        if (f[i] != q) continue;
        // A doubled quote is content: "a""b" is one run, not two. A run that is never closed is
        // copied to the end of the formula.
        if (i + 1 < f.size() && f[i + 1] == q) {
            out.push_back(f[++i]);
            continue;
        }
        return i + 1;
    }
    return i;
}

// Column and row count from 0, and length covers the dollar signs, so the caller can step over the
// whole token.
struct Reference {
    bool col_absolute = false, row_absolute = false;
    int col = 0, row = 0;
    size_t length = 0;
};

// A cell reference ("$B$3", "b3") at i that is a whole token.
bool read_reference(std::string_view f, size_t i, Reference& ref) {
    size_t j = i;
    if (j < f.size() && f[j] == '$') {
        ref.col_absolute = true;
        ++j;
    }
    const size_t letters = j;
    while (j < f.size() && is_letter(f[j])) ++j;
    const auto col = column_from_letters(f.substr(letters, j - letters));
    if (!col) return false;
    if (j < f.size() && f[j] == '$') {
        ref.row_absolute = true;
        ++j;
    }
    const size_t digits = j;
    while (j < f.size() && is_digit(f[j])) ++j;
    // A row number must have digits and may not start with 0, so A0 and A01 count as names.
    if (j == digits || f[digits] == '0') return false;
    int row = 0;
    const auto [end, ec] = std::from_chars(f.data() + digits, f.data() + j, row);
    if (ec != std::errc() || row > MAX_SHEET_ROWS) return false;
    // The next character decides as well: LOG10( is a function call, and Q1! is the name of a
    // sheet.
    if (j < f.size() && (is_name_char(f[j]) || f[j] == '(' || f[j] == '!')) return false;
    ref.col = *col;
    ref.row = row - 1;
    ref.length = j - i;
    return true;
}

}  // namespace

std::string shift_formula(std::string_view f, int row_offset, int col_offset) {
    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '"' || c == '\'') {
            i = skip_quoted(f, i, out);
            continue;
        }
        const bool token_start = i == 0 || !(is_name_char(f[i - 1]) || f[i - 1] == '$');
        // Declared anew for each position, because a failed read may already have set the absolute
        // flags.
        Reference ref;
        if (token_start && (c == '$' || is_letter(c)) && read_reference(f, i, ref)) {
            const int row = ref.row_absolute ? ref.row : ref.row + row_offset;
            const int col = ref.col_absolute ? ref.col : ref.col + col_offset;
            // Moving A1 up by one row gives row -1, hence "#REF!"; moving A1+$B$2 by one row and
            // one column gives B2+$B$2.
            if (row < 0 || col < 0 || row >= MAX_SHEET_ROWS || col >= MAX_SHEET_COLUMNS) {
                out += "#REF!";
            } else {
                if (ref.col_absolute) out.push_back('$');
                out += column_letters(col);
                if (ref.row_absolute) out.push_back('$');
                char digits[16];
                const auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
                out.append(digits, end);
            }
            i += ref.length;
            continue;
        }
        if (is_name_char(c)) {
            // A whole name or number: copied as it is.
            const size_t start = i;
            while (i < f.size() && is_name_char(f[i])) ++i;
            out.append(f, start, i - start);
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace tessellor::xlsx
