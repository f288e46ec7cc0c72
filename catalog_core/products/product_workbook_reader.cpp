/*
 * Loads a product workbook into rows keyed by Turkish headers, whichever installed language the
 * file was written in. read_product_workbook opens the file once and hands the same reader to the
 * main-sheet, sheet-name and extra-sheet steps; the two smaller entry points each open it for one
 * part. Formula errors in main rows are checked while loading, whereas those in extra rows are
 * checked when a cell is asked for.
 */
#include "catalog_core/products/product_workbook_reader.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/xlsx_reader.h"

namespace tessellor {
namespace {

// ExtraSheetRow::operator[] returns a reference, so the blank for an unknown header has to be an
// object that outlives the call.
const xlsx::CellValue BLANK{};

// Every header the extra sheets are read by; a header written in any
// installed language maps back to its Turkish text through this table.
const ExcelColumnTable& extra_headers() {
    // Built once, on first use. Each label doubles as its own key, so a matched header comes back
    // directly as the Turkish text that callers look up; a label already in the table is not added
    // again.
    static const ExcelColumnTable table = [] {
        ExcelColumnTable t;
        auto add = [&t](const char* label) {
            for (const auto& c : t) {
                if (c.label == label) return;
            }
            t.push_back({label, label});
        };
        for (const auto& c : PRODUCT_VARIANT_EXCEL_COLUMNS) add(c.label.c_str());
        for (const char* label : {"Manuel Koleksiyonlar", "Namespace", "Key", "Seçili Değer", "Değer", "Metafield ID"}) {
            add(label);
        }
        return t;
    }();
    return table;
}

std::string trimmed_text(const xlsx::CellValue& value) { return normalize_excel_text(xlsx::cell_text(value)); }

std::vector<std::string> header_names(const xlsx::SheetData& data) {
    std::vector<std::string> headers;
    if (data.rows().empty()) return headers;
    const int columns = data.last_column();
    for (int c = 0; c < columns; ++c) headers.push_back(trimmed_text(data.at(0, c)));
    // The keys are matched to the headers by index. A header the table does not know still goes
    // through canonical_ui_text, and an empty one stays empty so that its column is skipped later.
    const auto keys = _excel_header_key_order_any_locale(headers, extra_headers());
    for (size_t i = 0; i < headers.size(); ++i) {
        if (headers[i].empty()) continue;
        headers[i] = keys[i].empty() ? canonical_ui_text(headers[i]) : keys[i];
    }
    return headers;
}

}  // namespace

const xlsx::CellValue& ExtraSheetRow::operator[](std::string_view header) const {
    const auto it = cells.find(header);
    if (it == cells.end()) return BLANK;
    // Checked on access, so an error in a column nobody reads does not refuse the row. The message
    // names the header in the interface language, though the lookup uses the Turkish one.
    refuse_excel_formula_error(it->second, sheet, row, ui_text(header));
    return it->second;
}

std::string ExtraSheetRow::text(std::string_view header) const { return trimmed_text((*this)[header]); }

bool ProductWorkbookExtras::empty() const { return row_count() == 0; }

std::size_t ProductWorkbookExtras::row_count() const {
    return collections.size() + variants.size() + category_fields.size() + product_metafields.size() +
           variant_metafields.size();
}

ExtraSheetRows _read_simple_excel_sheet(const xlsx::WorkbookReader& workbook, std::string_view turkish_name) {
    ExtraSheetRows rows;
    const auto index = _find_localized_sheet(workbook, turkish_name);
    if (!index) return rows;
    const std::string& name = workbook.sheets()[*index].name;
    xlsx::SheetData data = workbook.read_sheet(*index);
    const std::vector<std::string> headers = header_names(data);
    for (int r = 1; r < data.last_row(); ++r) {
        // r counts from 0 and the stored row from 1, so the first data row, r = 1, is recorded as
        // 2. Blank rows are dropped later without shifting the numbers of those after them.
        ExtraSheetRow row{name, r + 1, {}};
        bool has_value = false;
        for (size_t c = 0; c < headers.size(); ++c) {
            if (headers[c].empty()) continue;
            xlsx::CellValue value = data.take(r, static_cast<int>(c));
            // Must come before the value is moved into the row on the next line.
            has_value = has_value || !trimmed_text(value).empty();
            row.cells.insert_or_assign(headers[c], std::move(value));
        }
        if (has_value) rows.push_back(std::move(row));
    }
    return rows;
}

std::string product_main_sheet_name(const xlsx::WorkbookReader& workbook) {
    const WorkbookMetadata meta = _read_excel_metadata(workbook);
    if (meta.describes(PRODUCT_EXCEL_ENTITY)) {
        // Metadata that names a sheet the workbook does not have falls through to the search by
        // Turkish name, just like metadata of another entity.
        if (const auto index = workbook.find_sheet(normalize_excel_text(meta.get("main_sheet")))) {
            return workbook.sheets()[*index].name;
        }
    }
    const auto found = _find_localized_sheet(workbook, PRODUCT_EXCEL_SHEET);
    return found ? workbook.sheets()[*found].name : std::string();
}

void check_product_formula_errors(LabelledExcelRow& row) {
    const std::string& category_id = PRODUCT_EXCEL_COLUMNS[PRODUCT_COL_CATEGORY_ID].label;
    for (auto& [label, value] : row.cells) {
        // Has to run before the general check below, which would otherwise refuse the whole row
        // for a category the lookup could not find. The row itself is changed: later readers see a
        // blank id.
        if (label == category_id && std::holds_alternative<xlsx::CellError>(value)) value = std::monostate{};
    }
    refuse_excel_formula_errors(row);
}

std::vector<LabelledExcelRow> read_product_rows(const xlsx::WorkbookReader& workbook) {
    std::vector<LabelledExcelRow> rows =
        _read_localized_excel_rows(workbook, PRODUCT_EXCEL_ENTITY, PRODUCT_EXCEL_COLUMNS, PRODUCT_EXCEL_SHEET);
    const std::string& id_label = PRODUCT_EXCEL_COLUMNS.front().label;
    // Rows without an id go first, so a formula error in such a row does not stop the load.
    std::erase_if(rows, [&](const LabelledExcelRow& row) { return trimmed_text(row[id_label]).empty(); });
    for (auto& row : rows) check_product_formula_errors(row);
    return rows;
}

ProductWorkbookExtras read_product_extras(const xlsx::WorkbookReader& workbook) {
    ProductWorkbookExtras extras;
    extras.collections = _read_simple_excel_sheet(workbook, EXTRA_COLLECTIONS_SHEET);
    extras.variants = _read_simple_excel_sheet(workbook, PRODUCT_VARIANT_SHEET);
    extras.category_fields = _read_simple_excel_sheet(workbook, EXTRA_CATEGORY_FIELDS_SHEET);
    // The older sheet name is tried when the current one gives no rows, which covers both a
    // missing sheet and one with headers but no values. Rows of the two sheets are never combined.
    if (extras.category_fields.empty()) {
        extras.category_fields = _read_simple_excel_sheet(workbook, EXTRA_CATEGORY_FIELDS_SHEET_OLD);
    }
    extras.product_metafields = _read_simple_excel_sheet(workbook, EXTRA_PRODUCT_FIELDS_SHEET);
    extras.variant_metafields = _read_simple_excel_sheet(workbook, EXTRA_VARIANT_FIELDS_SHEET);
    return extras;
}

std::vector<LabelledExcelRow> read_product_xlsx(const std::filesystem::path& path) {
    return read_product_rows(load_checked_workbook(path, xlsx::FormulaMode::CachedValue));
}

ProductWorkbookExtras read_product_xlsx_extras(const std::filesystem::path& path) {
    return read_product_extras(load_checked_workbook(path, xlsx::FormulaMode::CachedValue));
}

ProductWorkbook read_product_workbook(const std::filesystem::path& path) {
    // The rows, the sheet name and the extras all come from this one load, so they describe the
    // same state of the file. If any step throws, the caller gets no partial result.
    const xlsx::WorkbookReader workbook = load_checked_workbook(path, xlsx::FormulaMode::CachedValue);
    ProductWorkbook out;
    out.rows = read_product_rows(workbook);
    out.main_sheet = product_main_sheet_name(workbook);
    out.extras = read_product_extras(workbook);
    return out;
}

}  // namespace tessellor
