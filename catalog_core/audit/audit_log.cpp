#include "catalog_core/audit/audit_log.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>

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

// How much of the file's end is read at a time while looking for lines.
constexpr std::size_t TAIL_BLOCK = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// True when the file holds bytes and its last one is no line feed: a line
// torn by a crash, which the next line must not be glued to.
bool ends_inside_a_line(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size <= 0 || std::fseek(file, -1, SEEK_END) != 0) return false;
    return std::fgetc(file) != '\n';
}

// The last `count` lines of the file (fewer when it holds fewer), oldest
// first, without their line ends; only the file's end is read.
std::vector<std::string> last_lines(std::ifstream& in, std::size_t count) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::string tail;
    std::streamoff start = size;
    std::size_t line_ends = 0;
    // A line is complete once a line feed comes before it (or the file begins).
    while (start > 0 && line_ends <= count) {
        const std::streamoff block = std::min<std::streamoff>(static_cast<std::streamoff>(TAIL_BLOCK), start);
        start -= block;
        std::string chunk(static_cast<std::size_t>(block), '\0');
        in.seekg(start);
        if (!in.read(chunk.data(), block)) return {};
        line_ends += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
        tail.insert(0, chunk);
    }
    std::vector<std::string> lines;
    std::size_t pos = 0;
    if (start > 0) pos = tail.find('\n') + 1;  // the first line began before what was read
    while (pos < tail.size()) {
        std::size_t end = tail.find('\n', pos);
        if (end == std::string::npos) end = tail.size();
        std::string_view line(tail.data() + pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        pos = end + 1;
    }
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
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
        std::string line = audit_line(entry);
        if (path.has_parent_path()) platform::create_private_directories(path.parent_path());
        std::lock_guard guard(audit_file_lock());
        const File file(platform::open_private_append(path));
        if (!file) return false;
        // A buffer that holds the whole line (and a line end before it): it
        // reaches the file in one write.
        std::setvbuf(file.get(), nullptr, _IOFBF, line.size() + std::char_traits<char>::length(AUDIT_LINE_END) + 1);
        if (ends_inside_a_line(file.get())) line = AUDIT_LINE_END + line;
        std::fseek(file.get(), 0, SEEK_END);  // from reading to writing
        const bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
        return written && std::fflush(file.get()) == 0;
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
        const auto lines = last_lines(in, 5 * limit);
        for (auto it = lines.rbegin(); it != lines.rend() && newest_first.size() < limit; ++it) {
            // Each line on its own: a torn or damaged line is skipped, never the history.
            const auto parsed = json::parse(*it);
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
