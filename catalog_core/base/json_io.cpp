/*
 * Writes and reads JSON text and files. The dump functions differ only in the Layout they pass to
 * dump_with, which runs the recursive write_value; strings and keys go through append_escaped and
 * doubles through format_number. Reading goes the other way: read_object_file calls read_file,
 * which hands the whole text to parse, where Boost's basic_parser reports each token to
 * ExactNumberHandler and its stack builds the value. Reading reports failure by an empty result,
 * while writing a file lets the platform layer's exceptions through.
 */
#include "catalog_core/base/json_io.h"

#include "catalog_core/platform/platform.h"
#include "catalog_core/text/unicode_text.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>


namespace tessellor::json {
namespace {

// How a value is laid out: indent > 0 writes one member a line.
struct Layout {
    // Spaces added per level of nesting; 0 writes no line breaks at all.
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
        // The text is valid UTF-8 at this point, so the lead byte alone gives the length and the
        // bytes after it are there to read.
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

// Appends v to out and calls itself for nested values with depth one higher. depth is the level of
// v itself, so members are indented at depth + 1 and the closing bracket returns to depth: with
// indent 2, an array at depth 1 has its items after four spaces and its bracket after two.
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

// Builds values as Boost.JSON's own parser does, except that every number
// with a fraction or an exponent is read from its text with std::from_chars:
// the nearest double, exactly (Boost's own reading is off by an ulp or two).
// A number beyond the range of a double keeps Boost's infinity or zero.
struct ExactNumberHandler {
    static constexpr std::size_t max_object_size = object::max_size();
    static constexpr std::size_t max_array_size = array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    explicit ExactNumberHandler(boost::json::storage_ptr sp) : stack(std::move(sp)) {}

    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return true; }
    // The n members are already on the stack, each key followed by its value; they are replaced by
    // one object.
    bool on_object_end(std::size_t n, error_code&) { stack.push_object(n); return true; }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t n, error_code&) { stack.push_array(n); return true; }
    bool on_key_part(string_view s, std::size_t, error_code&) { stack.push_chars(s); return true; }
    bool on_key(string_view s, std::size_t, error_code&) { stack.push_key(s); return true; }
    bool on_string_part(string_view s, std::size_t, error_code&) { stack.push_chars(s); return true; }
    bool on_string(string_view s, std::size_t, error_code&) { stack.push_string(s); return true; }
    // Called for a piece of a number whose text is not complete yet. The end arrives with
    // on_int64, on_uint64 or on_double, and each of these must clear number so that the next one
    // starts empty.
    bool on_number_part(string_view s, error_code&) { number.append(s.data(), s.size()); return true; }
    bool on_int64(std::int64_t i, string_view, error_code&) { number.clear(); stack.push_int64(i); return true; }
    bool on_uint64(std::uint64_t u, string_view, error_code&) { number.clear(); stack.push_uint64(u); return true; }
    bool on_double(double approximate, string_view s, error_code&) {
        number.append(s.data(), s.size());
        double exact = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), exact);
        // The exact value counts only when from_chars consumed the whole collected text, pieces
        // from on_number_part included.
        stack.push_double(ec == std::errc() && end == number.data() + number.size() ? exact : approximate);
        number.clear();
        return true;
    }
    bool on_bool(bool b, error_code&) { stack.push_bool(b); return true; }
    bool on_null(error_code&) { stack.push_null(); return true; }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    boost::json::value_stack stack;
    std::string number;  // the text of the number being read
};

using ExactNumberParser = boost::json::basic_parser<ExactNumberHandler>;

}  // namespace

// Default parse options mean strict JSON, so comments and trailing commas fail, as does nesting
// beyond Boost's default depth limit. An exception, such as a failed allocation, also gives
// nothing.
std::optional<value> parse(std::string_view text) noexcept {
    try {
        ExactNumberParser parser({}, boost::json::storage_ptr());
        // A value_stack must be reset before a new top-level value is built on it.
        parser.handler().stack.reset();
        boost::system::error_code ec;
        // The false says that no more text follows, so a document cut short is an error here
        // rather than a pause.
        const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
        // The parser stops after the first complete value, so the count of used characters is what
        // rejects text such as "{} x".
        if (ec || used < text.size() || !parser.done()) return std::nullopt;
        return parser.handler().stack.release();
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

// Integers and doubles stay apart: 1 is written "1" and 1.0 is written "1.0", so the two give
// different texts. Arrays keep their order; object keys are sorted at every level.
std::string dump_canonical(const value& v) {
    Layout layout = COMPACT;
    layout.sort_keys = true;
    return dump_with(v, layout);
}

std::string format_number(double d) {
    // JSON has no NaN, so it is written as null and reads back as null, not as a number.
    if (std::isnan(d)) return "null";
    // Beyond the range of a double: a number that reads back as the same infinity.
    if (std::isinf(d)) return d < 0 ? "-1e999" : "1e999";
    // Shortest round-trip digits first, then laid out in fixed notation for
    // exponents -4..15 and in scientific notation otherwise.
    char buf[64];
    // Without a precision argument to_chars gives the shortest digits that read back as d, so
    // 1500.0 arrives as "1.5e+03": digits "15" and exp 3.
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const auto epos = sci.find('e');
    std::string_view mant = sci.substr(0, epos);
    const std::string_view exp_text = sci.substr(epos + 1);
    int exp = 0;
    // from_chars accepts a minus but no plus, so the plus is stepped over.
    std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0), exp_text.data() + exp_text.size(), exp);
    std::string sign;
    if (!mant.empty() && mant[0] == '-') { sign = "-"; mant.remove_prefix(1); }
    std::string digits;
    for (char c : mant) if (c != '.') digits.push_back(c);
    if (exp >= -4 && exp < 16) {
        std::string out;
        if (exp < 0) {
            // 0.00012 has digits "12" and exp -4, so three zeros follow the point.
            out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exp + 1) {
            // 1500.0 has two digits and needs exp + 1 = 4 before the point, so two zeros are
            // added; the final ".0" keeps it a double when read back.
            out = digits + std::string(static_cast<size_t>(exp + 1 - static_cast<int>(digits.size())), '0') + ".0";
        } else {
            out = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
        }
        return sign + out;
    }
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exp);
    out += exp < 0 ? "e-" : "e+";
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return sign + out;
}

value read_file(const std::filesystem::path& path) noexcept {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return nullptr;
        std::ostringstream ss;
        ss << in.rdbuf();
        auto parsed = parse(ss.str());
        // A file that holds the JSON null gives the same result as a failed read, so callers can't
        // tell them apart.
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
    platform::save_file_atomically(path, content);
}

void write_json_atomic(const std::filesystem::path& path, const value& v) {
    // The whole text is made before the save starts, so an exception while building it leaves the
    // old file untouched.
    write_file_atomic(path, dump_pretty(v) + "\n");
}

}  // namespace tessellor::json
