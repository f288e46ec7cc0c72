/*
 * Builds the product workbook in memory, then writes it to disk. The main sheet gets its rows,
 * look and hidden columns first; the category lookup sheet follows, because the id formulas need
 * its name and last row; the variant sheet is added if its section is chosen, and the metadata
 * that the reader relies on comes after that. Checkpoints and progress reports run between these
 * stages. Exporting by id first gathers the records and then takes the same path.
 */
#include "catalog_core/products/product_workbook_writer.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/category_lookup_sheet.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace tessellor {
namespace {

std::string sections_json(const ProductExcelSections& sections) {
    json::array keys;
    for (const auto& key : sections) keys.emplace_back(key);  // a std::set is already in ascending order
    return json::dump_compact(keys);
}

// Columns A and F keep their grey look and stay hidden; every other column
// whose key no chosen section shows is hidden too.
void hide_columns(xlsx::Worksheet& sheet, const ProductExcelSections& sections, int last_row) {
    xlsx::CellFormat grey;
    grey.fill_rgb = EXCEL_REFERENCE_FILL;
    for (int col : {PRODUCT_COL_ID, PRODUCT_COL_CATEGORY_ID}) {
        // Ranges count rows from 0 while last_row counts from 1: with last_row 10 this covers
        // indexes 1 to 9, which are sheet rows 2 to 10, leaving out the header.
        sheet.format_range({1, col, last_row - 1, col}, grey);
        sheet.hidden_columns.insert(col);
    }
    for (size_t col = 0; col < PRODUCT_EXCEL_COLUMNS.size(); ++col) {
        const std::string& key = PRODUCT_EXCEL_COLUMNS[col].key;
        bool shown = false;
        for (const auto& section : sections) {
            const auto keys = PRODUCT_EXCEL_SECTION_KEYS.find(section);
            // A section with no entry in the map, such as "variants", shows no main-sheet column.
            // One section that lists the key is enough to keep the column visible.
            shown = shown || (keys != PRODUCT_EXCEL_SECTION_KEYS.end() && keys->second.contains(key));
        }
        if (!shown) sheet.hidden_columns.insert(static_cast<int>(col));
    }
}

void add_validations(xlsx::Worksheet& sheet, int last_row) {
    xlsx::ListValidation category;
    category.range = {1, PRODUCT_COL_CATEGORY, last_row - 1, PRODUCT_COL_CATEGORY};
    // The list refers to the workbook-scoped name instead of a cell range, so this code does not
    // need to know how long the category list is.
    category.source = std::string("=") + PRODUCT_CATEGORY_RANGE_NAME;
    category.allow_blank = true;
    category.show_dropdown = true;
    category.input_title = ui_text("Shopify Kategorisi");
    category.input_message =
        ui_text("Listeden seçebilir veya Kategori Ara sayfasından arayıp kategori adını yapıştırabilirsiniz.");
    category.error_title = ui_text("Geçersiz kategori");
    category.error_message = ui_text("Lütfen Shopify'ın resmi kategori listesinden seçim yapın.");
    sheet.validations.push_back(std::move(category));

    xlsx::ListValidation status;
    status.range = {1, PRODUCT_COL_STATUS, last_row - 1, PRODUCT_COL_STATUS};
    // These words must stay the ones product_status_display writes and product_status_from_display
    // accepts; otherwise an exported cell would not match its own list.
    status.items = {ui_text("Aktif"), ui_text("Taslak"), ui_text("Arşivlenmiş")};
    // An empty status text is refused when it is read back, so the cell does not allow a blank
    // either.
    status.allow_blank = false;
    status.show_dropdown = true;
    sheet.validations.push_back(std::move(status));
}

// The category-id cells of rows 2 to last_row hold the lookup formula with an
// empty result: a reader that takes stored results sees no id until a
// spreadsheet program has calculated the workbook, never a 0.
void write_category_formulas(xlsx::Worksheet& sheet, std::string_view lookup_sheet, int lookup_last, int last_row,
                             const WorkbookCheckpoint& checkpoint) {
    for (int row = 2; row <= last_row; ++row) {
        if (row == 2 || row % 100 == 0) checkpoint_if(checkpoint);
        // The formula takes the sheet's row number and the cell position counts from 0, hence row
        // and row - 1 in one call.
        sheet.set_formula(row - 1, PRODUCT_COL_CATEGORY_ID, category_id_formula(lookup_sheet, lookup_last, row),
                          std::string());
    }
}

}  // namespace

