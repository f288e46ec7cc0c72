/*
 * Checks the JSON layer from single numbers up to files on disk. Values are built in memory,
 * written in several dump forms and compared with exact text, so key order and spacing count.
 * Parsing and file reading also get bad input, which has to end in an empty result. The accessor
 * checks at the end read one parsed object whose fields have mixed types.
 */
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/base/numbers.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessellor::json {
namespace {

TEST(JsonNumbers, ShortestRoundTripInPythonLayout) {
    // Plain notation has to hold for 1e15 and 0.0001, while 1e16 and 0.00001 switch to an exponent
    // of at least two digits, as in 1e-05.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},       {0.1, "0.1"},         {2.5, "2.5"},        {-3.0, "-3.0"},
        {1e16, "1e+16"},    {1e15, "1000000000000000.0"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
        {123.456, "123.456"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [d, expected] : cases) {
        EXPECT_EQ(format_number(d), expected) << d;
        EXPECT_EQ(parse_double(format_number(d)), d);
    }
}

TEST(JsonDump, PrettyAndLineForms) {
    object o;
    o["b"] = "ç\"x\n";
    o["a"] = array{1, 2.5, nullptr, true};
    o["e"] = object{};
    EXPECT_EQ(dump_line(o), R"({"b": "ç\"x\n", "a": [1, 2.5, null, true], "e": {}})");
    EXPECT_EQ(dump_pretty(o),
              "{\n  \"b\": \"ç\\\"x\\n\",\n  \"a\": [\n    1,\n    2.5,\n    null,\n    true\n  ],\n  \"e\": {}\n}");
}

TEST(JsonDump, CompactAsciiAndCanonicalForms) {
    object o;
    o["z"] = "ğ😀";
    o["a"] = array{1, object{{"y", 1}, {"b", 2}}};
    EXPECT_EQ(dump_compact(o), R"({"z":"ğ😀","a":[1,{"y":1,"b":2}]})");
    EXPECT_EQ(dump_ascii(o), R"({"z":"\u011f\ud83d\ude00","a":[1,{"y":1,"b":2}]})");
    // Only the canonical form sorts keys, at both levels; the other forms keep insertion order.
    EXPECT_EQ(dump_canonical(o), R"({"a":[1,{"b":2,"y":1}],"z":"ğ😀"})");
}

TEST(JsonDump, InvalidUtf8IsRepairedSoTheTextReadsBack) {
    // 0xff can never occur in UTF-8, and 0xc3 opens a two-byte sequence that the string ends too
    // early.
    const value v = object{{"k", std::string("a\xff\xc3")}};
    for (const std::string& text : {dump_pretty(v), dump_line(v), dump_compact(v), dump_ascii(v)}) {
        EXPECT_TRUE(parse(text).has_value()) << text;
    }
}

TEST(JsonParse, BadInputGivesNothing) {
    for (const char* bad : {"", "{", "[1,", "\xff\xfe", "{\"a\": \"\xc3\"}"}) {
        EXPECT_FALSE(parse(bad).has_value()) << bad;
    }
    EXPECT_TRUE(parse("[]").has_value());
}

TEST(JsonFiles, AtomicWriteReplacesAndReadsBack) {
    testing::TempDir dir;
    // The folder "sub" does not exist yet, so the first write has to create it and the second has
    // to replace an existing file.
    auto path = dir.path() / "sub" / "f.json";
    write_json_atomic(path, object{{"k", "v"}});
    write_json_atomic(path, object{{"k", "w"}});
    EXPECT_EQ(get_string(read_object_file(path), "k"), "w");
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(path.parent_path())) { (void)e; ++files; }
    EXPECT_EQ(files, 1u);  // no temporary left behind
    std::ofstream(dir.path() / "list.json") << "[1,2]";
    EXPECT_TRUE(read_object_file(dir.path() / "list.json").empty());
    EXPECT_TRUE(read_file(dir.path() / "missing.json").is_null());
}

TEST(JsonAccess, MissingOrWrongTypeCountsAsEmpty) {
    auto o = parse(R"({"s": "x", "n": null, "i": 3, "d": 2.0, "t": " 7 ", "o": [1]})")->get_object();
    EXPECT_EQ(get_string(o, "s"), "x");
    EXPECT_EQ(get_string(o, "n"), "");
    EXPECT_EQ(get_string(o, "missing"), "");
    EXPECT_EQ(get_string(o, "i"), "3");
    EXPECT_EQ(get_int(o, "d"), 2);
    EXPECT_EQ(get_int(o, "t"), 7);
    // "x" is not a number, so the caller's default of -1 comes back.
    EXPECT_EQ(get_int(o, "s", -1), -1);
    EXPECT_TRUE(get_object(o, "o").empty());
    EXPECT_EQ(get_array(o, "o").size(), 1u);
}

}  // namespace
}  // namespace tessellor::json
