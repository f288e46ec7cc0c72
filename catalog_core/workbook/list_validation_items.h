#pragma once
// List validations in the written file: a short list is written as a literal
// ("a,b,c"); a list whose joined items would pass the spreadsheet's 255
// characters, or whose items hold a comma or a double quote, is written into a
// hidden sheet and the validation points at that cell range.

#include <string>
#include <vector>

struct lxw_worksheet;

namespace tessellor::xlsx {

inline constexpr size_t MAX_LITERAL_LIST_CHARS = 255;

bool fits_literal_list(const std::vector<std::string>& items);

// The item columns of the hidden list sheet, one column per validation.
class ListItemSheet {
public:
    // Adds the items as the next column; returns the formula of their range.
    std::string add(const std::vector<std::string>& items);
    bool empty() const { return columns_.empty(); }
    // Fills the sheet with the columns. Throws WorkbookError on a write failure.
    void write_to(lxw_worksheet* ws) const;

private:
    std::vector<std::vector<std::string>> columns_;
};

}  // namespace tessellor::xlsx
