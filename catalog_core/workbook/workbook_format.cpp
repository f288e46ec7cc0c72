/*
 * Gives exported sheets their common form: translated headers with help notes, valid sheet names,
 * styling, and rows appended through the safety step. Column tables drive the header work, and a
 * column's place in the table is its column on the sheet. Styling measures the used area when it
 * is called, so headers and records must be in the sheet by then.
 */
#include "catalog_core/workbook/workbook_format.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/workbook/excel_safety.h"

namespace tessellor {
namespace {

constexpr size_t SHEET_NAME_UNITS = 31;

// The first units UTF-16 code units of the text, never splitting a character.
std::string cut_utf16(std::string_view text, size_t units) {
    size_t used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Continuation bytes belong to a character already counted, so a cut falls only in front
        // of a lead byte.
        if ((c & 0xC0) == 0x80) continue;
        // A four-byte UTF-8 character takes two UTF-16 units. After 30 plain letters an emoji
        // would make 32, so with a limit of 31 the text ends before it.
        const size_t width = (c & 0xF8) == 0xF0 ? 2 : 1;
        if (used + width > units) return std::string(text.substr(0, i));
        used += width;
    }
    return std::string(text);
}

// Each forbidden character becomes a hyphen, so "a/b" gives "a-b". Apostrophes are stripped from
// both ends, which can leave nothing at all; callers must expect an empty result.
std::string valid_sheet_chars(std::string_view name) {
    std::string out;
    for (char c : name) out.push_back(std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : '-');
    while (out.starts_with('\'')) out.erase(0, 1);
    while (out.ends_with('\'')) out.pop_back();
    return out;
}

}  // namespace

// Maps a column key to the text key of its header note. A column whose key is absent here simply
// gets no note.
const std::map<std::string, std::string, std::less<>> EXCEL_COLUMN_HELP_KEYS = {
    {"collection_id", "excel.help.collection_id"},
    {"type", "excel.help.collection_type"},
    {"product_count", "excel.help.product_count"},
    {"title", "excel.help.title"},
    {"description", "excel.help.description"},
    {"seo_title", "excel.help.seo_title"},
    {"seo_description", "excel.help.seo_description"},
    {"handle", "excel.help.handle"},
    {"image_url", "excel.help.image_url"},
    {"match", "excel.help.match"},
    {"rules", "excel.help.rules"},
    {"product_id", "excel.help.product_id"},
    {"vendor", "excel.help.vendor"},
    {"product_type", "excel.help.product_type"},
    {"category", "excel.help.category"},
    {"category_id", "excel.help.category_id"},
    {"tags", "excel.help.tags"},
    {"status", "excel.help.status"},
    {"media_id", "excel.help.media_id"},
    {"product", "excel.help.product"},
    {"filename", "excel.help.filename"},
    {"alt", "excel.help.alt"},
    {"file_status", "excel.help.file_status"},
    {"suggestion_reason", "excel.help.suggestion_reason"},
};

std::vector<std::string> _localized_excel_headers(const ExcelColumnTable& columns) {
    std::vector<std::string> out;
    out.reserve(columns.size());
    for (const auto& c : columns) out.push_back(ui_text(c.label));
    return out;
}

void _write_localized_excel_headers(xlsx::Worksheet& sheet, const ExcelColumnTable& columns) {
    const auto headers = _localized_excel_headers(columns);
    for (size_t i = 0; i < headers.size(); ++i) sheet.set(0, static_cast<int>(i), headers[i]);
    // Cleared first so that a repeated call replaces the keys. They follow the order of the
    // headers, which ties each sheet column to its key whatever language the header is in.
    sheet.column_keys.clear();
    for (const auto& c : columns) sheet.column_keys.push_back(c.key);
}

void _apply_excel_header_help(xlsx::Worksheet& sheet, const ExcelColumnTable& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto help = EXCEL_COLUMN_HELP_KEYS.find(columns[i].key);
        if (help == EXCEL_COLUMN_HELP_KEYS.end()) continue;
        sheet.comments[{0, static_cast<int>(i)}] = {ui_text(help->second), EXCEL_HEADER_NOTE_AUTHOR};
    }
}

// Characters are replaced and stripped before the cut, so the length limit applies to what
// remains.
std::string valid_excel_sheet_name(std::string_view text) { return cut_utf16(valid_sheet_chars(text), SHEET_NAME_UNITS); }

std::string _excel_sheet_name(std::string_view turkish_name) {
    std::string name = ui_text(turkish_name);
    if (name.empty()) name = std::string(turkish_name);
    std::string valid = valid_excel_sheet_name(name);
    // A translation made up only of apostrophes ends up empty here; the Turkish name is then
    // tried, and after that the fixed word "Sheet".
    if (valid.empty()) valid = valid_excel_sheet_name(turkish_name);
    return valid.empty() ? std::string("Sheet") : valid;
}

void _style_excel_sheet(xlsx::Worksheet& sheet, const std::optional<std::vector<double>>& widths,
                        const std::optional<std::vector<std::string>>& hidden_letters) {
    const int rows = sheet.used_rows();
    const int cols = sheet.used_columns();
    if (rows > 0 && cols > 0) {
        xlsx::CellFormat header;
        header.fill_rgb = EXCEL_HEADER_FILL;
        header.font_rgb = EXCEL_HEADER_FONT;
        header.bold = true;
        header.horizontal = xlsx::HorizontalAlign::Center;
        header.vertical = xlsx::VerticalAlign::Center;
        header.wrap = true;
        sheet.format_range({0, 0, 0, cols - 1}, header);
        // The filter covers the header and all data rows: 3 used rows and 4 used columns give the
        // range 0,0 to 2,3.
        sheet.autofilter = xlsx::CellRange{0, 0, rows - 1, cols - 1};
    }
    // With only a header row the data range would end above its own start, so it needs at least
    // two rows.
    if (rows > 1 && cols > 0) {
        xlsx::CellFormat data;
        data.vertical = xlsx::VerticalAlign::Top;
        data.wrap = true;
        sheet.format_range({1, 0, rows - 1, cols - 1}, data);
    }
    // The first cell that scrolls is A2, which keeps the header row in view. This is set even on
    // an empty sheet.
    sheet.frozen_at = xlsx::CellPosition{1, 0};
    if (widths) {
        // Widths apply by position from the first column; columns beyond the list keep what they
        // had.
        for (size_t i = 0; i < widths->size(); ++i) sheet.column_widths[static_cast<int>(i)] = (*widths)[i];
    }
    if (hidden_letters) {
        for (const auto& letters : *hidden_letters) {
            // Letters that name no column are ignored.
            if (const auto col = xlsx::column_from_letters(letters)) sheet.hidden_columns.insert(*col);
        }
    }
}

// Record values pass through safe_excel_row before they are stored, whereas the header writer sets
// its texts directly. Records should therefore be added here rather than with append_row; the
// result is the one append_row gives.
int _append_excel_record_row(xlsx::Worksheet& sheet, std::vector<xlsx::CellValue> values) {
    return sheet.append_row(safe_excel_row(std::move(values)));
}

}  // namespace tessellor
