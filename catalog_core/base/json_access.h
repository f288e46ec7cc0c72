#pragma once
// Safe reads of JSON records: a missing key or a null counts as empty, and a
// value of another type never throws.

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace tessellor::json {

// The member, or nullptr when absent.
inline const boost::json::value* find(const boost::json::object& o, std::string_view key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->value();
}

// Text of a member: strings as they are, numbers and booleans in their JSON
// form, everything else (absent, null, object, array) the empty string.
std::string text_of(const boost::json::value& v);
inline std::string get_string(const boost::json::object& o, std::string_view key) {
    const auto* v = find(o, key);
    return v ? text_of(*v) : std::string();
}

// Whole number of a member (integers, integral doubles, digit strings) inside
// the 64-bit range; fallback otherwise (fractions, huge numbers, other types).
std::int64_t int_of(const boost::json::value& v, std::int64_t fallback = 0);
inline std::int64_t get_int(const boost::json::object& o, std::string_view key, std::int64_t fallback = 0) {
    const auto* v = find(o, key);
    return v ? int_of(*v, fallback) : fallback;
}

// A number member as a double (numbers, and texts that spell a number with a
// point, read without the locale); fallback otherwise.
double double_of(const boost::json::value& v, double fallback = 0);
inline double get_double(const boost::json::object& o, std::string_view key, double fallback = 0) {
    const auto* v = find(o, key);
    return v ? double_of(*v, fallback) : fallback;
}

// Truthiness in the usual sense: false, null, 0, "" and empty containers are false.
bool truthy(const boost::json::value& v);
// The one definition of a value that counts as empty: null, "", 0, false, [] and {}.
inline bool counts_as_empty(const boost::json::value& v) { return !truthy(v); }
inline bool get_bool(const boost::json::object& o, std::string_view key, bool fallback = false) {
    const auto* v = find(o, key);
    return v ? (v->is_null() ? fallback : truthy(*v)) : fallback;
}

// The member when it is an object/array, else a shared empty one.
const boost::json::object& get_object(const boost::json::object& o, std::string_view key);
const boost::json::array& get_array(const boost::json::object& o, std::string_view key);

}  // namespace tessellor::json
