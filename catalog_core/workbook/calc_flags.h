#pragma once
// The calculation settings of a written workbook (writer internals): the
// writer library has no setting for them, so they are set in the finished
// archive before it is renamed into place.

#include <filesystem>

namespace tessellor::xlsx {

// Makes spreadsheet programs calculate every formula fully when they open the
// file, and calculate automatically. Throws WorkbookError.
void set_full_calculation_flags(const std::filesystem::path& xlsx_file);

}  // namespace tessellor::xlsx
