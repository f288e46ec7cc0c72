/*
 * Reads the main sheet of an exported workbook into rows whose cells carry Turkish labels,
 * whatever installed language the sheet was written in. Metadata that describes the entity gives
 * the sheet and the column positions first; sheet names and header texts serve as the fallback and
 * overrule the metadata when columns were moved. Each row then gets its cells in table order, its
 * sheet row number and the set of labels the export left out. Missing sheets, missing or repeated
 * columns and repeated identities stop the load with a WorkbookError.
 */
#include "catalog_core/workbook/localized_rows.h"

#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_reader.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace tessellor {
namespace {

// The subscript operator returns a reference, so a missing label needs an object that outlives the
// call.
const xlsx::CellValue BLANK{};
using xlsx::CellValue;

[[noreturn]] void fail(std::string_view source, const TextParams& params) {
    throw WorkbookError(ui_text(source, params));
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Headers and candidate names both go through this, so case and surrounding spaces do not affect a
// match.
std::string comparable(std::string_view text) { return text::case_fold(text::trim_space(text)); }

// The repeated items, sorted, each once.
std::vector<std::string> repeated(const std::vector<std::string>& items) {
    std::map<std::string, int> counts;
    for (const auto& s : items) {
        // Empty items are passed over, so several blank headers are not taken for a repeated
        // column.
        if (!s.empty()) ++counts[s];
    }
    std::vector<std::string> out;
    for (const auto& [s, n] : counts) {
        if (n > 1) out.push_back(s);
    }
    return out;
}

// The position of each table column's key in the column keys (-1: none); a
// table column without one stops the load with the message, naming the
// missing columns by their key (field) or their label.
std::vector<int> positions_of(const std::vector<std::string>& keys, const ExcelColumnTable& columns,
                              std::string_view missing_message, std::string ExcelColumn::*name) {
    // Runs parallel to the table, not to the sheet: for a table of title and id, the keys {"id",
    // "title"} give {1, 0}. No -1 is left on return, because a missing column throws; all missing
    // names are gathered first so that one message lists them.
    std::vector<int> positions;
    std::vector<std::string> missing;
    for (const auto& c : columns) {
        const auto it = std::find(keys.begin(), keys.end(), c.key);
        positions.push_back(it == keys.end() ? -1 : static_cast<int>(it - keys.begin()));
        if (it == keys.end()) missing.push_back(c.*name);
    }
    if (!missing.empty()) fail(missing_message, {{"fields", joined(missing)}});
    return positions;
}

void fail_on_repeats(const std::vector<std::string>& items) {
    if (const auto dup = repeated(items); !dup.empty()) {
        fail("Excel dosyasında yinelenen sütunlar var: {fields}", {{"fields", joined(dup)}});
    }
}

// Column positions from the metadata's key list.
std::vector<int> metadata_positions(const std::vector<std::string>& keys, const ExcelColumnTable& columns) {
    // Repeats are refused first, since the search in positions_of stops at the first match and
    // would pass over a second column silently.
    fail_on_repeats(keys);
    return positions_of(keys, columns, "Excel dosyası eksik/uyumsuz. Eksik alanlar: {fields}", &ExcelColumn::key);
}

// Column positions from the header row: the headers and the keys they match
// in any installed language.
std::vector<int> header_positions(const std::vector<std::string>& headers, const std::vector<std::string>& keys,
                                  const ExcelColumnTable& columns) {
    std::vector<std::string> sources;
    for (size_t i = 0; i < headers.size(); ++i) {
        if (keys[i].empty()) {
            sources.push_back(canonical_ui_text(text::trim_space(headers[i])));
            continue;
        }
        // The search cannot miss, because the keys come from this same table; callers must keep it
        // so. Using the label here means that two headers for one column in different languages
        // still count as a repeat.
        const auto c = std::find_if(columns.begin(), columns.end(), [&](const ExcelColumn& col) { return col.key == keys[i]; });
        sources.push_back(c->label);
    }
    fail_on_repeats(sources);
    return positions_of(keys, columns, "Excel dosyası eksik/uyumsuz. Eksik sütunlar: {fields}", &ExcelColumn::label);
}

// A recognised header that stands where the metadata puts another key (or none).
bool headers_disagree(const std::vector<std::string>& header_keys, const std::vector<std::string>& meta_keys) {
    for (size_t i = 0; i < header_keys.size(); ++i) {
        // Unrecognised headers prove nothing and are skipped. With metadata keys {"id", "title"},
        // a sheet whose headers now read title, id disagrees at the first column.
        if (header_keys[i].empty()) continue;
        if (i >= meta_keys.size() || meta_keys[i] != header_keys[i]) return true;
    }
    return false;
}

std::vector<std::string> header_texts(const xlsx::SheetData& data) {
    // Blank headers keep their place, so an index in this list is also the column's position in
    // the sheet.
    std::vector<std::string> headers(static_cast<size_t>(data.last_column()));
    for (size_t c = 0; c < headers.size(); ++c) headers[c] = xlsx::cell_text(data.at(0, static_cast<int>(c)));
    return headers;
}

// Record identity → column keys the export left out, for the data sheet.
std::map<std::string, std::set<std::string>> left_out_by_record(const WorkbookMetadata& meta, std::string_view sheet) {
    std::map<std::string, std::set<std::string>> out;
    for (const auto& c : meta.left_out) {
        if (c.sheet == sheet) out[c.id].insert(c.column);
    }
    return out;
}

}  // namespace

const xlsx::CellValue& LabelledExcelRow::operator[](std::string_view label) const {
    for (const auto& [l, v] : cells) {
        if (l == label) return v;
    }
    return BLANK;
}

std::optional<std::size_t> _find_localized_sheet(const xlsx::WorkbookReader& workbook, std::string_view turkish_name) {
    // The names the writer gives the sheet in any installed language.
    std::set<std::string, std::less<>> written{std::string(turkish_name), ui_text(turkish_name),
                                              _excel_sheet_name(turkish_name)};
    // Pack texts go through valid_excel_sheet_name because a tab carries the adapted name, which
    // may differ from the translated text.
    for (const auto& t : i18n::texts_in_every_pack(turkish_name)) written.insert(valid_excel_sheet_name(t));
    const auto& sheets = workbook.sheets();
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string& name = sheets[i].name;
        // The metadata sheet and sheets that are not worksheets are never chosen, even when the
        // name matches. Among the others, the first match in workbook order wins.
        if (name == EXCEL_META_SHEET || sheets[i].kind != xlsx::SheetKind::Worksheet) continue;
        if (canonical_ui_text(name) == turkish_name || written.contains(name)) return i;
    }
    return std::nullopt;
}

