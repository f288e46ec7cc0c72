/*
 * Defines the seven-column layout and builds one image's cells for it. The column table, the
 * widths and the cell list run in parallel and are matched by position only. A column added or
 * moved in one must change in the others, and the hidden letters must be adjusted too.
 */
#include "catalog_core/media/media_workbook_format.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_fields.h"
#include "catalog_core/scores/media_filename_analysis.h"

namespace tessellor {

const ExcelColumnTable MEDIA_EXCEL_COLUMNS = {
    {"media_id", "Media ID"},   {"product_id", "Product ID"}, {"product", "Ürün"},
    {"filename", "Dosya Adı"},  {"alt", "ALT Metni"},         {"image_url", "Görsel URL"},
    {"file_status", "Dosya Durumu"},
};

const std::vector<double> MEDIA_EXCEL_WIDTHS = {30, 34, 48, 42, 55, 65, 16};
const std::vector<std::string> MEDIA_EXCEL_HIDDEN_LETTERS = {"A", "B", "G"};

std::vector<std::string> media_excel_headers() {
    std::vector<std::string> out;
    for (const auto& column : MEDIA_EXCEL_COLUMNS) out.push_back(column.label);
    return out;
}

// Only a non-empty status is translated; a missing one stays an empty text.
std::vector<xlsx::CellValue> media_to_excel_row(const MediaIndexItem& image) {
    const std::string status = media_file_status(image);
    return {
        json::get_string(image, "id"),
        media_joined_product_ids(image),
        media_joined_titles(image),
        media_file_name_of(image),
        json::get_string(image, "alt"),
        media_image_url(image),
        status.empty() ? std::string() : ui_text(status),
    };
}

}  // namespace tessellor
