/*
 * Rewrites one part of a finished workbook archive so that its formulas are recalculated on
 * opening. The part is read into memory, with_flags() edits it as text, and the result replaces
 * the old entry when the archive is closed. Each failure discards the archive first, which leaves
 * the file on disk as it was.
 */
#include "catalog_core/workbook/calc_flags.h"

#include "catalog_core/workbook/lxw_check.h"

#include <zip.h>

#include <memory>
#include <string>

namespace tessellor::xlsx {
namespace {

constexpr const char* WORKBOOK_PART = "xl/workbook.xml";
constexpr const char* FLAGS = R"(fullCalcOnLoad="1" forceFullCalc="1" calcMode="auto")";

// Returns a copy, because libzip's message belongs to the archive and is gone once that is
// discarded.
std::string zip_failure(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// The calcPr element with the three flags, whatever it held of them before.
std::string with_flags(std::string xml) {
    const size_t start = xml.find("<calcPr");
    if (start == std::string::npos) {
        const size_t end = xml.rfind("</workbook>");
        if (end == std::string::npos) fail_write("workbook part without its end");
        return xml.insert(end, std::string("<calcPr ") + FLAGS + "/>");
    }
    const size_t close = xml.find('>', start);
    if (close == std::string::npos) fail_write("broken calcPr element");
    // Stops before the slash of a self-closing element, so that "/>" or ">" stays in place behind
    // the new attributes.
    const size_t body_end = xml[close - 1] == '/' ? close - 1 : close;
    std::string tag = xml.substr(start, body_end - start);
    // Old values are removed because a repeated attribute would make the XML malformed. The
    // leading space keeps a name from matching inside a longer one. <calcPr calcId="1"
    // calcMode="manual"/> keeps calcId, loses calcMode and then gains the three flags.
    for (const char* attr : {" fullCalcOnLoad=\"", " forceFullCalc=\"", " calcMode=\""}) {
        const size_t at = tag.find(attr);
        if (at == std::string::npos) continue;
        const size_t value_end = tag.find('"', at + std::char_traits<char>::length(attr));
        tag.erase(at, value_end == std::string::npos ? std::string::npos : value_end + 1 - at);
    }
    tag += std::string(" ") + FLAGS;
    return xml.replace(start, body_end - start, tag);
}

}  // namespace

void set_full_calculation_flags(const std::filesystem::path& xlsx_file) {
    int error = 0;
    zip_t* archive = zip_open(xlsx_file.c_str(), 0, &error);
    if (!archive) fail_write("zip_open " + std::to_string(error));
    // The code after each call relies on fail_write() throwing and does not test for the failure
    // again.
    auto discard = [&](const std::string& detail) {
        zip_discard(archive);
        fail_write(detail);
    };
    const zip_int64_t index = zip_name_locate(archive, WORKBOOK_PART, 0);
    if (index < 0) discard("the workbook part is missing");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) discard(zip_failure(archive));
    std::string xml(static_cast<size_t>(st.size), '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) discard(zip_failure(archive));
    const zip_int64_t got = zip_fread(file, xml.data(), xml.size());
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(xml.size())) discard("cannot read the workbook part");
    std::string patched;
    // with_flags() can throw, and the archive is a raw handle that nothing else would release.
    try {
        patched = with_flags(std::move(xml));
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    // The last argument 0 means libzip neither copies nor frees the buffer. It reads the bytes
    // during zip_close(), so patched must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, patched.data(), patched.size(), 0);
    if (!source) discard(zip_failure(archive));
    if (zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) != 0) {
        // The archive takes over the source only when the replacement succeeds; after a failure it
        // still has to be freed here.
        zip_source_free(source);
        discard(zip_failure(archive));
    }
    // The changes are written only now. A failed close leaves the archive open, so it still needs
    // discarding.
    if (zip_close(archive) != 0) discard(zip_failure(archive));
}

}  // namespace tessellor::xlsx
