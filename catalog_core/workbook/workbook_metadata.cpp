/*
 * Stores facts about a workbook as name and value rows on a hidden sheet, and decodes them again
 * on load. The writing side gathers the cells that the sheets recorded as left out, packs them as
 * JSON into as many rows as they need and adds them after the fixed rows and the extras. The
 * reading side first collects all rows by name and then decodes the column list and the left-out
 * cells from them. The summary text draws on the same gathered cells, not on the stored rows.
 */
#include "catalog_core/workbook/workbook_metadata.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/xlsx_reader.h"

namespace tessellor {
namespace {

// A metadata value stays well inside one cell; longer lists go on further rows.
constexpr size_t LEFT_OUT_CHUNK_CHARS = 30000;
// Bounds the length of the summary text, not the number of cells counted in it.
constexpr size_t SUMMARY_RECORDS = 20;

std::string cell_string(const xlsx::Cell* cell) { return cell ? xlsx::cell_text(cell->value) : std::string(); }

// Packs the entries into JSON arrays under the chunk limit. The running size starts at 2 for the
// brackets and adds 2 to each entry for its separator. Sizes are in bytes, which are never fewer
// than UTF-16 units, so the estimate errs towards shorter rows. With 29,950 counted, an entry of
// 60 closes the chunk and opens the next one.
std::vector<std::string> left_out_rows(const std::vector<LeftOutCell>& cells) {
    std::vector<std::string> rows;
    json::array chunk;
    size_t chars = 2;
    auto flush = [&] {
        // Keeps an empty list from producing a row, and an oversized first entry from producing an
        // empty array before it.
        if (chunk.empty()) return;
        rows.push_back(json::dump_line(chunk));
        chunk.clear();
        chars = 2;
    };
    for (const auto& c : cells) {
        json::object entry{{"sheet", c.sheet}, {"cell", c.cell}, {"id", c.id}, {"column", c.column}};
        const size_t size = json::dump_line(entry).size() + 2;
        if (chars + size > LEFT_OUT_CHUNK_CHARS) flush();
        chunk.push_back(std::move(entry));
        chars += size;
    }
    // The last chunk is still open when the loop ends.
    flush();
    return rows;
}

std::vector<std::string> json_string_list(std::string_view text) {
    std::vector<std::string> out;
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->is_array()) return out;
    for (const auto& item : parsed->get_array()) {
        // An item that is not a string stays as its JSON text, so the items after it keep their
        // positions: ["a",5] gives "a" and "5".
        out.push_back(item.is_string() ? std::string(item.get_string()) : json::dump_line(item));
    }
    return out;
}

// Appends to the list, so that the entries of several rows add up; a row that is not a JSON array
// adds nothing and leaves the earlier ones in place.
void add_left_out(std::string_view text, std::vector<LeftOutCell>& out) {
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->is_array()) return;
    for (const auto& item : parsed->get_array()) {
        if (!item.is_object()) continue;
        const auto& o = item.get_object();
        out.push_back({json::get_string(o, "sheet"), json::get_string(o, "cell"), json::get_string(o, "id"),
                       json::get_string(o, "column")});
    }
}

}  // namespace