ProductExportResult export_products_xlsx(const std::filesystem::path& path, const RecordList& products,
                                         const ProductExportOptions& options) {
    const auto& checkpoint = options.checkpoint;
    const auto& progress = options.progress;
    checkpoint_if(checkpoint);
    report_if(progress, 4, ui_text("Excel çalışma kitabı hazırlanıyor…"));

    xlsx::Workbook book;
    xlsx::Worksheet& product_sheet = book.add_sheet(_excel_sheet_name(PRODUCT_EXCEL_SHEET));
    // Held until the function ends: the same taxonomy names the categories in the rows, fills the
    // lookup sheet and gives the version and source kept in the metadata.
    const TaxonomyHandle taxonomy = get_shopify_taxonomy();

    _write_localized_excel_headers(product_sheet, PRODUCT_EXCEL_COLUMNS);
    const size_t n = products.size();
    for (size_t i = 1; i <= n; ++i) {
        if (i == 1 || i % 25 == 0) {
            checkpoint_if(checkpoint);
            // Rows take the progress from 5 to at most 20. For row 50 of 200, 15 * 50 / 200 is
            // 3.75, cut to 3, so 8 is reported.
            report_if(progress, 5 + static_cast<int>(15.0 * static_cast<double>(i) / static_cast<double>(std::max<size_t>(n, 1))),
                      ui_text("Ürün satırları hazırlanıyor • {i}/{n}", {{"i", std::to_string(i)}, {"n", std::to_string(n)}}));
        }
        static const json::object NO_PRODUCT;
        // A null record still takes a row, which keeps product i on sheet row i + 1. Its texts are
        // empty apart from the status, which shows as active; without an id, the reader drops it.
        _append_excel_record_row(product_sheet, product_to_excel_row(products[i - 1] ? *products[i - 1] : NO_PRODUCT, taxonomy.get()));
    }
    // With no products the sheet has just its header row. Counting at least 2 keeps the ranges
    // from row index 1 to last_row - 1 from ending before they start, and gives the empty row its
    // validations and formula.
    const int last_row = std::max(product_sheet.used_rows(), 2);
    _apply_excel_header_help(product_sheet, PRODUCT_EXCEL_COLUMNS);
    _style_excel_sheet(product_sheet, PRODUCT_EXCEL_WIDTHS);
    hide_columns(product_sheet, options.sections, last_row);

    checkpoint_if(checkpoint);
    report_if(progress, 22, ui_text("Shopify kategori arama listesi hazırlanıyor…"));
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(taxonomy->categories);
    const int lookup_last = add_category_lookup_sheet(book, *taxonomy, *aliases, checkpoint, progress);
    // The lookup sheet went in before it: look the main sheet up again.
    xlsx::Worksheet& sheet = book.sheet(0);
    // The lookup sheet is the second one added, so it sits at index 1. Its name is read from the
    // book because the formulas must refer to the sheet as it is really called.
    const std::string lookup_name = book.sheet(1).name();

    add_validations(sheet, last_row);
    write_category_formulas(sheet, lookup_name, lookup_last, last_row, checkpoint);

    ProductExportResult result;
    result.products = static_cast<int>(n);
    if (options.sections.contains(PRODUCT_SECTION_VARIANTS)) {
        checkpoint_if(checkpoint);
        report_if(progress, 67, ui_text("Varyant sayfası hazırlanıyor…"));
        result.variant_rows = add_variant_excel_sheet(book, products, options.details, checkpoint, progress);
    }

    checkpoint_if(checkpoint);
    report_if(progress, 82, ui_text("Excel ayarları tamamlanıyor…"));
    // The category-id formulas were stored with empty results, so the ids appear only after a
    // spreadsheet program has calculated them.
    book.force_full_calculation = true;
    // product_main_sheet_name looks here first, so the recorded name must be the main sheet's
    // actual, translated one.
    _write_excel_metadata(book, PRODUCT_EXCEL_ENTITY, sheet.name(), PRODUCT_EXCEL_COLUMNS,
                          {{"taxonomy_version", taxonomy->version},
                           {"taxonomy_source", taxonomy->source},
                           {"product_sections", sections_json(options.sections)}});
    // Taken after the sheets are filled, so that it covers the whole book.
    result.left_out_summary = excel_left_out_summary(book);

    checkpoint_if(checkpoint);
    report_if(progress, 90, ui_text("Excel dosyası diske yazılıyor…"));
    xlsx::save_workbook(book, path, checkpoint);
    report_if(progress, 100, ui_text("Excel hazır"));
    return result;
}

RecordList product_records_for_ids(const RecordMap& products, const std::vector<std::string>& ids) {
    RecordList records;
    // The views point at the map's own keys, which stay put while this function reads the map.
    std::unordered_set<std::string_view> taken;
    for (const std::string& id : ids) {
        const auto found = products.find(id);
        // Unknown ids and repeats are skipped without an error, and the order of first mention is
        // kept: B, A, B, X with X unknown gives B, A. The product count of an export by id can
        // therefore be lower than the number of ids passed in.
        if (found == products.end() || !taken.insert(found->first).second) continue;
        records.push_back(found->second);
    }
    return records;
}

ProductExportResult export_product_ids_xlsx(const std::filesystem::path& path, const RecordMap& products,
                                            const std::vector<std::string>& ids, const ProductExportOptions& options) {
    return export_products_xlsx(path, product_records_for_ids(products, ids), options);
}

}  // namespace tessellor
