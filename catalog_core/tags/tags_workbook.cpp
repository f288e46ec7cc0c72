#include "catalog_core/tags/tags_workbook.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/formula_errors.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <algorithm>
#include <cstdint>

namespace tessellor {
namespace {

using xlsx::CellValue;

bool is_separator(char c) { return c == ',' || c == ';' || c == '\r' || c == '\n'; }

// A header row and the rows below it; the pane frozen below the header, the
// auto filter over the used range.
void fill_sheet(xlsx::Worksheet& sheet, const std::vector<CellValue>& header,
                const std::vector<std::vector<CellValue>>& rows, const std::vector<double>& widths) {
    sheet.append_row(safe_excel_row(header));
    for (const auto& row : rows) sheet.append_row(safe_excel_row(row));
    const int columns = static_cast<int>(header.size());
    sheet.frozen_at = xlsx::CellPosition{1, 0};
    sheet.autofilter = xlsx::CellRange{0, 0, std::max(sheet.used_rows(), 1) - 1, columns - 1};
    for (std::size_t col = 0; col < widths.size(); ++col) sheet.column_widths[static_cast<int>(col)] = widths[col];
}

std::string fetched_tags_text(const json::object& product) { return join_tags(tags_of(product)); }

std::string cell_string(const xlsx::SheetRow& row, int col) {
    return col < 0 ? std::string() : normalize_excel_text(xlsx::cell_text(row.at(col)));
}

// The columns of the header row by the normalize_label form of each header;
// of two headers with the same form the later column wins.
std::unordered_map<std::string, int> header_columns(const xlsx::SheetData& sheet) {
    std::unordered_map<std::string, int> columns;
    if (sheet.rows().empty()) return columns;
    for (const auto& [col, value] : sheet.rows().front().cells) {
        const std::string key = normalize_label(normalize_excel_text(xlsx::cell_text(value)));
        if (!key.empty()) columns[key] = col;
    }
    return columns;
}

int column_of(const std::unordered_map<std::string, int>& columns, std::string_view header) {
    const auto found = columns.find(normalize_label(header));
    return found == columns.end() ? -1 : found->second;
}

int tags_column_of(const std::unordered_map<std::string, int>& columns) {
    for (const char* header : TAGS_COLUMN_HEADERS) {
        if (const int col = column_of(columns, header); col >= 0) return col;
    }
    return -1;
}

// The header text of a column, as the sheet shows it.
std::string header_text(const xlsx::SheetData& sheet, int col) {
    return normalize_excel_text(xlsx::cell_text(sheet.rows().front().at(col)));
}

// The rows of an id and a tags column below the header row, rows without
// cells skipped. On the merchant's sheet (its name given) an id cell holding
// a formula error refuses the load, as the row's product cannot be known; a
// tags cell holding one gives the row its refusal, which counts only for a
// fetched product's row (the plans say).
std::vector<TagsWorkbookRow> product_rows(const xlsx::SheetData& sheet, int id_col, int tags_col,
                                          std::optional<std::string_view> checked_sheet = std::nullopt) {
    std::vector<TagsWorkbookRow> rows;
    const std::string id_header = checked_sheet ? header_text(sheet, id_col) : std::string();
    const std::string tags_header = checked_sheet ? header_text(sheet, tags_col) : std::string();
    for (std::size_t r = 1; r < sheet.rows().size(); ++r) {
        const xlsx::SheetRow& row = sheet.rows()[r];
        if (row.cells.empty()) continue;
        TagsWorkbookRow read{cell_string(row, id_col), parse_tags(cell_string(row, tags_col)), {}};
        if (checked_sheet) {
            const int sheet_row = static_cast<int>(r) + 1;
            refuse_excel_formula_error(row.at(id_col), *checked_sheet, sheet_row, id_header);
            read.refusal =
                excel_formula_error_message(row.at(tags_col), *checked_sheet, sheet_row, tags_header).value_or("");
        }
        rows.push_back(std::move(read));
    }
    return rows;
}

// The hidden sheet's tags of each product, when the workbook holds it with
// both its columns.
std::optional<std::unordered_map<std::string, TagList>> exported_tags(const xlsx::WorkbookReader& reader) {
    const auto at = reader.find_sheet(TAGS_EXPORTED_SHEET);
    if (!at) return std::nullopt;
    const xlsx::SheetData sheet = reader.read_sheet(*at);
    const auto columns = header_columns(sheet);
    const int id_col = column_of(columns, TAGS_PRODUCT_ID_HEADER);
    const int tags_col = column_of(columns, "Tags");
    if (id_col < 0 || tags_col < 0) return std::nullopt;
    std::unordered_map<std::string, TagList> exported;
    for (auto& row : product_rows(sheet, id_col, tags_col)) {
        if (!row.id.empty()) exported.try_emplace(row.id, std::move(row.tags));
    }
    return exported;
}

// The tags the product's row was exported with: from the hidden sheet, else
// (a workbook without it) the fetched tags, read as a tags cell would be.
TagList tags_as_exported(const TagsWorkbookRead& read, const std::string& id, const json::object& fetched) {
    if (read.exported) {
        const auto found = read.exported->find(id);
        if (found != read.exported->end()) return found->second;
    }
    return parse_tags(fetched_tags_text(fetched));
}

}  // namespace

TagsWorkbookHeaders tags_workbook_headers() {
    return {ui_text("tags.center.col.product"), ui_text("tags.center.col.product_tags"),
            ui_text("tags.center.col.tag"), ui_text("tags.center.col.count")};
}

xlsx::Workbook tags_workbook(const TagsSnapshot& snapshot, const TagsWorkbookHeaders& headers) {
    std::vector<std::vector<CellValue>> products;
    std::vector<std::vector<CellValue>> exported;
    products.reserve(snapshot.products.size());
    exported.reserve(snapshot.products.size());
    for (const RecordPtr& product : snapshot.products) {
        if (!product) continue;
        const std::string id = json::get_string(*product, "id");
        const std::string tags = fetched_tags_text(*product);
        products.push_back({id, json::get_string(*product, "title"), tags});
        exported.push_back({id, tags});
    }
    std::vector<std::vector<CellValue>> summary;
    summary.reserve(snapshot.index.sorted.size());
    for (const std::size_t at : snapshot.index.sorted) {
        const TagEntry& entry = snapshot.index.entries[at];
        summary.push_back({entry.tag, static_cast<std::int64_t>(entry.count())});
    }

    xlsx::Workbook book;
    fill_sheet(book.add_sheet(TAGS_SHEET), {TAGS_PRODUCT_ID_HEADER, headers.product, headers.product_tags}, products,
               {34, 48, 70});
    fill_sheet(book.add_sheet(TAG_SUMMARY_SHEET), {headers.tag, headers.count}, summary, {40, 16});
    xlsx::Worksheet& hidden = book.add_sheet(TAGS_EXPORTED_SHEET);
    hidden.append_row(safe_excel_row({TAGS_PRODUCT_ID_HEADER, "Tags"}));
    for (const auto& row : exported) hidden.append_row(safe_excel_row(row));
    hidden.state = xlsx::SheetState::Hidden;
    return book;
}

void save_tags_workbook(const TagsSnapshot& snapshot, const TagsWorkbookHeaders& headers,
                        const std::filesystem::path& path, const std::function<void()>& before_replace) {
    xlsx::save_workbook(tags_workbook(snapshot, headers), path, before_replace);
}

TagList parse_tags(std::string_view cell) {
    TagList pieces(1);
    for (const char c : cell) {
        if (is_separator(c)) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return clean_tag_list(pieces);  // trimmed; the empty pieces of separator runs dropped
}

TagsWorkbookRead read_tags_workbook(const std::filesystem::path& path) {
    const xlsx::WorkbookReader reader = load_checked_workbook(path, xlsx::FormulaMode::CachedValue);
    if (reader.sheets().empty()) throw WorkbookError(ui_text("tags.center.import_bad_header"));
    const std::size_t at = reader.find_sheet(TAGS_SHEET).value_or(0);
    const xlsx::SheetData sheet = reader.read_sheet(at);
    const auto columns = header_columns(sheet);
    const int id_col = column_of(columns, TAGS_PRODUCT_ID_HEADER);
    const int tags_col = tags_column_of(columns);
    if (id_col < 0 || tags_col < 0) throw WorkbookError(ui_text("tags.center.import_bad_header"));
    return {product_rows(sheet, id_col, tags_col, reader.sheets()[at].name), exported_tags(reader)};
}

std::vector<PendingPlan> tags_workbook_plans(const TagsSnapshot& snapshot, const StagedTags& staged,
                                             const TagsWorkbookRead& read, std::string_view action_label) {
    StagedTags now = staged;
    std::vector<PendingPlan> plans;
    for (const auto& row : read.rows) {
        const auto fetched = snapshot.by_id.find(row.id);
        if (row.id.empty() || fetched == snapshot.by_id.end() || !fetched->second) continue;
        if (!row.refusal.empty()) throw WorkbookError(row.refusal);
        if (row.tags == tags_as_exported(read, row.id, *fetched->second)) continue;  // left as it was exported
        const TagList current = current_tags(snapshot, now, row.id);
        auto plan = tags_plan(snapshot, row.id, current, row.tags, action_label);
        if (!plan) continue;
        now[row.id] = row.tags;
        plans.push_back(std::move(*plan));
    }
    return plans;
}

}  // namespace tessellor
