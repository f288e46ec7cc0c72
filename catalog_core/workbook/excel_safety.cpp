/*
 * Guards exported texts against being read as formulas, undoes that guard on load, and refuses
 * workbooks that pass the size and shape limits. Writing and reading both rest on
 * needs_formula_guard, which is what makes them exact inverses. The file checks run from cheap to
 * costly: size on disk, bytes, zip end record, directory, and the sheets' shape once a reader
 * exists. Every refusal is a WorkbookError carrying a translated message.
 */
#include "catalog_core/workbook/excel_safety.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/xlsx_reader.h"
#include "catalog_core/workbook/zip_archive.h"

#include <fstream>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MEBIBYTE = 1048576;

[[noreturn]] void fail(std::string_view source, const TextParams& params = {}) {
    throw WorkbookError(ui_text(source, params));
}

bool is_line_start_space(char c) { return c == '\t' || c == '\r' || c == '\n'; }

bool is_dangerous_prefix(char c) {
    for (const char* p : DANGEROUS_CELL_PREFIXES) {
        if (c == p[0]) return true;
    }
    return false;
}

}  // namespace

void throw_workbook_damaged() { fail(EXCEL_DAMAGED_MESSAGE); }

// Looks past leading apostrophes, then past white space, to the first character that counts.
// "'=A1" and "  -5" need the guard; "''" and a text of blanks do not. The last test catches a
// leading tab or line break before harmless text, such as a tab followed by "abc".
bool needs_formula_guard(std::string_view text) {
    const size_t first = text.find_first_not_of('\'');
    if (first == std::string_view::npos) return false;
    const std::string_view rest = text.substr(first);
    const size_t probe = rest.find_first_not_of(" \t\r\n");
    if (probe == std::string_view::npos) return false;
    return is_dangerous_prefix(rest[probe]) || is_line_start_space(rest.front());
}

std::string safe_excel_text(std::string_view text) {
    // The apostrophe is added even when the text already starts with one: "=A1" is written as
    // "'=A1", and "'=A1" as "''=A1".
    if (!needs_formula_guard(text)) return std::string(text);
    std::string out = "'";
    out += text;
    return out;
}

xlsx::CellValue safe_excel_cell(xlsx::CellValue value) {
    if (const auto* s = xlsx::text_of(value); s && needs_formula_guard(*s)) return safe_excel_text(*s);
    return value;
}

std::vector<xlsx::CellValue> safe_excel_row(std::vector<xlsx::CellValue> values) {
    for (auto& v : values) v = safe_excel_cell(std::move(v));
    return values;
}

std::string strip_formula_guard(std::string text) {
    // Tests the text without its first apostrophe. "''=A1" loses one because "'=A1" would have
    // been guarded, while "'hello" keeps its own because "hello" would not.
    if (text.starts_with('\'') && needs_formula_guard(std::string_view(text).substr(1))) text.erase(0, 1);
    return text;
}

std::string read_xlsx_file_checked(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) fail("Excel dosyası okunamadı: {error}", {{"error", ec.message()}});
    if (size == 0) fail("Excel dosyası boş.");
    // The limit is tested before the buffer is allocated. The size shown is rounded down to whole
    // mebibytes, so a file one byte over the limit is reported as 64.
    if (size > MAX_XLSX_FILE_BYTES) fail("Excel dosyası çok büyük ({size} MB).", {{"size", std::to_string(size / MEBIBYTE)}});
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // The file may change between the size query and the read: a shorter one fails the read, and a
    // longer one still has a byte at peek.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || in.peek() != EOF) {
        fail("Excel dosyası okunamadı: {error}",
             {{"error", std::make_error_code(std::errc::io_error).message()}});
    }
    return bytes;
}

std::unique_ptr<xlsx::ZipArchive> open_xlsx_archive(std::string bytes) {
    // Tested first so that a file of another type gets its own message instead of the one for a
    // zip with a broken directory.
    if (!xlsx::has_end_of_central_directory(bytes)) fail("Dosya geçerli bir XLSX çalışma kitabı değil.");
    return std::make_unique<xlsx::ZipArchive>(std::move(bytes));
}

void validate_xlsx_directory(const xlsx::ZipArchive& archive) {
    if (archive.entry_count() > MAX_XLSX_ENTRIES) fail("Excel dosyası olağandışı sayıda ZIP girdisi içeriyor.");
    std::uint64_t total = 0;
    for (size_t i = 0; i < archive.entry_count(); ++i) {
        const auto& e = archive.entry(i);
        total += e.size;
        if (total > MAX_XLSX_UNCOMPRESSED_BYTES) fail("Excel dosyasının açılmış boyutu güvenli sınırı aşıyor.");
        // A packed size of 0 counts as 1 to avoid dividing by zero. The ratio applies only above 4
        // MiB: 6 MiB packed into 50 KiB is about 123 to 1 and is refused.
        const double packed = e.compressed_size == 0 ? 1.0 : static_cast<double>(e.compressed_size);
        if (e.size > XLSX_RATIO_CHECK_MIN_BYTES && static_cast<double>(e.size) / packed > MAX_XLSX_COMPRESSION_RATIO) {
            fail("Excel dosyasında şüpheli sıkıştırma oranı bulundu.");
        }
    }
}

void validate_xlsx_archive(const fs::path& path) {
    const auto archive = open_xlsx_archive(read_xlsx_file_checked(path));
    validate_xlsx_directory(*archive);
}

std::string sheet_row_limit_message(std::string_view title) {
    // The limit is spelled out in the message and not taken from MAX_XLSX_ROWS, so a change to the
    // constant must change this text and its translations too. The column message below works the
    // same way.
    return ui_text("'{title}' sayfası 250,000 satır sınırını aşıyor.", {{"title", std::string(title)}});
}

std::string sheet_column_limit_message(std::string_view title) {
    return ui_text("'{title}' sayfası 256 sütun sınırını aşıyor.", {{"title", std::string(title)}});
}

void validate_workbook_shape(const xlsx::WorkbookReader& workbook) {
    if (workbook.sheets().size() > MAX_XLSX_SHEETS) fail("Excel dosyasında çok fazla çalışma sayfası var.");
    for (size_t i = 0; i < workbook.sheets().size(); ++i) {
        // Sheets of other kinds count towards the sheet limit above but have no extent tested.
        if (workbook.sheets()[i].kind != xlsx::SheetKind::Worksheet) continue;
        const auto extent = workbook.sheet_extent(i, MAX_XLSX_ROWS);
        const std::string& title = workbook.sheets()[i].name;
        // Rows are tested before columns, so a sheet past both limits is reported for its rows.
        if (extent.last_row > MAX_XLSX_ROWS) throw WorkbookError(sheet_row_limit_message(title));
        if (extent.last_column > MAX_XLSX_COLUMNS) throw WorkbookError(sheet_column_limit_message(title));
    }
}

}  // namespace tessellor
