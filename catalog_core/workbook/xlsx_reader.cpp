/*
 * Opens an xlsx archive by following relationships from the package to the workbook part, then
 * parses sheet cells only when they are asked for. The constructor turns the workbook's sheet list
 * into kinds and archive members, and keeps the names and date styles. find_sheet yields an index
 * that read_sheet and sheet_extent accept. The shared string table is loaded by the first
 * worksheet read and reused by later ones. XML errors met while reading sheets or strings become
 * the damaged-workbook error.
 */
#include "catalog_core/workbook/xlsx_reader.h"

#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/shared_strings.h"
#include "catalog_core/workbook/sheet_parser.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/xlsx_package.h"
#include "catalog_core/workbook/xml_pull.h"
#include "catalog_core/workbook/zip_archive.h"

#include <algorithm>
#include <utility>

namespace tessellor::xlsx {
namespace {

// Both at() methods return references, so a missing cell needs an object that outlives the call.
const CellValue BLANK{};

// Keeps the trailing slash: "xl/workbook.xml" gives "xl/", the form parse_relationships takes as
// its base. A name without a slash gives "".
std::string folder_of(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

const Relationship* find_type(const std::vector<Relationship>& rels, std::string_view type) {
    for (const auto& r : rels) {
        if (r.type == type) return &r;
    }
    return nullptr;
}

}  // namespace

const CellValue& SheetRow::at(int col) const {
    // The search relies on cells being sorted by column. It lands on the first column not below
    // col, so with cells in columns 0 and 3 a request for 2 finds 3 and must be turned away by the
    // equality test.
    const auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const auto& c, int v) { return c.first < v; });
    return it != cells.end() && it->first == col ? it->second : BLANK;
}

const CellValue& SheetData::at(int row, int col) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return BLANK;
    return rows_[static_cast<size_t>(row)].at(col);
}

CellValue SheetData::take(int row, int col) {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return {};
    auto& cells = rows_[static_cast<size_t>(row)].cells;
    const auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const auto& c, int v) { return c.first < v; });
    if (it == cells.end() || it->first != col) return {};
    CellValue out;
    // Swapping keeps the cell's entry in place, so the column order at() depends on is unchanged
    // and a second take yields a blank.
    out.swap(it->second);
    return out;
}

struct WorkbookReader::Parts {
    std::string shared_strings_part;
    std::vector<bool> date_styles;
    bool date1904 = false;
    mutable std::unique_ptr<SharedStrings> strings;  // read at the first sheet that needs them
};

WorkbookReader::WorkbookReader(std::unique_ptr<ZipArchive> archive, FormulaMode mode)
    : archive_(std::move(archive)), mode_(mode), parts_(std::make_unique<Parts>()) {
    // This usual location stands when the package relationships are absent or name no office
    // document.
    std::string workbook_part = "xl/workbook.xml";
    if (const auto package_rels = archive_->read("_rels/.rels")) {
        const auto rels = parse_relationships(*package_rels, "");
        if (const auto* office = find_type(rels, "officeDocument")) workbook_part = office->target;
    }
    const auto workbook_xml = archive_->read(workbook_part);
    if (!workbook_xml) throw_workbook_damaged();
    const WorkbookPart workbook = parse_workbook_part(*workbook_xml);

    const std::string folder = folder_of(workbook_part);
    std::vector<Relationship> rels;
    // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels". If that member is absent,
    // rels stays empty and every sheet is listed as Other with no part.
    const std::string rels_part = folder + "_rels/" + workbook_part.substr(folder.size()) + ".rels";
    if (const auto rels_xml = archive_->read(rels_part)) rels = parse_relationships(*rels_xml, folder);

    for (const auto& s : workbook.sheets) {
        // A sheet whose relationship is not found is still listed, so indexes keep following the
        // workbook's own order.
        SheetInfo info{s.name, s.state, SheetKind::Other, {}};
        for (const auto& r : rels) {
            if (r.id != s.relationship_id) continue;
            info.part = r.target;
            info.kind = r.type == "worksheet" ? SheetKind::Worksheet
                        : r.type == "chartsheet" ? SheetKind::Chartsheet : SheetKind::Other;
        }
        sheets_.push_back(std::move(info));
    }
    defined_names_ = workbook.defined_names;
    parts_->date1904 = workbook.date1904;
    if (const auto* strings = find_type(rels, "sharedStrings")) parts_->shared_strings_part = strings->target;
    if (const auto* styles = find_type(rels, "styles")) {
        if (const auto xml = archive_->read(styles->target)) parts_->date_styles = parse_date_styles(xml_as_utf8(*xml));
    }
}

// Defined here because the owning pointers can only delete Parts and ZipArchive where those types
// are complete.
WorkbookReader::~WorkbookReader() = default;
WorkbookReader::WorkbookReader(WorkbookReader&&) noexcept = default;

std::optional<std::size_t> WorkbookReader::find_sheet(std::string_view name) const {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i].name == name) return i;
    }
    // Case is ignored only after the exact pass fails, so with sheets "Data" and "data" a request
    // for "data" finds the second.
    const std::string folded = text::case_fold(name);
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (text::case_fold(sheets_[i].name) == folded) return i;
    }
    return std::nullopt;
}

std::string WorkbookReader::read_part(const std::string& part) const {
    if (part.empty()) throw_workbook_damaged();
    auto bytes = archive_->read(part);
    if (!bytes) throw_workbook_damaged();
    return xml_as_utf8(std::move(*bytes));
}

const SharedStrings* WorkbookReader::shared_strings() const {
    if (!parts_->strings) {
        // The table is stored only once parsing has succeeded, so a failed call leaves nothing
        // half-built behind. A workbook without a strings member gets an empty table, never a null
        // pointer.
        auto table = std::make_unique<SharedStrings>();
        if (!parts_->shared_strings_part.empty() && archive_->find(parts_->shared_strings_part)) {
            try {
                *table = SharedStrings::parse(read_part(parts_->shared_strings_part));
            } catch (const XmlError&) {
                throw_workbook_damaged();
            }
        }
        parts_->strings = std::move(table);
    }
    return parts_->strings.get();
}

SheetData WorkbookReader::read_sheet(std::size_t index) const {
    const SheetInfo& info = sheets_.at(index);
    if (info.kind != SheetKind::Worksheet) return {};
    // The context borrows the string table and date styles from parts_, which must stay in place
    // while the parser runs.
    SheetContext context{info.name, mode_, shared_strings(), &parts_->date_styles, parts_->date1904};
    const std::string xml = read_part(info.part);
    try {
        return SheetParser::read(xml, context);
    } catch (const XmlError&) {
        throw_workbook_damaged();
    }
}

// Unlike read_sheet this never loads the shared strings, so a sheet's size can be learned without
// paying for them.
SheetExtent WorkbookReader::sheet_extent(std::size_t index, int stop_after_row) const {
    const SheetInfo& info = sheets_.at(index);
    if (info.kind != SheetKind::Worksheet) return {};
    const std::string xml = read_part(info.part);
    try {
        return SheetParser::extent(xml, stop_after_row);
    } catch (const XmlError&) {
        throw_workbook_damaged();
    }
}

}  // namespace tessellor::xlsx
