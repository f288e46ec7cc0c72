/*
 * Turns a JSON value of whatever kind into the text, whole number, double or truth value a caller
 * asks for, by a switch on its kind, and hands out nested containers by reference. The inline get_
 * forms in the header look up a member first and then call the conversions here. A value that has
 * no such number gives the caller's fallback.
 */
#include "catalog_core/base/json_access.h"

#include "catalog_core/base/json_io.h"
#include "catalog_core/base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tessellor::json {

// A whole double keeps its point: 3.0 gives "3.0", while the integer 3 gives "3".
std::string text_of(const boost::json::value& v) {
    switch (v.kind()) {
        case boost::json::kind::string: return std::string(v.get_string());
        case boost::json::kind::int64: return std::to_string(v.get_int64());
        case boost::json::kind::uint64: return std::to_string(v.get_uint64());
        case boost::json::kind::double_: return format_number(v.get_double());
        case boost::json::kind::bool_: return v.get_bool() ? "true" : "false";
        default: return {};
    }
}

std::int64_t int_of(const boost::json::value& v, std::int64_t fallback) {
    switch (v.kind()) {
        case boost::json::kind::int64: return v.get_int64();
        case boost::json::kind::uint64: {
            const std::uint64_t u = v.get_uint64();
            // Only values up to 2^63 - 1 fit; the cast of a larger one would turn negative.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return fallback;
            return static_cast<std::int64_t>(u);
        }
        case boost::json::kind::double_: {
            // Only whole numbers inside [-2^63, 2^63) convert; any other double has no int64.
            const double d = v.get_double();
            constexpr double LIMIT = 9223372036854775808.0;  // 2^63
            // The upper bound is strict since 2^63 is one above the largest int64, and casting a
            // double that is out of range is undefined.
            if (std::isfinite(d) && std::floor(d) == d && d >= -LIMIT && d < LIMIT) return static_cast<std::int64_t>(d);
            return fallback;
        }
        case boost::json::kind::bool_: return v.get_bool() ? 1 : 0;
        case boost::json::kind::string: {
            std::string_view s = v.get_string();
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
            std::int64_t out = 0;
            auto res = std::from_chars(s.data(), s.data() + s.size(), out);
            // The whole trimmed text must be digits with an optional minus: " 42 " gives 42, but
            // "4.0", "+4" and "42 kg" give the fallback.
            if (res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty()) return out;
            return fallback;
        }
        default: return fallback;
    }
}

double double_of(const boost::json::value& v, double fallback) {
    switch (v.kind()) {
        case boost::json::kind::int64: return static_cast<double>(v.get_int64());
        case boost::json::kind::uint64: return static_cast<double>(v.get_uint64());
        case boost::json::kind::double_: return v.get_double();
        case boost::json::kind::string: return parse_double(v.get_string()).value_or(fallback);
        // Booleans land here too, so true gives the fallback and not 1 as in int_of.
        default: return fallback;
    }
}

bool truthy(const boost::json::value& v) {
    switch (v.kind()) {
        case boost::json::kind::null: return false;
        case boost::json::kind::bool_: return v.get_bool();
        case boost::json::kind::int64: return v.get_int64() != 0;
        case boost::json::kind::uint64: return v.get_uint64() != 0;
        case boost::json::kind::double_: return v.get_double() != 0.0;
        case boost::json::kind::string: return !v.get_string().empty();
        case boost::json::kind::array: return !v.get_array().empty();
        case boost::json::kind::object: return !v.get_object().empty();
    }
    return false;
}

// A removal moves the kept members into a new object, so pointers and references into o from
// before it must not be used afterwards.
std::size_t erase_keeping_order(boost::json::object& o, std::string_view key) {
    struct One {
        std::string_view key;
        bool contains(std::string_view k) const { return k == key; }
    };
    return erase_keys_keeping_order(o, One{key});
}

// The result refers into o or to the static empty object; nothing is copied, so it holds only
// while o lives and the member stays in place.
const boost::json::object& get_object(const boost::json::object& o, std::string_view key) {
    static const boost::json::object empty;
    const auto* v = find(o, key);
    return v && v->is_object() ? v->get_object() : empty;
}

const boost::json::array& get_array(const boost::json::object& o, std::string_view key) {
    static const boost::json::array empty;
    const auto* v = find(o, key);
    return v && v->is_array() ? v->get_array() : empty;
}

}  // namespace tessellor::json
