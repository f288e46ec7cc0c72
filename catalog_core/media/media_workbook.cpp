/*
 * Writes image records to a sheet and reads such a sheet back as labelled rows. On export, each
 * record becomes a row of cells, is appended, and is then coloured from the suggestion fields its
 * copy may carry; widths, hidden columns and metadata follow before the book is saved. On import,
 * rows are matched by the same column table, those without an id are dropped, and the rest are
 * checked for formula errors. The column order ties the table, the row builder, the widths and the
 * column constants together, so they must change as one.
 */
#include "catalog_core/media/media_workbook.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_fields.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/workbook/formula_errors.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <algorithm>

namespace tessellor {

const ExcelColumnTable MEDIA_EXCEL_COLUMNS = {
    {"media_id", "Media ID"},   {"product_id", "Product ID"}, {"product", "Ürün"},
    {"filename", "Dosya Adı"},  {"alt", "ALT Metni"},         {"image_url", "Görsel URL"},
    {"file_status", "Dosya Durumu"},
};

const ExcelColumn MEDIA_SUGGESTION_COLUMN = {"suggestion_reason", "Öneri Nedeni"};

namespace {

// The eighth width belongs to the reason column and is cut off when that column is absent.
const std::vector<double> COLUMN_WIDTHS = {30, 34, 48, 42, 55, 65, 16, 42};
const std::vector<std::string> HIDDEN_COLUMNS = {"A", "B", "G"};
// These indexes count from 0, unlike the letters above: 3 is column D, 4 is E and 7 is H.
constexpr int FILENAME_COLUMN = 3;
constexpr int ALT_COLUMN = 4;
constexpr int REASON_COLUMN = 7;
constexpr std::uint32_t SUGGESTED_FILL = 0xC6EFCE;
constexpr std::uint32_t SUGGESTED_FONT = 0x006100;
constexpr std::uint32_t REASON_FILL = 0xFFF2CC;

xlsx::CellValue text_cell(std::string text) {
    // An empty text becomes a cell with no value instead of a cell holding an empty string.
    if (text.empty()) return std::monostate{};
    return text;
}

std::string stored_file_name(const json::object& image) {
    std::string name = json::get_string(image, "filename");
    return name.empty() ? media_filename(image) : name;
}

// The reasons one by one through ui_text, joined by "; ": a joined Turkish
// text has no translation of its own.
std::string shown_reason(const json::object& image) {
    const json::array& reasons = json::get_array(image, MEDIA_SUGGESTION_REASONS);
    // A record without the separate list falls back to its joined text, looked up as a whole.
    if (reasons.empty()) return ui_text(json::get_string(image, MEDIA_SUGGESTION_REASON));
    std::string out;
    for (const auto& reason : reasons) {
        if (!out.empty()) out += "; ";
        out += ui_text(json::text_of(reason));
    }
    return out;
}

bool suggested(const json::object& image, std::string_view field) {
    for (const auto& f : json::get_array(image, MEDIA_SUGGESTED_FIELDS)) {
        if (json::text_of(f) == field) return true;
    }
    return false;
}

// Marks only the cells whose field is listed as suggested. The reason cell is coloured when at
// least one field is listed, so a row that merely says nothing was suggested stays plain.
void colour_row(xlsx::Worksheet& sheet, int row, const json::object& image, bool include_reason) {
    xlsx::CellFormat changed;
    changed.fill_rgb = SUGGESTED_FILL;
    changed.font_rgb = SUGGESTED_FONT;
    changed.bold = true;
    if (suggested(image, "filename")) sheet.format_cell(row, FILENAME_COLUMN, changed);
    if (suggested(image, "alt")) sheet.format_cell(row, ALT_COLUMN, changed);
    if (include_reason && !json::get_array(image, MEDIA_SUGGESTED_FIELDS).empty()) {
        xlsx::CellFormat reason;
        reason.fill_rgb = REASON_FILL;
        sheet.format_cell(row, REASON_COLUMN, reason);
    }
}

}  // namespace

std::vector<std::string> media_excel_headers() {
    std::vector<std::string> out;
    for (const auto& c : MEDIA_EXCEL_COLUMNS) out.push_back(c.label);
    return out;
}

std::vector<xlsx::CellValue> media_to_excel_row(const json::object& image, bool include_reason) {
    const std::string status = media_file_status(image);
    // The cells must follow the order of the column table, because they carry no label of their
    // own.
    std::vector<xlsx::CellValue> row = {
        text_cell(json::get_string(image, "id")),
        text_cell(media_joined_product_ids(image)),
        text_cell(media_joined_titles(image)),
        text_cell(stored_file_name(image)),
        text_cell(json::get_string(image, "alt")),
        text_cell(media_image_url(image)),
        text_cell(status.empty() ? std::string() : ui_text(status)),
    };
    if (include_reason) row.push_back(text_cell(shown_reason(image)));
    return row;
}

std::optional<std::string> export_media_xlsx(const std::filesystem::path& path, const RecordList& images,
                                             const MediaExportOptions& options) {
    checkpoint_if(options.checkpoint);
    report_if(options.progress, 5, ui_text("Görsel satırları hazırlanıyor…"));
    // Works on a copy, since the reason column must not end up in the shared table that the reader
    // also uses.
    ExcelColumnTable columns = MEDIA_EXCEL_COLUMNS;
    if (options.include_reason) columns.push_back(MEDIA_SUGGESTION_COLUMN);

    xlsx::Workbook book;
    const std::string sheet_name = _excel_sheet_name(MEDIA_EXCEL_SHEET);
    xlsx::Worksheet& sheet = book.add_sheet(sheet_name);
    _write_localized_excel_headers(sheet, columns);
    _apply_excel_header_help(sheet, columns);

    std::size_t written = 0;
    for (const RecordPtr& image : images) {
        if (!image) continue;
        // Null records are not counted, so the check comes after 200, 400 and so on of the rows
        // really handled.
        if (++written % MEDIA_EXPORT_ROWS_PER_CHECK == 0) checkpoint_if(options.checkpoint);
        // The appended row's own number is used for colouring; the loop position would drift after
        // a skipped record.
        const int row = _append_excel_record_row(sheet, media_to_excel_row(*image, options.include_reason));
        colour_row(sheet, row, *image, options.include_reason);
    }

    // Takes as many widths as there are columns, 7 or 8. A further column needs its own width, or
    // this range would run past the end of the list.
    const std::vector<double> widths(COLUMN_WIDTHS.begin(), COLUMN_WIDTHS.begin() + static_cast<long>(columns.size()));
    _style_excel_sheet(sheet, widths, HIDDEN_COLUMNS);
    _write_excel_metadata(book, MEDIA_EXCEL_ENTITY, sheet_name, columns);
    checkpoint_if(options.checkpoint);
    report_if(options.progress, 90, ui_text("Excel dosyası diske yazılıyor…"));
    // The save gets its own checkpoint callback, so a cancel can still take effect while the file
    // is being written.
    xlsx::save_workbook(book, path, [&options] { checkpoint_if(options.checkpoint); });
    report_if(options.progress, 100, ui_text("Excel hazır"));
    return excel_left_out_summary(book);
}

void refuse_media_formula_errors(const LabelledExcelRow& row) {
    for (const char* label : {"Media ID", "Dosya Adı", "ALT Metni"}) refuse_excel_formula_error(row, label);
}

std::vector<LabelledExcelRow> read_media_xlsx(const std::filesystem::path& path) {
    const xlsx::WorkbookReader workbook = load_checked_workbook(path, xlsx::FormulaMode::CachedValue);
    std::vector<LabelledExcelRow> rows =
        _read_localized_excel_rows(workbook, MEDIA_EXCEL_ENTITY, MEDIA_EXCEL_COLUMNS, MEDIA_EXCEL_SHEET);
    // Rows without an id go first, so the loop below does not refuse the workbook for a formula
    // error in a row that would be dropped anyway.
    std::erase_if(rows, [](const LabelledExcelRow& row) {
        return normalize_excel_text(xlsx::cell_text(row["Media ID"])).empty();
    });
    for (const auto& row : rows) refuse_media_formula_errors(row);
    return rows;
}

}  // namespace tessellor
