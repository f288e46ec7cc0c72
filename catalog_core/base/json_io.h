#pragma once
// The one module through which the program's own JSON goes: parsing that never
// throws, the two written forms (indented by 2, or one line), numbers in their
// shortest round-trip form, and atomic replacement of files.

#include "catalog_core/platform/platform.h"

#include <boost/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessellor::json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Parses text; nothing when it is not valid JSON (invalid UTF-8 included).
std::optional<value> parse(std::string_view text) noexcept;

// Indented by 2, non-ASCII as is, keys in insertion order.
std::string dump_pretty(const value& v);
// One line with ", " and ": " separators (the audit-log form).
std::string dump_line(const value& v);
// Compact: no whitespace between tokens, non-ASCII as is, keys in insertion order.
std::string dump_compact(const value& v);
// Compact, every non-ASCII character escaped as \uXXXX (request bodies).
std::string dump_ascii(const value& v);
// Compact with keys sorted by code point: one text per value, for hashing.
std::string dump_canonical(const value& v);
// Shortest text that reads back as the same double ("1.0", "0.1", "1e+16").
std::string format_number(double d);

// The file's JSON value; null on any error (missing, unreadable, not JSON).
value read_file(const std::filesystem::path& path) noexcept;
// The file's object; an empty object when the file does not hold one.
object read_object_file(const std::filesystem::path& path) noexcept;

// A file written in full to a temporary file beside its target and flushed,
// not yet in place: commit() renames it over the target in one step, so a
// caller can write first and only rename under a lock. One never committed is
// removed. The two steps of the platform layer's atomic save.
using StagedFile = platform::StagedSave;

// The atomic save of the platform layer (platform::save_file_atomically):
// a temporary file beside path, flushed and renamed over it, so readers see
// the old or the new file, never a half-written one; parent folders created
// private; leftovers of interrupted saves removed. Throws
// std::filesystem::filesystem_error with the system's cause.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);
// dump_pretty plus a final line break, written atomically.
void write_json_atomic(const std::filesystem::path& path, const value& v);

}  // namespace tessellor::json
