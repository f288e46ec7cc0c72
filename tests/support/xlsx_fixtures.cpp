/*
 * Builds zip archives and workbook parts in memory, reads them back, and runs Python and
 * LibreOffice as outside programs on such files. A workbook starts as sheet XML, becomes a list of
 * named parts, and is packed into bytes that a test can write to disk or alter first. Both outside
 * programs go through one helper that quotes nothing itself, so its callers quote each argument.
 * Their error output goes to a file in a temporary folder that must exist until the helper has
 * returned or thrown.
 */
#include "tests/support/xlsx_fixtures.h"

#include "tests/support/temp_data_dir.h"

#include <zip.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

namespace tessellor::testing {
namespace {

// Inside single quotes the shell treats everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

// Runs a shell command; returns its standard output, throws on failure.
std::string run(const std::string& command, const std::filesystem::path& errors) {
    // popen captures standard output alone, so errors are sent to a file and read back if the
    // command fails.
    FILE* pipe = ::popen((command + " 2>" + shell_quote(errors.string())).c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start: " + command);
    std::string out;
    std::array<char, 65536> buf;
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    // This is a wait status, not a plain exit code; it is non-zero both for a failing exit and for
    // death by a signal.
    if (status != 0) throw std::runtime_error(command + " failed: " + read_bytes(errors));
    return out;
}

// Writes the low byte first, as zip headers need: 0x01020304 is stored as 04 03 02 01. The four
// bytes must already exist in the string.
void put_u32(std::string& bytes, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string make_zip(const ZipMembers& members, bool store) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open_from_source");
    // zip_close releases the archive's hold on the source. This extra reference keeps the finished
    // bytes readable until zip_source_free below.
    zip_source_keep(buffer);
    for (const auto& [name, content] : members) {
        // libzip does not copy the content here but reads it in zip_close, so the members must
        // stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add " + name);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The archive is written by this call; before it the buffer holds no finished zip to measure
    // or read.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string out(static_cast<size_t>(size), '\0');
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

std::string with_declared_size(std::string zip, const std::string& member, std::uint32_t size) {
    // Central directory entries: signature PK\1\2, size at +24, name length at +28, name at +46.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        // A little-endian 16-bit length: for "xl/workbook.xml" the bytes 0F 00 give 15. The casts
        // to unsigned keep bytes above 7F from turning negative.
        const size_t name_len = static_cast<unsigned char>(zip[at + 28]) | (static_cast<unsigned char>(zip[at + 29]) << 8);
        // Compares the entry's whole name, so a member whose name merely starts the same is passed
        // over.
        if (zip.compare(at + 46, name_len, member) != 0) continue;
        put_u32(zip, at + 24, size);
        // Offset of the member's local header, little-endian. The top byte is widened before the
        // shift so that a set high bit cannot overflow an int.
        const size_t local = static_cast<unsigned char>(zip[at + 42]) | (static_cast<unsigned char>(zip[at + 43]) << 8) |
                             (static_cast<unsigned char>(zip[at + 44]) << 16) |
                             (static_cast<size_t>(static_cast<unsigned char>(zip[at + 45])) << 24);
        put_u32(zip, local + 22, size);  // local header: size at +22
        return zip;
    }
    throw std::runtime_error("no such member: " + member);
}

std::string sheet_xml(const std::string& sheet_data) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData>)" +
           sheet_data + "</sheetData></worksheet>";
}

// The returned parts refer to each other by name and id, so a change to a path or id here has to
// be made in each part that mentions it.
ZipMembers workbook_members(const std::vector<std::pair<std::string, std::string>>& sheets,
                            const std::string& shared_strings_xml) {
    const std::string ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string types = R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                        R"(<Default Extension="xml" ContentType="application/xml"/>)"
                        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
    std::string book = "<workbook " + ns + "><sheets>";
    std::string book_rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    ZipMembers members;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Numbers start at 1: the first sheet gets sheet1.xml, sheetId 1 and rId1. The workbook
        // finds the sheet's file through the matching rId in its relationships.
        const std::string n = std::to_string(i + 1);
        types += R"(<Override PartName="/xl/worksheets/sheet)" + n +
                 R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
        book += R"(<sheet name=")" + sheets[i].first + R"(" sheetId=")" + n + R"(" r:id="rId)" + n + R"("/>)";
        book_rels += R"(<Relationship Id="rId)" + n + R"(" Type=")" + rel + R"(worksheet" Target="worksheets/sheet)" + n + R"(.xml"/>)";
        members.emplace_back("xl/worksheets/sheet" + n + ".xml", sheets[i].second);
    }
    // "rIdS" cannot collide with the numbered ids of the sheets.
    if (!shared_strings_xml.empty()) {
        book_rels += R"(<Relationship Id="rIdS" Type=")" + rel + R"(sharedStrings" Target="sharedStrings.xml"/>)";
        members.emplace_back("xl/sharedStrings.xml", shared_strings_xml);
    }
    // The type, sheet and relationship lists are closed only now, after the loop has added an
    // entry for each sheet.
    members.emplace_back("[Content_Types].xml", types + "</Types>");
    members.emplace_back("_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                                        R"(<Relationship Id="rId1" Type=")" + rel +
                                            R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    members.emplace_back("xl/workbook.xml", book + "</sheets></workbook>");
    members.emplace_back("xl/_rels/workbook.xml.rels", book_rels + "</Relationships>");
    return members;
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, not an exception.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An archive that cannot be opened gives the same empty result as an absent member, so a test
// cannot tell the two apart by it.
std::string zip_member(const std::filesystem::path& xlsx, const std::string& member) {
    int error = 0;
    zip_t* archive = zip_open(xlsx.c_str(), ZIP_RDONLY, &error);
    if (!archive) return {};
    std::string out;
    zip_stat_t st;
    if (zip_stat(archive, member.c_str(), 0, &st) == 0) {
        out.resize(static_cast<size_t>(st.size));
        zip_file_t* f = zip_fopen(archive, member.c_str(), 0);
        if (f) {
            zip_fread(f, out.data(), out.size());
            zip_fclose(f);
        }
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return out;
}

std::string run_python(const std::string& script, const std::vector<std::string>& args) {
    // Holds both the script and the error file; run has put the error text into its exception
    // before this folder is removed.
    TempDir dir;
    write_bytes(dir.path() / "script.py", script);
    std::string command = "/usr/bin/python3 ";
    command += shell_quote((dir.path() / "script.py").string());
    for (const auto& a : args) command.append(" ").append(shell_quote(a));
    return run(command, dir.path() / "errors.txt");
}

void libreoffice_resave(const std::vector<std::filesystem::path>& files, const std::filesystem::path& out_dir) {
    TempDir profile;
    // A home and profile of its own keep this start apart from any LibreOffice the user has open
    // and from that user's settings.
    std::string command = "HOME=";
    command += shell_quote(profile.path().string());
    command += " soffice -env:UserInstallation=file://" + profile.path().string();
    command += "/lo --headless --norestore --convert-to " + shell_quote("xlsx:Calc MS Excel 2007 XML");
    command += " --outdir " + shell_quote(out_dir.string());
    for (const auto& f : files) command.append(" ").append(shell_quote(f.string()));
    run(command + " >/dev/null", profile.path() / "errors.txt");
    // Checks the results themselves, as a clean exit status does not prove that each file was
    // converted. The output is looked up under the input's own name, so inputs must already end in
    // .xlsx.
    for (const auto& f : files) {
        if (!std::filesystem::exists(out_dir / f.filename())) {
            throw std::runtime_error("LibreOffice did not write " + (out_dir / f.filename()).string());
        }
    }
}

}  // namespace tessellor::testing
