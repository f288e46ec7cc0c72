/*
 * Writes collections to an Excel workbook and reads its rows back. Export sorts the records by
 * folded title, appends one row per record, then adds formatting, drop-down lists, a usage sheet
 * and the metadata before saving. The cells are built in the order of the column table, and the
 * same table serves the headers, the metadata and the reader, so a column has to be added to all
 * the positional parts together. Progress and cancellation go through two optional callbacks.
 */
#include "catalog_core/collections/collection_workbook.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_rule_text.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <algorithm>
#include <numeric>

namespace tessellor {

// The order here is the sheet's column order. COLUMN_WIDTHS, the column index constants and the
// push_back calls of collection_to_excel_row all follow it by position, and row_text looks cells
// up by these labels.
const ExcelColumnTable COLLECTION_EXCEL_COLUMNS = {
    {"collection_id", "Collection ID"},
    {"type", "Tip"},
    {"product_count", "Ürün Sayısı"},
    {"title", "Koleksiyon Adı"},
    {"description", "Koleksiyon Açıklaması"},
    {"seo_title", "SEO Başlığı"},
    {"seo_description", "SEO Meta Açıklaması"},
    {"handle", "URL Tanıtıcısı"},
    {"image_url", "Koleksiyon Görsel URL"},
    {"match", "Eşleşme"},
    {"rules", "Koşullar"},
};

namespace {

const std::vector<double> COLUMN_WIDTHS = {36, 13, 11, 34, 55, 42, 58, 30, 50, 18, 52};
// Zero-based positions in the column table: type is 1, product count 2, match 9.
constexpr int TYPE_COLUMN = 1;
constexpr int COUNT_COLUMN = 2;
constexpr int MATCH_COLUMN = 9;

const char* const USAGE_NOTES[] = {
    "Dosyayı düzenleyin. Program yüklerken farkları kendisi bulacak.",
    "Mevcut koleksiyonlarda Collection ID'yi değiştirmeyin. Yeni koleksiyon için ID'yi boş bırakın.",
    "Tip: OTOMATİK veya MANUEL. Yeni otomatik koleksiyonda Koşullar zorunludur.",
    "Koşullar hücresine her koşulu ayrı satıra yazın. Örnek: Etiket = Quorvel",
    "Birden fazla koşul için Eşleşme: TÜMÜ veya HERHANGİ BİRİ.",
    "Program Excel'i yükleyince yalnız gerçek farkları bir önizleme ekranında gösterir. Shopify'a yazma ayrıca onay ister.",
};

// A text cell, or a blank cell for an empty text.
xlsx::CellValue text_cell(std::string text) {
    // Empty text becomes a truly blank cell instead of a cell holding an empty string.
    if (text.empty()) return std::monostate{};
    return text;
}

void report(const WorkbookProgress& progress, double percent, const std::string& message) {
    // Calling an empty std::function would throw, so both callbacks are tested first and callers
    // may leave them out.
    if (progress) progress(percent, message);
}

void check(const WorkbookCheckpoint& checkpoint) {
    if (checkpoint) checkpoint();
}

void add_validation(xlsx::Worksheet& sheet, int column, int last_row, std::vector<std::string> items) {
    xlsx::ListValidation v;
    // Ranges are zero-based while last_row is one-based. A last_row of 100 covers indexes 1 to 99,
    // which are sheet rows 2 to 100, below the header.
    v.range = {1, column, last_row - 1, column};
    v.items = std::move(items);
    sheet.validations.push_back(std::move(v));
}

void write_usage_sheet(xlsx::Workbook& book) {
    xlsx::Worksheet& usage = book.add_sheet(_excel_sheet_name("KULLANIM"));
    usage.set(0, 0, ui_text("excel.collection.workbook_title"));
    usage.merged.push_back({0, 0, 0, 1});
    xlsx::CellFormat title;
    title.bold = true;
    title.font_size = 14;
    usage.format_cell(0, 0, title);
    int row = 1;
    for (const char* note : USAGE_NOTES) {
        // The row index doubles as the printed note number, since the title takes row 0 and the
        // first note row 1.
        usage.set(row, 0, static_cast<std::int64_t>(row));
        usage.set(row, 1, ui_text(note));
        ++row;
    }
    xlsx::CellFormat cells;
    cells.vertical = xlsx::VerticalAlign::Top;
    cells.wrap = true;
    // After the loop row is one past the last note, so row - 1 closes the range.
    usage.format_range({0, 0, row - 1, 1}, cells);
    usage.column_widths[0] = 12;
    usage.column_widths[1] = 115;
}

}  // namespace

std::vector<std::string> collection_excel_headers() {
    std::vector<std::string> out;
    for (const auto& c : COLLECTION_EXCEL_COLUMNS) out.push_back(c.label);
    return out;
}

std::vector<xlsx::CellValue> collection_to_excel_row(const json::object& record) {
    std::vector<xlsx::CellValue> row;
    row.reserve(COLLECTION_EXCEL_COLUMNS.size());
    const auto* rule_set = json::find(record, "ruleSet");
    const bool automated = collection_has_rule_set(record);
    row.push_back(text_cell(json::get_string(record, "id")));
    row.push_back(ui_text(automated ? "OTOMATİK" : "MANUEL"));
    const auto* counts = json::find(record, "productsCount");
    const json::value* count = counts && counts->is_object() ? json::find(counts->get_object(), "count") : nullptr;
    // A count that is present but null is unknown and stays blank; writing it through
    // collection_product_count would put a number there.
    if (counts && counts->is_object() && count && count->is_null()) row.push_back(std::monostate{});
    else row.push_back(collection_product_count(record));
    row.push_back(text_cell(json::get_string(record, "title")));
    row.push_back(text_cell(plain_text_from_html(json::get_string(record, "descriptionHtml"))));
    row.push_back(text_cell(collection_seo_field(record, "title")));
    row.push_back(text_cell(collection_seo_field(record, "description")));
    row.push_back(text_cell(json::get_string(record, "handle")));
    row.push_back(text_cell(collection_image_url(record)));
    // Match and rules are blank for a manual collection, whose record has no rule set object.
    row.push_back(text_cell(automated ? match_to_tr(rule_set) : std::string()));
    row.push_back(text_cell(automated ? rules_to_simple_text(rule_set) : std::string()));
    return row;
}

std::string export_collections_xlsx(const std::filesystem::path& target, const RecordList& records,
                                    const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    check(checkpoint);
    report(progress, 5, ui_text("Koleksiyon satırları hazırlanıyor…"));
    xlsx::Workbook book;
    const std::string sheet_name = _excel_sheet_name(COLLECTION_EXCEL_SHEET);
    xlsx::Worksheet& sheet = book.add_sheet(sheet_name);
    _write_localized_excel_headers(sheet, COLLECTION_EXCEL_COLUMNS);

    // Positions are sorted instead of records, so each folded title is computed once and the
    // record list is left untouched.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<std::string> keys;
    keys.reserve(records.size());
    // A null record gets an empty key to keep keys parallel to records; the row loop skips it.
    for (const auto& r : records) keys.push_back(r ? choice_key(json::get_string(*r, "title")) : std::string());
    // The stable sort keeps collections with equal folded titles in their incoming order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    const std::size_t n = records.size();
    for (std::size_t i = 1; i <= n; ++i) {
        // Cancellation and progress are handled at the first row and at each 25th, not per row.
        if (i == 1 || i % 25 == 0) {
            check(checkpoint);
            // The rows take the span from 5 to 60 percent. With 200 records, row 50 gives 55 * 50
            // / 200 = 13 in whole numbers, so 18 is reported.
            report(progress, 5 + static_cast<double>(55 * i / std::max<std::size_t>(n, 1)),
                   ui_text("Koleksiyonlar hazırlanıyor • {done}/{total}",
                           {{"done", std::to_string(i)}, {"total", std::to_string(n)}}));
        }
        const RecordPtr& record = records[order[i - 1]];
        if (record) _append_excel_record_row(sheet, collection_to_excel_row(*record));
    }

    const int last_row = static_cast<int>(n) + 1;  // 1-based, the header included
    _style_excel_sheet(sheet, COLUMN_WIDTHS);
    _apply_excel_header_help(sheet, COLLECTION_EXCEL_COLUMNS);
    sheet.row_heights[0] = 34;
    // Without records the range would end above its first row, so the shading is skipped.
    if (n > 0) {
        xlsx::CellFormat reference;
        reference.fill_rgb = EXCEL_REFERENCE_FILL;
        sheet.format_range({1, 0, last_row - 1, 0}, reference);
        sheet.format_range({1, COUNT_COLUMN, last_row - 1, COUNT_COLUMN}, reference);
    }
    // The lists reach past the data so that new rows get them too: 5 records give max(26, 100) =
    // 100 rows, 200 records give 221.
    const int validated_rows = std::max(last_row + 20, 100);
    add_validation(sheet, TYPE_COLUMN, validated_rows, {ui_text("OTOMATİK"), ui_text("MANUEL")});
    add_validation(sheet, MATCH_COLUMN, validated_rows, {ui_text("TÜMÜ"), ui_text("HERHANGİ BİRİ")});

    write_usage_sheet(book);
    // The entity name and column table given here are the ones read_collection_xlsx asks for.
    _write_excel_metadata(book, COLLECTION_EXCEL_ENTITY, sheet_name, COLLECTION_EXCEL_COLUMNS);
    check(checkpoint);
    report(progress, 90, ui_text("Excel dosyası diske yazılıyor…"));
    // The checkpoint is wrapped so that an empty one can be passed on as well.
    xlsx::save_workbook(book, target, [&checkpoint] { check(checkpoint); });
    report(progress, 100, ui_text("Excel hazır"));
    return excel_left_out_summary(book).value_or(std::string());
}

std::string row_text(const LabelledExcelRow& row, std::string_view label) {
    return text::trim_space(xlsx::cell_text(row[label]));
}

std::vector<LabelledExcelRow> read_collection_xlsx(const std::filesystem::path& path) {
    const xlsx::WorkbookReader workbook = load_checked_workbook(path, xlsx::FormulaMode::Text);
    std::vector<LabelledExcelRow> rows =
        _read_localized_excel_rows(workbook, COLLECTION_EXCEL_ENTITY, COLLECTION_EXCEL_COLUMNS, COLLECTION_EXCEL_SHEET);
    // An id or a title alone keeps the row: the first can name a stored collection, the second a
    // new one.
    std::erase_if(rows, [](const LabelledExcelRow& row) {
        return row_text(row, "Collection ID").empty() && row_text(row, "Koleksiyon Adı").empty();
    });
    return rows;
}

}  // namespace tessellor