std::vector<std::string> _excel_header_key_order_any_locale(const std::vector<std::string>& headers,
                                                            const ExcelColumnTable& columns) {
    std::vector<std::unordered_set<std::string>> candidates;
    for (const auto& c : columns) {
        std::unordered_set<std::string> names{comparable(c.label), comparable(ui_text(c.label))};
        for (const auto& t : i18n::texts_in_every_pack(c.label)) names.insert(comparable(t));
        // An empty translation must not become a name that a header could match.
        names.erase(std::string());
        candidates.push_back(std::move(names));
    }
    std::vector<std::string> keys;
    keys.reserve(headers.size());
    for (const auto& header : headers) {
        const std::string h = comparable(header);
        std::string key;
        // Gives one key per header, empty when nothing matches. If two columns share a name in
        // some language, the earlier one in the table wins.
        for (size_t i = 0; i < columns.size() && !h.empty(); ++i) {
            if (candidates[i].contains(h)) {
                key = columns[i].key;
                break;
            }
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<LabelledExcelRow> _read_localized_excel_rows(const xlsx::WorkbookReader& workbook,
                                                         std::string_view entity, const ExcelColumnTable& columns,
                                                         std::string_view turkish_main_sheet) {
    const WorkbookMetadata meta = _read_excel_metadata(workbook);
    const bool usable = meta.describes(entity);
    std::optional<size_t> sheet;
    std::vector<int> positions;
    if (usable) {
        const std::string main_sheet = text::trim_space(meta.get("main_sheet"));
        if (!main_sheet.empty()) sheet = workbook.find_sheet(main_sheet);
        // The metadata must list every table column, or the load stops here, even if the headers
        // would have supplied the positions.
        positions = metadata_positions(meta.columns, columns);
    }
    // Also reached with usable metadata, when it names no main sheet or one the workbook no longer
    // has.
    if (!sheet) sheet = _find_localized_sheet(workbook, turkish_main_sheet);
    if (!sheet) fail("Excel dosyasında gerekli sayfa bulunamadı: {sheet}", {{"sheet", std::string(turkish_main_sheet)}});

    xlsx::SheetData data = workbook.read_sheet(*sheet);
    const auto headers = header_texts(data);
    const auto header_keys = _excel_header_key_order_any_locale(headers, columns);
    // The sheet as it stands wins over the metadata: after a user moves columns, the old positions
    // would put values under the wrong labels.
    if (!usable || headers_disagree(header_keys, meta.columns)) positions = header_positions(headers, header_keys, columns);
    // Matched by the sheet's actual name in this workbook, not by the Turkish one.
    const auto left_out = usable ? left_out_by_record(meta, workbook.sheets()[*sheet].name)
                                 : std::map<std::string, std::set<std::string>>{};

    const std::string& sheet_name = workbook.sheets()[*sheet].name;
    std::vector<LabelledExcelRow> rows;
    std::map<std::string, int> first_row_of;
    for (int r = 1; r < data.last_row(); ++r) {
        LabelledExcelRow row;
        // Row 0 holds the headers, so the first data row is r = 1 and is reported as row 2, as the
        // spreadsheet numbers it.
        row.sheet_row = r + 1;
        row.sheet = sheet_name;
        row.cells.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            row.cells.emplace_back(columns[i].label, positions[i] < 0 ? CellValue{} : data.take(r, positions[i]));
        }
        // The identity is the cell of the table's first column, wherever that column stands in the
        // sheet. As text, the number 2024 and the text "2024" are the same identity.
        const std::string identity =
            row.cells.empty() ? std::string() : text::trim_space(xlsx::cell_text(row.cells.front().second));
        if (!identity.empty()) {
            // try_emplace keeps the earlier entry, so the message can name both rows, such as 2
            // and 5. Rows without an identity skip this test and the left-out lookup.
            const auto [it, first] = first_row_of.try_emplace(identity, row.sheet_row);
            if (!first) {
                fail("Excel dosyasında aynı kayıt kimliği birden fazla kez var: {value} (satır {first} ve {second})",
                     {{"value", identity}, {"first", std::to_string(it->second)}, {"second", std::to_string(row.sheet_row)}});
            }
            if (const auto lo = left_out.find(identity); lo != left_out.end()) {
                for (const auto& c : columns) {
                    // The metadata names columns by key, while rows are searched by label, so the
                    // keys are translated here.
                    if (lo->second.contains(c.key)) row.left_out.insert(c.label);
                }
            }
        }
        // Rows without an identity, even fully blank ones, are returned as well, so callers must
        // expect them.
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tessellor
