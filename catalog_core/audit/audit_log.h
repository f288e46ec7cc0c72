#pragma once
// The audit log: one JSON object per line in audit_log.jsonl, shared by every
// shop, only ever appended to. One line per completed page synchronisation
// and per completed collection or product apply run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

namespace tessellor {

inline constexpr const char* AUDIT_STATUS_DONE = "Tamamlandı";

struct AuditEntry {
    std::string time;    // local "YYYY-MM-DDTHH:MM:SS"
    std::string shop;    // the verified shop domain at the moment of the append
    std::string kind;
    std::string title;
    std::string detail;
    std::int64_t count = 1;
    std::string status = AUDIT_STATUS_DONE;
};

// The entry as an object with its keys in the file's order:
// time, shop, kind, title, detail, count, status.
boost::json::object audit_entry_object(const AuditEntry& entry);
// A stored object read back; a missing key is empty (count: 1).
AuditEntry audit_entry_from_object(const boost::json::object& object);
// The serialised entry and its line end, as one text.
std::string audit_line(const AuditEntry& entry);

// Appends one line to path, creating its folders (the file readable only by
// the user). When the file ends inside a line (a crash tore it), a line end
// comes first, so the new line stands on its own. The whole line goes out in
// one write under a process-wide lock, so lines appended from several threads
// never interleave. False on any failure; never throws.
bool append_audit_line(const std::filesystem::path& path, const AuditEntry& entry) noexcept;

// At most limit entries of shop, newest first, taken from the last
// 5 * limit lines of the file whatever shop those belong to; only the end of
// the file is read, so a large log costs no more than a small one. Each line
// is checked on its own: a line that is torn, not UTF-8 or not a JSON object
// is skipped. A missing or unreadable file, or an empty shop, gives an empty
// list. Never throws.
std::vector<AuditEntry> read_recent_audit(const std::filesystem::path& path, std::string_view shop,
                                          std::size_t limit = 100) noexcept;

}  // namespace tessellor
