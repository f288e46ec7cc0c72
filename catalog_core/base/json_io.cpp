#include "catalog_core/base/json_io.h"

#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tessellor::json {
namespace {

// How a value is laid out: indent > 0 writes one member a line.
struct Layout {
    int indent;
    const char* comma;
    const char* colon;
    bool sort_keys = false;
    bool ascii_only = false;
};

constexpr Layout PRETTY{2, ",", ": "};
constexpr Layout LINE{0, ", ", ": "};
constexpr Layout COMPACT{0, ",", ":"};

void append_u_escape(std::string& out, unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", code);
    out += buf;
}

// Text is repaired to valid UTF-8 first, so whatever we write reads back.
void append_escaped(std::string& out, std::string_view raw, bool ascii_only) {
    std::string repaired;
    if (!text::is_valid_utf8(raw)) repaired = text::valid_utf8(raw);
    const std::string_view s = repaired.empty() ? raw : std::string_view(repaired);
    out.push_back('"');
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) append_u_escape(out, c);
                    else out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (!ascii_only) {
            out.append(s.substr(i, len));
            i += len;
            continue;
        }
        unsigned cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append_u_escape(out, 0xD800 + (cp >> 10));
            append_u_escape(out, 0xDC00 + (cp & 0x3FF));
        } else {
            append_u_escape(out, cp);
        }
        i += len;
    }
    out.push_back('"');
}

void write_value(std::string& out, const value& v, const Layout& layout, int depth) {
    const bool pretty = layout.indent > 0;
    auto newline = [&](int d) {
        if (pretty) {
            out.push_back('\n');
            out.append(static_cast<size_t>(d * layout.indent), ' ');
        }
    };
    switch (v.kind()) {
        case boost::json::kind::null: out += "null"; break;
        case boost::json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
        case boost::json::kind::int64: out += std::to_string(v.get_int64()); break;
        case boost::json::kind::uint64: out += std::to_string(v.get_uint64()); break;
        case boost::json::kind::double_: out += format_number(v.get_double()); break;
        case boost::json::kind::string: append_escaped(out, v.get_string(), layout.ascii_only); break;
        case boost::json::kind::array: {
            const auto& a = v.get_array();
            if (a.empty()) { out += "[]"; break; }
            out.push_back('[');
            bool first = true;
            for (const auto& item : a) {
                if (!first) out += layout.comma;
                first = false;
                newline(depth + 1);
                write_value(out, item, layout, depth + 1);
            }
            newline(depth);
            out.push_back(']');
            break;
        }
        case boost::json::kind::object: {
            const auto& o = v.get_object();
            if (o.empty()) { out += "{}"; break; }
            std::vector<const boost::json::key_value_pair*> members;
            members.reserve(o.size());
            for (const auto& kv : o) members.push_back(&kv);
            if (layout.sort_keys) {
                // UTF-8 byte order is code-point order.
                std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
            }
            out.push_back('{');
            bool first = true;
            for (const auto* kv : members) {
                if (!first) out += layout.comma;
                first = false;
                newline(depth + 1);
                append_escaped(out, kv->key(), layout.ascii_only);
                out += layout.colon;
                write_value(out, kv->value(), layout, depth + 1);
            }
            newline(depth);
            out.push_back('}');
            break;
        }
    }
}

std::string dump_with(const value& v, const Layout& layout) {
    std::string out;
    write_value(out, v, layout, 0);
    return out;
}

}  // namespace

std::optional<value> parse(std::string_view text) noexcept {
    try {
        boost::system::error_code ec;
        boost::json::parse_options opts;
        value v = boost::json::parse(text, ec, {}, opts);
        if (ec) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::string dump_pretty(const value& v) { return dump_with(v, PRETTY); }
std::string dump_line(const value& v) { return dump_with(v, LINE); }
std::string dump_compact(const value& v) { return dump_with(v, COMPACT); }

std::string dump_ascii(const value& v) {
    Layout layout = COMPACT;
    layout.ascii_only = true;
    return dump_with(v, layout);
}

std::string dump_canonical(const value& v) {
    Layout layout = COMPACT;
    layout.sort_keys = true;
    return dump_with(v, layout);
}

std::string format_number(double d) {
    if (std::isnan(d) || std::isinf(d)) return "null";
    // Shortest round-trip digits first, then laid out in fixed notation for
    // exponents -4..15 and in scientific notation otherwise.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    const int exp = std::stoi(sci.substr(epos + 1));
    std::string sign;
    if (!mant.empty() && mant[0] == '-') { sign = "-"; mant.erase(0, 1); }
    std::string digits;
    for (char c : mant) if (c != '.') digits.push_back(c);
    if (exp >= -4 && exp < 16) {
        std::string out;
        if (exp < 0) {
            out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exp + 1) {
            out = digits + std::string(static_cast<size_t>(exp + 1 - static_cast<int>(digits.size())), '0') + ".0";
        } else {
            out = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
        }
        return sign + out;
    }
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    return sign + out + ebuf;
}

value read_file(const std::filesystem::path& path) noexcept {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return nullptr;
        std::ostringstream ss;
        ss << in.rdbuf();
        auto parsed = parse(ss.str());
        return parsed ? std::move(*parsed) : value(nullptr);
    } catch (...) {
        return nullptr;
    }
}

object read_object_file(const std::filesystem::path& path) noexcept {
    value v = read_file(path);
    if (v.is_object()) return std::move(v.get_object());
    return {};
}

void write_file_atomic(const std::filesystem::path& path, std::string_view content) {
    namespace fs = std::filesystem;
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
    const fs::path tmp = path.string() + suffix;
    auto fail = [&](const char* what) {
        std::error_code ec(errno, std::generic_category());
        fs::remove(tmp, ec);
        throw fs::filesystem_error(what, path, std::error_code(errno ? errno : EIO, std::generic_category()));
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create temporary file");
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            fail("cannot write temporary file");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) { int saved = errno; ::close(fd); errno = saved; fail("cannot flush temporary file"); }
    if (::close(fd) != 0) fail("cannot close temporary file");
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(tmp, ignore);
        throw fs::filesystem_error("cannot replace file", path, ec);
    }
}

void write_json_atomic(const std::filesystem::path& path, const value& v) {
    write_file_atomic(path, dump_pretty(v) + "\n");
}

}  // namespace tessellor::json
