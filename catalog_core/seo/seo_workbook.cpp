/*
 * Builds one Excel workbook from SEO findings and the records they name, and reads the edited
 * record rows back. The export adds the sheets in a fixed order, report, products, collections,
 * images, and styles the record sheets by index, so that order is part of the code's contract. The
 * three record sheets share one writer, which keeps the records whose ids are in a given set.
 * Reading goes through one function for each record sheet, which checks the headers before taking
 * any rows. The checkpoint and progress callbacks of the input are called between steps and inside
 * the long loops.
 */
#include "catalog_core/seo/seo_workbook.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/score_bands.h"
#include "catalog_core/seo/seo_issue_groups.h"
#include "catalog_core/seo/seo_rulebook.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/workbook/formula_errors.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_reader.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <algorithm>
#include <unordered_set>

namespace tessellor {
namespace {

// Doubles as the mark for a row without a colour: write_report_sheet applies no fill where it
// finds this value.
constexpr std::uint32_t WHITE = 0xFFFFFF;
// The image sheet's look, as in the image workbook.
const std::vector<double> IMAGE_WIDTHS = {30, 34, 48, 42, 55, 65, 16};
// Letters count along the seven widths above, so these are the first, second and last columns; a
// column added or moved there needs both lists changed.
const std::vector<std::string> IMAGE_HIDDEN_LETTERS = {"A", "B", "G"};

// Maps progress within one step onto its share of the whole: 500 of 1000 rows with from 5 and span
// 30 gives 20. A total of 0 is taken as 1, so nothing is divided by zero.
double percent_of(std::size_t done, std::size_t total, double from, double span) {
    return from + span * static_cast<double>(done) / static_cast<double>(std::max<std::size_t>(total, 1));
}

// The eleven cells stand in the order of SEO_REPORT_HEADERS and SEO_REPORT_WIDTHS; only the
// position ties them together, so a column must be added in all three places. The id, name, rule
// id and current value are written as they are, without translation.
std::vector<xlsx::CellValue> report_row(const SeoFinding& finding) {
    return {
        ui_text(finding.severity()),       ui_text(finding.category()), seo_finding_type_text(finding.type()),
        finding.id(),                      finding.name(),              std::string(finding.rule_id()),
        ui_text(finding.issue()),          ui_text(finding.why()),      finding.current,
        ui_text(finding.recommendation),   ui_text(finding.field),
    };
}

// Works in two passes: the first appends the rows and notes a fill for each, the second colours
// the rows after the sheet as a whole has been styled.
void write_report_sheet(xlsx::Workbook& book, const SeoWorkbookInput& input) {
    xlsx::Worksheet& sheet = book.add_sheet(_excel_sheet_name(SEO_REPORT_SHEET));
    for (std::size_t c = 0; c < SEO_REPORT_HEADERS.size(); ++c) {
        sheet.set(0, static_cast<int>(c), ui_text(SEO_REPORT_HEADERS[c]));
    }
    const std::size_t n = input.findings.size();
    std::vector<std::uint32_t> fills;
    fills.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Also true for the first row, so even a short report checks for a cancel and reports
        // once. The percentage starts at 5 and stays below 35, under the 40 that the export
        // reports next.
        if (i % 500 == 0) {
            checkpoint_if(input.checkpoint);
            report_if(input.progress, percent_of(i, n, 5, 30),
                      ui_text("SEO sorunları yazılıyor • {i}/{n}", {{"i", std::to_string(i)}, {"n", std::to_string(n)}}));
        }
        _append_excel_record_row(sheet, report_row(input.findings[i]));
        // Taken from the untranslated severity, because the cell holds its translation and would
        // not match the severity constants.
        fills.push_back(seo_report_fill(input.findings[i].severity()));
    }
    _style_excel_sheet(sheet, SEO_REPORT_WIDTHS);
    const int last_col = static_cast<int>(SEO_REPORT_HEADERS.size()) - 1;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        if (fills[i] == WHITE) continue;
        xlsx::CellFormat fill;
        fill.fill_rgb = fills[i];
        // Row 0 holds the headers, so finding i stands on row i + 1; fills therefore needs exactly
        // one entry for each finding, white ones included.
        const int row = static_cast<int>(i) + 1;
        sheet.format_range({row, 0, row, last_col}, fill);
    }
}

