#pragma once
// The image working workbook: its seven columns (and, in the suggested
// workbook, the reason column), one row per image in the order given, the
// writer and the reader.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/products/workbook_progress.h"
#include "catalog_core/workbook/localized_rows.h"
#include "catalog_core/workbook/workbook_format.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

// A: media_id, B: product_id, C: product, D: filename, E: alt, F: image_url,
// G: file_status.
extern const ExcelColumnTable MEDIA_EXCEL_COLUMNS;
// The eighth column of the suggested workbook.
extern const ExcelColumn MEDIA_SUGGESTION_COLUMN;
inline constexpr const char* MEDIA_EXCEL_SHEET = "Görseller";
inline constexpr const char* MEDIA_EXCEL_ENTITY = "media";

// The fields the suggested export adds to its copies of the records.
inline constexpr const char* MEDIA_SUGGESTED_FIELDS = "_suggested_changed_fields";  // ["filename"]["alt"]
inline constexpr const char* MEDIA_SUGGESTION_REASON = "suggestion_reason";       // Turkish, joined by "; "
inline constexpr const char* MEDIA_SUGGESTION_REASONS = "_suggestion_reasons";    // the same, one by one

// The seven Turkish labels in column order.
std::vector<std::string> media_excel_headers();

// The cells of an image: the seven columns, and the reason when asked for.
std::vector<xlsx::CellValue> media_to_excel_row(const json::object& image, bool include_reason);

struct MediaExportOptions {
    bool include_reason = false;
    WorkbookCheckpoint checkpoint;
    WorkbookProgress progress;
};

// Rows between two checkpoints of the writer's row loop.
inline constexpr std::size_t MEDIA_EXPORT_ROWS_PER_CHECK = 200;

// Writes the workbook of the images, in their order, to the path, replacing a
// file there only once the new one is complete; a cancel at a checkpoint
// raises OperationCancelled and leaves an earlier file as it was. Returns the
// closing line naming texts too long for a cell, when there were any.
std::optional<std::string> export_media_xlsx(const std::filesystem::path& path, const RecordList& images,
                                             const MediaExportOptions& options = {});

// The cells of an image row that the review reads ("Media ID", "Dosya Adı",
// "ALT Metni"): a formula error in one of them throws WorkbookError naming
// the sheet, row and column. The other columns are shown, never staged.
void refuse_media_formula_errors(const LabelledExcelRow& row);

// The rows of an image workbook keyed by the seven labels, in sheet order;
// rows whose "Media ID" is empty are left out. Throws ShopifyError (archive
// and shape limits, missing or repeated columns, a missing sheet, a repeated
// "Media ID", a formula error in a cell the review reads).
std::vector<LabelledExcelRow> read_media_xlsx(const std::filesystem::path& path);

}  // namespace tessellor
