#pragma once
// The image workbook's format: its seven columns and the row of one image.
// The image workbook and the SEO workbook's image sheet write it; both load
// back through the image row review.
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/workbook/cell_value.h"
#include "catalog_core/workbook/workbook_format.h"

#include <string>
#include <vector>

namespace tessellor {

inline constexpr const char* MEDIA_EXCEL_SHEET = "Görseller";
inline constexpr const char* MEDIA_EXCEL_ENTITY = "media";

// A media_id, B product_id, C product, D filename, E alt, F image_url,
// G file_status.
extern const ExcelColumnTable MEDIA_EXCEL_COLUMNS;
extern const std::vector<double> MEDIA_EXCEL_WIDTHS;
// Columns A, B and G are hidden.
extern const std::vector<std::string> MEDIA_EXCEL_HIDDEN_LETTERS;

// The seven Turkish labels in column order.
std::vector<std::string> media_excel_headers();

// The seven cells of an image: its id, its products' ids joined by ", " and
// titles joined by " | ", its file name (else the name in its address), ALT
// text, address and file status (fileStatus, else status) in the interface
// language. Missing values are empty texts.
std::vector<xlsx::CellValue> media_to_excel_row(const MediaIndexItem& image);

}  // namespace tessellor