// The ids of the records of that type the findings name.
std::unordered_set<std::string> finding_ids(const std::vector<SeoFinding>& findings, std::string_view type) {
    std::unordered_set<std::string> ids;
    for (const auto& finding : findings) {
        // A finding without an id names no record that could be looked up. The set folds several
        // findings on one record into one id, so they do not multiply its row.
        if (finding.type() == type && !finding.id().empty()) ids.insert(finding.id());
    }
    return ids;
}

// Rows follow the order of the records, not that of the findings, and row_of turns one record into
// its cells. The sheet and its headers are written even when no record matches, and the result is
// the number of data rows.
template <class RowOf>
int write_record_sheet(xlsx::Workbook& book, const char* turkish_name, const ExcelColumnTable& columns,
                       const RecordList& records, const std::unordered_set<std::string>& ids,
                       const WorkbookCheckpoint& checkpoint, RowOf row_of) {
    xlsx::Worksheet& sheet = book.add_sheet(_excel_sheet_name(turkish_name));
    _write_localized_excel_headers(sheet, columns);
    int written = 0;
    for (const auto& record : records) {
        if (!record || !ids.contains(json::get_string(*record, "id"))) continue;
        // Counts rows written, not records passed over: the check comes before rows 1, 201, 401
        // and so on.
        if (written % 200 == 0) checkpoint_if(checkpoint);
        _append_excel_record_row(sheet, row_of(*record));
        ++written;
    }
    _apply_excel_header_help(sheet, columns);
    return written;
}

void write_usage_sheet(xlsx::Workbook& book) {
    xlsx::Worksheet& sheet = book.add_sheet(_excel_sheet_name(SEO_USAGE_SHEET));
    sheet.column_widths[0] = 12;
    sheet.column_widths[1] = 115;
    sheet.set(0, 0, ui_text("excel.seo.workbook_title"));
    // The Turkish sentences are themselves the keys given to ui_text, so rewording one here also
    // changes the key it is looked up by.
    const std::string lines[] = {
        "SEO Sorunları sayfası açıklama/öncelik raporudur; değişiklik için Ürünler, Koleksiyonlar veya Görseller "
        "sayfasını düzenleyin.",
        "Bu dosya doğrudan SEO Merkezi > Excel Yükle / Önizle ile geri yüklenebilir.",
        "Program yalnız gerçek farkları önizler; aynı kalan hücrelere yazmaz.",
        "SEO başlık/meta uzunlukları sabit Google sıralama limitleri olarak sunulmaz; uygulamadaki uzunluk "
        "kontrolleri okunabilirlik rehberidir.",
    };
    // Serves as both the sheet row and the number shown in the first column. The title is on row
    // 0, the four lines take 1 to 4, and the rule set line below gets 5.
    int row = 1;
    for (const auto& line : lines) {
        sheet.set(row, 0, std::to_string(row));
        sheet.set(row, 1, ui_text(line));
        ++row;
    }
    sheet.set(row, 0, std::to_string(row));
    sheet.set(row, 1, ui_text("Kural seti: {version}", {{"version", std::string(SEO_RULESET_VERSION)}}));
}

// The header texts of a sheet's first row.
std::vector<std::string> header_row(const xlsx::SheetData& data) {
    std::vector<std::string> headers;
    // A sheet without rows gives no headers, so every column then counts as missing in
    // read_sheet_rows.
    if (data.last_row() < 1) return headers;
    for (int c = 0; c < data.last_column(); ++c) headers.push_back(xlsx::cell_text(data.at(0, c)));
    return headers;
}

