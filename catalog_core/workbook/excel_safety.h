#pragma once
// The safety rules of every workbook export and load: the formula guard that
// keeps texts from being taken as formulas, and the limits on the archive and
// on the shape of a workbook, tested before any row is read.

#include "catalog_core/workbook/cell_value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

namespace xlsx {
class WorkbookReader;
class ZipArchive;
}  // namespace xlsx

inline constexpr const char* DANGEROUS_CELL_PREFIXES[] = {"=", "+", "-", "@"};
inline constexpr std::uint64_t MAX_XLSX_FILE_BYTES = 67108864;            // 64 MiB
inline constexpr std::uint64_t MAX_XLSX_UNCOMPRESSED_BYTES = 268435456;   // 256 MiB, all members together
inline constexpr std::size_t MAX_XLSX_ENTRIES = 4096;
inline constexpr double MAX_XLSX_COMPRESSION_RATIO = 120.0;
inline constexpr std::uint64_t XLSX_RATIO_CHECK_MIN_BYTES = 4194304;      // 4 MiB
inline constexpr std::size_t MAX_XLSX_SHEETS = 64;
inline constexpr int MAX_XLSX_ROWS = 250000;
inline constexpr int MAX_XLSX_COLUMNS = 256;

// Formula guard. A text whose first character after leading blanks, tabs and
// line breaks is "=", "+", "-" or "@", or which itself begins with a tab or a
// line break (and is not only white space), gets an apostrophe in front.
// Leading apostrophes are looked through, so a text that already begins with
// apostrophes before such a character gets one more: that is what lets a load
// tell the guard's apostrophe from the text's own.
bool needs_formula_guard(std::string_view text);
std::string safe_excel_text(std::string_view text);
// Non-text values and empty texts come back unchanged (numbers stay numbers).
xlsx::CellValue safe_excel_cell(xlsx::CellValue value);
std::vector<xlsx::CellValue> safe_excel_row(std::vector<xlsx::CellValue> values);
// The read rule: the apostrophe in front of a text is removed exactly when the
// rest would be guarded, so that reading a guarded export gives back what was
// exported, for every text. Every workbook reader applies it to text cells.
std::string strip_formula_guard(std::string text);

// The archive limits, in order: the file's size cannot be read, is 0, passes
// MAX_XLSX_FILE_BYTES; not a zip archive; more than MAX_XLSX_ENTRIES members;
// the unpacked sizes summed in archive order pass MAX_XLSX_UNCOMPRESSED_BYTES,
// or a member over 4 MiB is packed more than 120 times; the directory cannot
// be read. Only the directory is read. Throws WorkbookError with the message.
void validate_xlsx_archive(const std::filesystem::path& path);
// The file's bytes after the size checks (steps 1 to 3); the archive checks
// of an opened archive (steps 5 and 6). validate_xlsx_archive is both.
std::string read_xlsx_file_checked(const std::filesystem::path& path);
void validate_xlsx_directory(const xlsx::ZipArchive& archive);
// Opens the archive of the file's bytes: not a zip (no end-of-directory
// record) and an unreadable directory are told apart.
std::unique_ptr<xlsx::ZipArchive> open_xlsx_archive(std::string bytes);

// The shape limits of a loaded workbook: more than 64 sheets of any kind; a
// worksheet whose last used row (the highest row of any cell element; the
// declared dimension is not trusted) passes 250,000 or whose last used column
// passes 256. The first breach throws WorkbookError naming the sheet.
void validate_workbook_shape(const xlsx::WorkbookReader& workbook);
// The messages of a worksheet past the row or the column limit.
std::string sheet_row_limit_message(std::string_view title);
std::string sheet_column_limit_message(std::string_view title);

}  // namespace tessellor
