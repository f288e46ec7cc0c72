#pragma once
// JSON written as text in tests: records, plans and lists as they read best.

#include "catalog_core/base/json_io.h"

#include <gtest/gtest.h>

namespace tessellor::testing {

// The object the text holds; a test failure (and an empty object) when it holds none.
inline json::object object_from(const char* text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value && value->is_object()) << text;
    return value && value->is_object() ? value->get_object() : json::object();
}

inline json::array array_from(const char* text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value && value->is_array()) << text;
    return value && value->is_array() ? value->get_array() : json::array();
}

// The one-line form, for comparing values as text.
inline std::string line(const json::value& v) { return json::dump_line(v); }

}  // namespace tessellor::testing