// Checks the headers first, then reads the rows, drops those without an identity and refuses
// formula errors in the identities that remain. An absent sheet is no error and gives no rows,
// while a sheet that is present must have every column of the table.
std::vector<LabelledExcelRow> read_sheet_rows(const xlsx::WorkbookReader& workbook, const char* turkish_name,
                                              std::string_view entity, const ExcelColumnTable& columns) {
    const auto sheet = _find_localized_sheet(workbook, turkish_name);
    if (!sheet) return {};
    const auto keys = _excel_header_key_order_any_locale(header_row(workbook.read_sheet(*sheet)), columns);
    // Collects all the missing labels before throwing, so the user sees them in one message rather
    // than one at a time.
    std::string missing;
    for (const auto& column : columns) {
        if (std::find(keys.begin(), keys.end(), column.key) != keys.end()) continue;
        missing += (missing.empty() ? "" : ", ") + column.label;
    }
    if (!missing.empty()) {
        throw WorkbookError(ui_text("SEO Excel {sheet} sayfasında eksik sütunlar: {fields}",
                                    {{"sheet", std::string(turkish_name)}, {"fields", missing}}));
    }
    // A workbook edited in a spreadsheet program may carry this file's
    // metadata for the image sheet only: the other sheets go by their headers.
    std::vector<LabelledExcelRow> rows = _read_localized_excel_rows(workbook, entity, columns, turkish_name);
    // The first column of each table is taken as the record's identity, so the order of the column
    // tables matters here.
    const std::string& id_label = columns.front().label;
    std::erase_if(rows, [&id_label](const LabelledExcelRow& row) {
        return normalize_excel_text(xlsx::cell_text(row[id_label])).empty();
    });
    // The identity decides which record a row belongs to; the load checks the
    // other cells of the rows it keeps.
    for (const auto& row : rows) refuse_excel_formula_error(row, id_label);
    return rows;
}

}  // namespace

const std::vector<std::string> SEO_REPORT_HEADERS = {
    "Önem", "Kategori", "Tür", "Kayıt ID", "Kayıt", "Kural", "Sorun", "Neden Önemli", "Mevcut", "Önerilen Aksiyon", "Alan",
};
const std::vector<double> SEO_REPORT_WIDTHS = {15, 20, 13, 32, 42, 24, 34, 60, 55, 60, 24};

std::uint32_t seo_report_fill(std::string_view severity) {
    if (severity == SEO_SEVERITY_CRITICAL) return 0xF4CCCC;
    if (severity == SEO_SEVERITY_WARNING) return 0xFFF2CC;
    if (severity == SEO_SEVERITY_INFO) return 0xD9EAF7;
    if (severity == SEO_SEVERITY_PENDING) return 0xE7E6E6;
    return WHITE;
}

// Chooses by id when a set is given, whatever the images score, and by score otherwise. Both ways
// keep the order of the list and skip null entries.
RecordList seo_workbook_images(const RecordList& images, const std::set<std::string>* image_ids) {
    RecordList chosen;
    if (image_ids) {
        for (const auto& image : images) {
            if (image && image_ids->contains(json::get_string(*image, "id"))) chosen.push_back(image);
        }
        return chosen;
    }
    // Built once from the whole list and reused for each image, so the scores compare an image
    // with the full list and not just with those chosen so far.
    const MediaSeoContext context = build_media_seo_context(images);
    for (const auto& image : images) {
        if (image && seo_needs_attention(media_seo_score(*image, &images, &context).total)) chosen.push_back(image);
    }
    return chosen;
}

