#pragma once
// Workbook files made by the tests: zip archives of given members, workbooks
// of hand-written sheet XML, archives whose directory lies about sizes, and
// helpers to run Debian's python3 with openpyxl and LibreOffice headless.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessellor::testing {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the members, deflated (or stored), as bytes.
std::string make_zip(const ZipMembers& members, bool store = false);
// The archive with the unpacked size that the directory and the member's
// local header declare for that member replaced.
std::string with_declared_size(std::string zip, const std::string& member, std::uint32_t size);

// The parts of a minimal valid workbook: one sheet per (name, sheet XML)
// and, when given, the shared strings XML.
ZipMembers workbook_members(const std::vector<std::pair<std::string, std::string>>& sheets,
                            const std::string& shared_strings_xml = {});
// A worksheet part holding the given <sheetData> content.
std::string sheet_xml(const std::string& sheet_data);

void write_bytes(const std::filesystem::path& path, const std::string& bytes);
std::string read_bytes(const std::filesystem::path& path);
// One member of an xlsx file; empty when absent.
std::string zip_member(const std::filesystem::path& xlsx, const std::string& member);

// Runs /usr/bin/python3 with the script text and arguments; returns what it
// printed. Throws with its error output when it fails.
std::string run_python(const std::string& script, const std::vector<std::string>& args = {});

// Re-saves every file as xlsx into out_dir with one LibreOffice start (its own
// profile in a temporary folder). Throws when LibreOffice fails.
void libreoffice_resave(const std::vector<std::filesystem::path>& files, const std::filesystem::path& out_dir);

}  // namespace tessellor::testing
