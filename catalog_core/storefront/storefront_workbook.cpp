/*
 * Turns one scan record into a workbook of three sheets and saves it. storefront_seo_workbook adds
 * the sheets in their final order and hands each to its writer. The two tables go through
 * write_headings, then their data rows, then finish_table, which measures the used rows and so has
 * to come last. Column tables and row values are matched by position only, so a column added or
 * moved in one needs the same change in the other.
 */
#include "catalog_core/storefront/storefront_workbook.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/page_type_text.h"
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/workbook_format.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace tessellor {
namespace {

// A column's place is its position in the array; the heading stays a source phrase and is
// translated when written, so one table serves the interface languages.
struct SheetColumn {
    const char* heading;  // Turkish source phrase
    double width;
};

// The order must match the values write_checks appends: "Önem" at 0 is the severity, "Kural ID" at
// 7 the rule_id.
constexpr std::array<SheetColumn, 8> CHECK_COLUMNS = {{{"Önem", 12},
                                                       {"Kategori", 20},
                                                       {"Tür", 14},
                                                       {"URL", 52},
                                                       {"Kontrol", 28},
                                                       {"Bulgu", 55},
                                                       {"Ne Yapmalı?", 60},
                                                       {"Kural ID", 24}}};
constexpr std::array<SheetColumn, 10> PAGE_COLUMNS = {{{"Tür", 14},
                                                       {"URL", 58},
                                                       {"HTTP", 10},
                                                       {"Başlık", 50},
                                                       {"H1 Sayısı", 10},
                                                       {"Kanonik URL", 55},
                                                       {"Robots", 24},
                                                       {"Şema Türleri", 48},
                                                       {"Hreflang", 12},
                                                       {"İç Link", 12}}};

constexpr std::uint32_t PAGES_HEADER_FILL = 0x4F81BD;

const std::map<std::string, std::uint32_t, std::less<>>& severity_fills() {
    static const std::map<std::string, std::uint32_t, std::less<>> fills = {
        {"Kritik", 0xF4CCCC}, {"Uyarı", 0xFFF2CC}, {"Bilgi", 0xD9EAF7}, {"İyi", 0xE2F0D9}};
    return fills;
}

template <std::size_t N>
void write_headings(xlsx::Worksheet& sheet, const std::array<SheetColumn, N>& columns, std::uint32_t fill) {
    xlsx::CellFormat heading;
    heading.fill_rgb = fill;
    heading.font_rgb = EXCEL_HEADER_FONT;
    heading.bold = true;
    heading.vertical = xlsx::VerticalAlign::Top;
    for (std::size_t col = 0; col < N; ++col) {
        sheet.set(0, static_cast<int>(col), ui_text(columns[col].heading));
        sheet.format_cell(0, static_cast<int>(col), heading);
        sheet.column_widths[static_cast<int>(col)] = columns[col].width;
    }
}

void finish_table(xlsx::Worksheet& sheet, int columns) {
    sheet.frozen_at = xlsx::CellPosition{1, 0};
    // The range takes in the heading and ends at the last used row: a heading and 3 data rows make
    // 4 used rows, so it runs from row 0 to row 3, and 8 columns end at column 7. The max keeps
    // the end at row 0 when no row is used.
    sheet.autofilter = xlsx::CellRange{0, 0, std::max(sheet.used_rows(), 1) - 1, columns - 1};
}

// A status may be stored as text or as a number; text stays text and anything else is read as an
// integer, so the type of the cell follows the record.
xlsx::CellValue status_value(const json::object& page) {
    const auto* status = json::find(page, "status");
    if (status && status->is_string()) return std::string(status->get_string());
    return json::get_int(page, "status");
}

void write_checks(xlsx::Worksheet& sheet, const json::object& scan) {
    write_headings(sheet, CHECK_COLUMNS, EXCEL_HEADER_FILL);
    const json::array& checks = json::get_array(scan, "checks");
    // A scan with no entries in "checks" is reported from "findings"; the two are never mixed.
    const json::array& rows = checks.empty() ? json::get_array(scan, "findings") : checks;
    for (const auto& value : rows) {
        if (!value.is_object()) continue;
        const auto& check = value.as_object();
        // Kept untranslated, since severity_fills is keyed by the Turkish words; a translated
        // severity would miss its colour.
        const std::string severity = json::get_string(check, "severity");
        const int row = sheet.append_row(safe_excel_row({
            ui_text(severity),
            ui_text(json::get_string(check, "category")),
            storefront::page_type_text(json::get_string(check, "type")),
            json::get_string(check, "url"),
            ui_text(json::get_string(check, "check")),
            ui_text(json::get_string(check, "current")),
            ui_text(json::get_string(check, "recommendation")),
            json::get_string(check, "rule_id"),
        }));
        if (const auto fill = severity_fills().find(severity); fill != severity_fills().end()) {
            xlsx::CellFormat filled;
            filled.fill_rgb = fill->second;
            // The fill covers the whole row, columns 0 to 7, not just the severity cell; a
            // severity without an entry leaves the row unfilled.
            sheet.format_range(xlsx::CellRange{row, 0, row, static_cast<int>(CHECK_COLUMNS.size()) - 1}, filled);
        }
    }
    finish_table(sheet, static_cast<int>(CHECK_COLUMNS.size()));
}

void write_pages(xlsx::Worksheet& sheet, const json::object& scan) {
    write_headings(sheet, PAGE_COLUMNS, PAGES_HEADER_FILL);
    for (const auto& value : json::get_array(scan, "pages")) {
        if (!value.is_object()) continue;
        const auto& page = value.as_object();
        sheet.append_row(safe_excel_row({
            storefront::page_type_text(json::get_string(page, "type")),
            json::get_string(page, "url"),
            status_value(page),
            json::get_string(page, "title"),
            json::get_int(page, "h1"),
            json::get_string(page, "canonical"),
            json::get_string(page, "robots"),
            json::get_string(page, "schema"),
            json::get_int(page, "hreflang"),
            json::get_int(page, "internal_links"),
        }));
    }
    finish_table(sheet, static_cast<int>(PAGE_COLUMNS.size()));
}

// A list of label and value pairs, so write_headings and finish_table are not used: widths are set
// here, and no row is frozen or filtered.
void write_facts(xlsx::Worksheet& sheet, const json::object& scan) {
    sheet.column_widths[0] = 25;
    sheet.column_widths[1] = 70;
    sheet.append_row(safe_excel_row({ui_text("Alan"), ui_text("Değer")}));
    sheet.append_row(safe_excel_row({ui_text("Temel URL"), json::get_string(scan, "base_url")}));
    sheet.append_row(safe_excel_row({ui_text("Kapsam"), ui_text(json::get_string(scan, "scope"))}));
    sheet.append_row(safe_excel_row({ui_text("Taranan Sayfa"), json::get_int(scan, "targets")}));
    sheet.append_row(safe_excel_row({ui_text("Tarama Zamanı"), json::get_string(scan, "scanned_at")}));
}

}  // namespace

xlsx::Workbook storefront_seo_workbook(const json::object& scan) {
    xlsx::Workbook book;
    // Each sheet is filled before the next is added, so no reference from add_sheet is used after
    // a later add_sheet call.
    write_checks(book.add_sheet(_excel_sheet_name("Teknik SEO Bulguları")), scan);
    write_pages(book.add_sheet(_excel_sheet_name("Taranan Sayfalar")), scan);
    write_facts(book.add_sheet(_excel_sheet_name("Tarama Bilgisi")), scan);
    return book;
}

std::string storefront_workbook_file_name(const json::object& scan) {
    // The number comes from "targets", the same field as "Taranan Sayfa" on the facts sheet, not
    // from the count of rows in "pages"; 25 targets give a name beginning
    // "Tessellor_TeknikSEO_25_v".
    return "Tessellor_TeknikSEO_" + std::to_string(json::get_int(scan, "targets")) + "_v" + APP_VERSION + ".xlsx";
}

void export_storefront_seo_xlsx(const std::filesystem::path& path, const json::object& scan,
                                const std::function<void()>& before_replace) {
    xlsx::save_workbook(storefront_seo_workbook(scan), path, before_replace);
}

}  // namespace tessellor