std::string WorkbookMetadata::get(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

// Metadata read from a workbook without the sheet has no schema row, so it describes no entity.
bool WorkbookMetadata::describes(std::string_view entity) const {
    return get("schema") == EXCEL_SCHEMA_VERSION && get("entity") == entity;
}

std::vector<LeftOutCell> excel_left_out_cells(const xlsx::Workbook& workbook) {
    std::vector<LeftOutCell> out;
    for (size_t i = 0; i < workbook.sheet_count(); ++i) {
        const xlsx::Worksheet& sheet = workbook.sheet(i);
        if (sheet.name() == EXCEL_META_SHEET) continue;
        for (const auto& pos : sheet.left_out()) {
            std::string column;
            // The column is named by its key, else by the header text in row 1, else by its
            // letters, so the name is never empty.
            if (static_cast<size_t>(pos.col) < sheet.column_keys.size()) column = sheet.column_keys[pos.col];
            if (column.empty()) column = text::trim_space(cell_string(sheet.cell(0, pos.col)));
            if (column.empty()) column = xlsx::column_letters(pos.col);
            out.push_back({sheet.name(), xlsx::cell_reference(pos.row, pos.col),
                           text::trim_space(cell_string(sheet.cell(pos.row, 0))), column});
        }
    }
    return out;
}

std::optional<std::string> excel_left_out_summary(const xlsx::Workbook& workbook) {
    const auto cells = excel_left_out_cells(workbook);
    if (cells.empty()) return std::nullopt;
    std::vector<std::string> records;
    for (const auto& c : cells) {
        // A record without an identity is named by its place, such as "Images!H12".
        const std::string name = c.id.empty() ? c.sheet + "!" + c.cell : c.id;
        // A record with several left-out cells is named once, while the count in the message
        // covers cells: three cells in two records give 3 and two names.
        if (std::find(records.begin(), records.end(), name) == records.end()) records.push_back(name);
    }
    std::string list;
    for (size_t i = 0; i < records.size() && i < SUMMARY_RECORDS; ++i) list += (i ? ", " : "") + records[i];
    // With 21 records, 20 are named and the ellipsis stands for the last.
    if (records.size() > SUMMARY_RECORDS) list += ", …";
    return ui_text("excel.left_out.summary", {{"count", std::to_string(cells.size())}, {"records", list}});
}

void _write_excel_metadata(xlsx::Workbook& workbook, std::string_view entity, std::string_view main_sheet,
                           const ExcelColumnTable& columns, const ExcelMetadataExtras& extras) {
    const auto left_out = excel_left_out_cells(workbook);
    // An older metadata sheet has to go first, because adding a second sheet of the same name
    // throws.
    workbook.remove_sheet(EXCEL_META_SHEET);
    xlsx::Worksheet& meta = workbook.add_sheet(EXCEL_META_SHEET);
    json::array keys;
    for (const auto& c : columns) keys.emplace_back(c.key);
    int row = 0;
    auto put = [&](std::string name, std::string value) {
        meta.set(row, 0, std::move(name));
        meta.set(row, 1, std::move(value));
        ++row;
    };
    put("schema", EXCEL_SCHEMA_VERSION);
    put("entity", std::string(entity));
    put("language", i18n::language());
    put("main_sheet", std::string(main_sheet));
    put("columns", json::dump_line(keys));
    put("app_version", APP_VERSION);
    for (const auto& [name, value] : extras) {
        if (value) put(name, *value);
    }
    const auto chunks = left_out_rows(left_out);
    for (size_t i = 0; i < chunks.size(); ++i) {
        // Three chunks become the rows "left_out_cells", "left_out_cells.2" and
        // "left_out_cells.3"; the reader relies on this prefix with its dot.
        put(i == 0 ? std::string(EXCEL_LEFT_OUT_ROW) : std::string(EXCEL_LEFT_OUT_ROW) + "." + std::to_string(i + 1),
            chunks[i]);
    }
    meta.state = xlsx::SheetState::Hidden;
}

WorkbookMetadata _read_excel_metadata(const xlsx::WorkbookReader& workbook) {
    WorkbookMetadata meta;
    const auto index = workbook.find_sheet(EXCEL_META_SHEET);
    if (!index) return meta;
    const xlsx::SheetData data = workbook.read_sheet(*index);
    for (const auto& row : data.rows()) {
        std::string name = text::trim_space(xlsx::cell_text(row.at(0)));
        if (name.empty()) continue;
        // When a name occurs twice, the lower row wins.
        meta.values.insert_or_assign(std::move(name), xlsx::cell_text(row.at(1)));
    }
    meta.columns = json_string_list(meta.get("columns"));
    for (const auto& [name, value] : meta.values) {
        if (name == EXCEL_LEFT_OUT_ROW || name.starts_with(std::string(EXCEL_LEFT_OUT_ROW) + ".")) {
            add_left_out(value, meta.left_out);
        }
    }
    return meta;
}

}  // namespace tessellor
