#pragma once
// The load order that every workbook reader follows: the archive limits on
// the file, then the workbook opened, then its shape limits, all before any
// row is read.

#include "catalog_core/workbook/xlsx_reader.h"

#include <filesystem>

namespace tessellor {

// Throws WorkbookError (a ShopifyError) with the message of the first limit
// the file breaks, or of a damaged workbook.
xlsx::WorkbookReader load_checked_workbook(const std::filesystem::path& path, xlsx::FormulaMode mode);

}  // namespace tessellor
