/*
 * Opens a workbook file in stages, each working on what the one before it produced.
 */
#include "catalog_core/workbook/workbook_load.h"

#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/zip_archive.h"

namespace tessellor {

xlsx::WorkbookReader load_checked_workbook(const std::filesystem::path& path, xlsx::FormulaMode mode) {
    auto archive = open_xlsx_archive(read_xlsx_file_checked(path));
    // Must run while the archive is still held here, as the reader takes it over next.
    validate_xlsx_directory(*archive);
    xlsx::WorkbookReader workbook(std::move(archive), mode);
    validate_workbook_shape(workbook);
    return workbook;
}

}  // namespace tessellor
