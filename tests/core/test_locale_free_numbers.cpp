// Numbers and ASCII case without the process locale: under a Turkish locale
// (decimal comma; "I" lowers to the dotless i) every number is still read
// and written with a point, and ASCII text lowers as ASCII. JSON numbers
// read back exactly.
#include "catalog_core/account/account_session.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/text/ascii_text.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/turkish_locale.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace tessellor {
namespace {

TEST(LocaleFreeNumbers, TextIsReadWithAPointUnderATurkishLocale) {
    testing::TurkishLocale turkish;
    // If the locale could not be set, the checks below would pass without proving anything, so the
    // test stops here.
    ASSERT_TRUE(turkish.active());
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // The whole text has to be a number, apart from blanks around it and a leading plus. "3,5" and
    // "1.5x" give no value, where a prefix reader would return 3 and 1.5.
    const Case cases[] = {
        {"3.5", 3.5},      {"-0.25", -0.25}, {"+2.5", 2.5},     {" 1.5 ", 1.5}, {"1e3", 1000.0},
        {"1E-2", 0.01},    {"42", 42.0},     {"3,5", std::nullopt}, {"", std::nullopt},
        {"1.5x", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_double(c.text), c.expected) << c.text;

    EXPECT_EQ(parse_int("  -17 "), -17);
    EXPECT_EQ(parse_int("+8"), 8);
    // The largest 64-bit value ends in 807. One more gives no value; it neither wraps nor stops at
    // the limit.
    EXPECT_EQ(parse_int("9223372036854775808"), std::nullopt);  // one past the largest
    EXPECT_EQ(parse_int("1.0"), std::nullopt);

    // 2.25 is exact in binary, so it is a true tie and goes to the even digit, 2.2. 10.35 is held
    // slightly below its decimal value and therefore becomes 10.3, not 10.4.
    EXPECT_EQ(format_fixed(2.25, 1), "2.2");  // the nearest of the binary value, as printf rounds
    EXPECT_EQ(format_fixed(1.5, 1), "1.5");
    EXPECT_EQ(format_fixed(10.35, 1), "10.3");
    EXPECT_EQ(format_fixed(0.05, 0), "0");
    EXPECT_EQ(format_fixed(-3.0, 2), "-3.00");
    EXPECT_EQ(json::format_number(2.2), "2.2");
}

TEST(LocaleFreeNumbers, AnExpiryStoredAsTextReadsWithItsFraction) {
    testing::TurkishLocale turkish;
    // A reader that follows the Turkish locale would stop at the point and lose the half second.
    // Text that is no number gives 0.0, and a JSON integer is accepted as it is.
    const json::object record{{"email", "a@b.c"}, {"expires_at", "1800000000.5"}};
    EXPECT_DOUBLE_EQ(session_from_record(record).expires_at, 1800000000.5);
    EXPECT_DOUBLE_EQ(session_from_record(json::object{{"expires_at", "soon"}}).expires_at, 0.0);
    EXPECT_DOUBLE_EQ(session_from_record(json::object{{"expires_at", 12}}).expires_at, 12.0);
}

TEST(LocaleFreeText, AsciiLowersAsAsciiUnderATurkishLocale) {
    testing::TurkishLocale turkish;
    EXPECT_EQ(ascii_lower("X-Request-ID: İ"), "x-request-id: İ");  // non-ASCII bytes stay as they are
    EXPECT_EQ(ascii_upper("tessellor-ı"), "TESSELLOR-ı");
    EXPECT_TRUE(ascii_iequals("RETRY-AFTER", "retry-after"));
    // Only A to Z are folded. The dotless i is a two-byte character in UTF-8 and never equals "I",
    // whatever the locale says.
    EXPECT_FALSE(ascii_iequals("Id", "ıd"));

    testing::TempDir dir;
    const LocalCatalogStore store(dir.path() / "cache.sqlite3", "  SHOP-INDIGO ");
    EXPECT_EQ(store.shop(), "shop-indigo");
}

// Texts whose nearest double a careless reader misses by an ulp or two.
TEST(JsonNumbers, ReadBackExactly) {
    // Among them are the largest finite double, the smallest positive one (5e-324) and 2^53 + 1,
    // which lies halfway between two doubles and must round to the even one.
    const char* texts[] = {"4.35", "0.1", "2.2250738585072011e-308", "1.7976931348623157e308", "5e-324",
                           "123456.789e-3", "9007199254740993.0", "0.30000000000000004", "-1.25e-7"};
    for (const char* text : texts) {
        double exact = 0;
        const std::string_view t(text);
        // from_chars gives the correctly rounded value without a locale, so it serves as the
        // reference for the JSON parser.
        ASSERT_EQ(std::from_chars(t.data(), t.data() + t.size(), exact).ec, std::errc()) << text;
        const auto parsed = json::parse(std::string("[") + text + "]");
        ASSERT_TRUE(parsed) << text;
        const json::value& v = parsed->get_array().at(0);
        // Every text has a point or an exponent, so even 9007199254740993.0 must come back as a
        // double and not as an integer.
        ASSERT_TRUE(v.is_double()) << text;
        EXPECT_EQ(v.get_double(), exact) << text;
        // And the written form reads back as the same number.
        EXPECT_EQ(json::parse(json::dump_compact(v))->get_double(), exact) << text;
    }
}

TEST(JsonNumbers, NumbersBeyondTheDoubleRangeKeepTheirMagnitude) {
    // Too large becomes infinity with its sign, too small becomes 0, and a whole number wider than
    // 64 bits becomes the nearest double.
    const auto parsed = json::parse(R"({"big": 1e400, "small": -1e400, "tiny": 1e-400, "whole": 123456789012345678901234567890})");
    ASSERT_TRUE(parsed);
    const json::object& o = parsed->get_object();
    EXPECT_EQ(o.at("big").get_double(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(o.at("small").get_double(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(o.at("tiny").get_double(), 0.0);
    EXPECT_EQ(o.at("whole").get_double(), 1.2345678901234568e29);

    // Infinity has to be written as a number that overflows again on reading. Written as null it
    // would lose both its size and its sign.
    const std::string written = json::dump_compact(*parsed);
    EXPECT_EQ(written.find("null"), std::string::npos) << written;
    const auto again = json::parse(written);
    ASSERT_TRUE(again) << written;
    EXPECT_EQ(*again, *parsed) << written;
}

TEST(JsonNumbers, ParsingIsUnchangedForEveryOtherValue) {
    // Each number keeps its own type: -42 is signed, 2^64 - 1 needs the unsigned type, 2.5 is a
    // double and "1.5" stays text.
    const auto parsed = json::parse(R"({"i": -42, "u": 18446744073709551615, "d": 2.5, "s": "1.5", "a": [true, null, {}]})");
    ASSERT_TRUE(parsed);
    const json::object& o = parsed->get_object();
    EXPECT_EQ(o.at("i"), json::value(-42));
    EXPECT_EQ(o.at("u"), json::value(std::uint64_t{18446744073709551615ull}));
    EXPECT_EQ(o.at("d"), json::value(2.5));
    EXPECT_EQ(o.at("s"), json::value("1.5"));
    EXPECT_EQ(json::dump_compact(*parsed), R"({"i":-42,"u":18446744073709551615,"d":2.5,"s":"1.5","a":[true,null,{}]})");
    // JSON wants digits on both sides of a point and after an exponent, no leading zero and no
    // comma before a closing bracket.
    for (const char* bad : {"[1.]", "[.5]", "[01]", "[1e]", "[-]", "[1,]", "{\"a\":1,}"}) {
        EXPECT_FALSE(json::parse(bad)) << bad;
    }
}

TEST(JsonAccess, HugeNumbersAreRangeChecked) {
    const auto parsed = json::parse(R"({"huge": 1e300, "neg": -1e300, "inf": 1e400, "u": 18446744073709551615,
                                        "edge": 9223372036854775807, "frac": 2.5, "limit": 9.2233720368547758e18})");
    ASSERT_TRUE(parsed);
    const json::object& o = parsed->get_object();
    // Values outside the signed 64-bit range give the caller's default instead of being cast,
    // which would be undefined in C++ for a double that does not fit. A fraction such as 2.5 gives
    // the default too and is not cut to 2.
    EXPECT_EQ(json::get_int(o, "huge", -1), -1);
    EXPECT_EQ(json::get_int(o, "neg", -1), -1);
    EXPECT_EQ(json::get_int(o, "inf", -1), -1);
    EXPECT_EQ(json::get_int(o, "u", -1), -1);
    EXPECT_EQ(json::get_int(o, "edge", -1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(json::get_int(o, "frac", -1), -1);
    EXPECT_EQ(json::get_int(o, "limit", -1), -1);  // 2^63 itself does not fit
    // The range is uneven: -2^63 is the smallest signed value and fits, while +2^63 above is one
    // too many.
    EXPECT_EQ(json::get_int(json::object{{"d", -9.2233720368547758e18}}, "d", 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(json::get_string(o, "inf"), json::format_number(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace tessellor
