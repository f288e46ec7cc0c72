#include "catalog_core/audit/audit_log.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"

#include <unicode/utf8.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace tessellor {

namespace {

std::mutex& audit_file_lock() {
    static std::mutex lock;
    return lock;
}

#ifdef _WIN32
constexpr const char* AUDIT_LINE_END = "\r\n";
#else
constexpr const char* AUDIT_LINE_END = "\n";
#endif

bool is_valid_utf8(const std::string& bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// The lines of text without their line ends (LF or CR LF).
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

boost::json::object audit_entry_object(const AuditEntry& entry) {
    boost::json::object o;
    o["time"] = entry.time;
    o["shop"] = entry.shop;
    o["kind"] = entry.kind;
    o["title"] = entry.title;
    o["detail"] = entry.detail;
    o["count"] = entry.count;
    o["status"] = entry.status;
    return o;
}

AuditEntry audit_entry_from_object(const boost::json::object& object) {
    AuditEntry entry;
    entry.time = json::get_string(object, "time");
    entry.shop = json::get_string(object, "shop");
    entry.kind = json::get_string(object, "kind");
    entry.title = json::get_string(object, "title");
    entry.detail = json::get_string(object, "detail");
    entry.count = json::get_int(object, "count", 1);
    entry.status = json::get_string(object, "status");
    return entry;
}

std::string audit_line(const AuditEntry& entry) {
    return json::dump_line(audit_entry_object(entry)) + AUDIT_LINE_END;
}

bool append_audit_line(const std::filesystem::path& path, const AuditEntry& entry) noexcept {
    try {
        const std::string line = audit_line(entry);
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return false;
        std::lock_guard guard(audit_file_lock());
        std::FILE* file = std::fopen(path.string().c_str(), "ab");
        if (!file) return false;
        // A buffer that holds the whole line: it reaches the file in one write.
        std::setvbuf(file, nullptr, _IOFBF, line.size() + 1);
        const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
        const bool closed = std::fclose(file) == 0;
        return written && closed;
    } catch (...) {
        return false;
    }
}

std::vector<AuditEntry> read_recent_audit(const std::filesystem::path& path, std::string_view shop,
                                          std::size_t limit) noexcept {
    std::vector<AuditEntry> newest_first;
    try {
        if (shop.empty() || limit == 0) return newest_first;
        std::ifstream in(path, std::ios::binary);
        if (!in) return newest_first;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || !is_valid_utf8(text)) return newest_first;

        const auto lines = split_lines(text);
        const std::size_t window = 5 * limit;
        const std::size_t first = lines.size() > window ? lines.size() - window : 0;
        for (std::size_t i = lines.size(); i > first && newest_first.size() < limit; --i) {
            const auto parsed = json::parse(lines[i - 1]);
            if (!parsed || !parsed->is_object()) continue;
            const auto& object = parsed->get_object();
            const auto* stored_shop = json::find(object, "shop");
            if (!stored_shop || !stored_shop->is_string() || stored_shop->get_string() != shop) continue;
            newest_first.push_back(audit_entry_from_object(object));
        }
    } catch (...) {
        newest_first.clear();
    }
    return newest_first;
}

}  // namespace tessellor
