/*
 * Turns text and JSON values into fixed written forms: lower-cased or case-folded strings, and
 * compact JSON without white space. Both JSON writers run the same recursive append_value and
 * differ in the Form they pass: ascii_json keeps the member order and escapes whatever lies beyond
 * ASCII, canonical_json sorts the keys and leaves UTF-8 as it stands. String values and object
 * keys alike go through append_string, and the output gathers in one string handed down by
 * reference.
 */
#include "catalog_core/backend_text.h"

#include "catalog_core/json_io.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tessellor {

std::string trim_text(std::string_view s) { return text::trim_space(s); }

// ASCII text takes a plain byte loop and skips the trip through UTF-16. Other text is lowered
// under the root locale, so the result does not hang on the user's language; Turkish rules would
// turn "I" into a dotless "ı".
std::string lower_text(std::string_view s) {
    if (text::is_ascii(s)) {
        std::string out(s);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    icu::UnicodeString u = text::to_ustring(s);
    u.toLower(icu::Locale::getRoot());
    return text::to_utf8(u);
}

// Folding goes further than lower_text: "ß" becomes "ss", so the result suits comparing rather
// than showing.
std::string casefold_text(std::string_view s) {
    icu::UnicodeString u = text::to_ustring(s);
    u.foldCase();
    return text::to_utf8(u);
}

namespace {

struct Form {
    bool sort_keys;
    bool ascii_only;
};

// code must fit in 16 bits: backslash, "u", four digits and the closing zero fill 7 of the 8
// bytes.
void append_u_escape(std::string& out, unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", code);
    out += buf;
}

void append_string(std::string& out, std::string_view raw, const Form& form) {
    // The loop below takes each length from the lead byte and reads the following bytes unchecked,
    // so it needs well-formed UTF-8.
    const std::string s = text::valid_utf8(raw);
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
        if (!form.ascii_only) {
            out.append(s, i, len);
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

void append_value(std::string& out, const boost::json::value& v, const Form& form) {
    switch (v.kind()) {
        case boost::json::kind::null: out += "null"; break;
        case boost::json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
        case boost::json::kind::int64: out += std::to_string(v.get_int64()); break;
        case boost::json::kind::uint64: out += std::to_string(v.get_uint64()); break;
        case boost::json::kind::double_: out += json::format_number(v.get_double()); break;
        case boost::json::kind::string: append_string(out, v.get_string(), form); break;
        case boost::json::kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& item : v.get_array()) {
                if (!first) out.push_back(',');
                first = false;
                append_value(out, item, form);
            }
            out.push_back(']');
            break;
        }
        case boost::json::kind::object: {
            // Sorting pointers leaves the const object untouched and copies no values. Keys are
            // unique within an object, so the unstable sort still gives one order.
            std::vector<const boost::json::key_value_pair*> members;
            for (const auto& kv : v.get_object()) members.push_back(&kv);
            if (form.sort_keys) {
                // UTF-8 byte order is code-point order.
                std::sort(members.begin(), members.end(),
                          [](auto* a, auto* b) { return a->key() < b->key(); });
            }
            out.push_back('{');
            bool first = true;
            for (const auto* kv : members) {
                if (!first) out.push_back(',');
                first = false;
                append_string(out, kv->key(), form);
                out.push_back(':');
                append_value(out, kv->value(), form);
            }
            out.push_back('}');
            break;
        }
    }
}

}  // namespace

std::string ascii_json(const boost::json::value& v) {
    std::string out;
    append_value(out, v, Form{false, true});
    return out;
}

std::string canonical_json(const boost::json::value& v) {
    std::string out;
    append_value(out, v, Form{true, false});
    return out;
}

}  // namespace tessellor
