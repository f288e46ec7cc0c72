#pragma once
// Reads the cells of one worksheet part (reader internals), or only scans
// its cell elements for the sheet's extent.

#include "catalog_core/workbook/xlsx_reader.h"

#include <string_view>
#include <vector>

namespace tessellor::xlsx {

class SharedStrings;

struct SheetContext {
    std::string sheet_name;                // named by the limit messages
    FormulaMode mode = FormulaMode::CachedValue;
    const SharedStrings* strings = nullptr;
    const std::vector<bool>* date_styles = nullptr;
    bool date1904 = false;
};

class SheetParser {
public:
    // Throws XmlError for broken XML, WorkbookError for a bad reference, a
    // shared-string index out of range, or a cell past the shape limits.
    static SheetData read(std::string_view xml, const SheetContext& context);
    static SheetExtent extent(std::string_view xml, int stop_after_row);
};

}  // namespace tessellor::xlsx
