#pragma once
// Safe reads of JSON records: a missing key or a null counts as empty, and a
// value of another type never throws.

#include <boost/json.hpp>

#include <cstddef>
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

// Removes the members of the keys and keeps the order of the others; the
// number removed. (Boost.JSON 1.81's object::erase moves the last member into
// the erased place, so it must not be used where the order means something.)
std::size_t erase_keeping_order(boost::json::object& o, std::string_view key);
template <class Keys>
std::size_t erase_keys_keeping_order(boost::json::object& o, const Keys& keys);

// The member when it is an object/array, else a shared empty one.
const boost::json::object& get_object(const boost::json::object& o, std::string_view key);
const boost::json::array& get_array(const boost::json::object& o, std::string_view key);

template <class Keys>
std::size_t erase_keys_keeping_order(boost::json::object& o, const Keys& keys) {
    std::size_t removed = 0;
    for (const auto& member : o) removed += keys.contains(std::string_view(member.key())) ? 1 : 0;
    if (removed == 0) return 0;
    boost::json::object kept(o.storage());
    kept.reserve(o.size() - removed);
    for (auto& member : o) {
        if (!keys.contains(std::string_view(member.key()))) kept.emplace(member.key(), std::move(member.value()));
    }
    o = std::move(kept);
    return removed;
}

}  // namespace tessellor::json