// The steps run in sheet order, and the percentages reported rise with them: 4, then 5 to 35 for
// the report, 40, 60, 85 and 100 once the file is saved.
SeoWorkbookCounts export_seo_workbook(const std::filesystem::path& path, const SeoWorkbookInput& input) {
    checkpoint_if(input.checkpoint);
    report_if(input.progress, 4, ui_text("Excel çalışma kitabı hazırlanıyor…"));
    SeoWorkbookCounts counts;
    xlsx::Workbook book;
    write_report_sheet(book, input);
    counts.findings = static_cast<int>(input.findings.size());

    report_if(input.progress, 40, ui_text("Ürün ve koleksiyon sayfaları hazırlanıyor…"));
    counts.products = write_record_sheet(book, PRODUCT_EXCEL_SHEET, PRODUCT_EXCEL_COLUMNS, input.products,
                                         finding_ids(input.findings, SEO_FINDING_PRODUCT), input.checkpoint,
                                         [&input](const json::object& product) {
                                             return product_to_excel_row(product, input.taxonomy);
                                         });
    counts.collections = write_record_sheet(book, COLLECTION_EXCEL_SHEET, COLLECTION_EXCEL_COLUMNS, input.collections,
                                            finding_ids(input.findings, SEO_FINDING_COLLECTION), input.checkpoint,
                                            [](const json::object& collection) {
                                                return collection_to_excel_row(collection);
                                            });
    // Sheet 0 is the report, so 1 and 2 are products and collections; adding a sheet before them
    // would shift the styling to the wrong ones.
    for (std::size_t sheet = 1; sheet <= 2; ++sheet) _style_excel_sheet(book.sheet(sheet));

    checkpoint_if(input.checkpoint);
    report_if(input.progress, 60, ui_text("Görsel sayfası hazırlanıyor…"));
    const RecordList images = input.images ? seo_workbook_images(*input.images, input.image_ids) : RecordList{};
    // The images are already chosen, but write_record_sheet filters by id, so it is given the ids
    // of exactly these images to let them through.
    std::unordered_set<std::string> image_ids;
    for (const auto& image : images) image_ids.insert(json::get_string(*image, "id"));
    counts.images = write_record_sheet(book, MEDIA_EXCEL_SHEET, MEDIA_EXCEL_COLUMNS, images, image_ids,
                                       input.checkpoint, [](const json::object& image) { return media_to_excel_row(image, false); });
    // The fourth sheet added. The metadata and usage sheets come later, so they do not move this
    // index.
    xlsx::Worksheet& image_sheet = book.sheet(3);
    _style_excel_sheet(image_sheet, IMAGE_WIDTHS, IMAGE_HIDDEN_LETTERS);

    // Uses the sheet's written name, which is the translated one, not the Turkish constant.
    _write_excel_metadata(book, MEDIA_EXCEL_ENTITY, image_sheet.name(), MEDIA_EXCEL_COLUMNS);
    write_usage_sheet(book);
    // Asked for once all the sheets are filled, since it looks at the whole book.
    counts.left_out_summary = excel_left_out_summary(book).value_or(std::string());

    checkpoint_if(input.checkpoint);
    report_if(input.progress, 85, ui_text("Excel dosyası diske yazılıyor…"));
    xlsx::save_workbook(book, path, input.checkpoint);
    report_if(input.progress, 100, ui_text("Excel hazır"));
    return counts;
}

// Each sheet is read on its own, so a workbook with only one of them filled is accepted. The first
// sheet with missing columns or a bad identity stops the whole read.
SeoWorkbookRows read_seo_workbook(const std::filesystem::path& path) {
    const xlsx::WorkbookReader workbook = load_checked_workbook(path, xlsx::FormulaMode::CachedValue);
    SeoWorkbookRows rows;
    rows.products = read_sheet_rows(workbook, PRODUCT_EXCEL_SHEET, PRODUCT_EXCEL_ENTITY, PRODUCT_EXCEL_COLUMNS);
    rows.collections =
        read_sheet_rows(workbook, COLLECTION_EXCEL_SHEET, COLLECTION_EXCEL_ENTITY, COLLECTION_EXCEL_COLUMNS);
    rows.images = read_sheet_rows(workbook, MEDIA_EXCEL_SHEET, MEDIA_EXCEL_ENTITY, MEDIA_EXCEL_COLUMNS);
    // Missing sheets and sheets with no identified rows look alike here; only when all three give
    // nothing is the file refused.
    if (rows.products.empty() && rows.collections.empty() && rows.images.empty()) {
        throw WorkbookError(ui_text(
            "SEO çalışma dosyasında düzenlenebilir Ürünler, Koleksiyonlar veya Görseller satırı bulunamadı."));
    }
    return rows;
}

}  // namespace tessellor
