// robots.txt rules: groups by product token, the longest match, wildcards.
#include "catalog_core/storefront/robots_rules.h"

#include <gtest/gtest.h>

namespace tessellor::storefront {
namespace {

// Checks how robots.txt text is parsed into groups and how an address is decided from them.
// RobotsRules::parse reads the text, can_fetch chooses the group for a user agent and applies its
// rules, and robots_pattern_matches is also tried directly. Most cases go through allowed, which
// asks as this agent for a path on one fixed host; the version after the slash plays no part in
// finding the group.
constexpr const char* AGENT = "TessellorSEOAudit/0.29";

bool allowed(const char* robots, const char* path) {
    return RobotsRules::parse(robots).can_fetch(AGENT, std::string("https://shop.test") + path);
}

TEST(RobotsRules, TheLongestMatchingRuleOfTheAgentsGroupDecides) {
    // The text begins with a UTF-8 byte-order mark and mixes CRLF with LF. If the mark stayed part
    // of the first word, no group would open and the rules below would apply to nobody.
    const char* robots =
        "\xEF\xBB\xBFUser-agent: *\r\n"
        "Disallow: /products/\r\n"
        "Allow: /products/acik\r\n"
        "Disallow: /*.json$\n"
        "Disallow: /checkout # comment\n"
        "Sitemap: https://shop.test/sitemap.xml\n";
    struct Case {
        const char* path;
        bool allowed;
    };
    // For /products/acik-canta both product rules match; the Allow pattern has 14 characters
    // against 10 for the Disallow, so it wins.
    for (const Case& c : std::vector<Case>{{"/", true},
                                           {"/products/a", false},
                                           {"/products/acik-canta", true},
                                           {"/collections/a.json", false},
                                           {"/collections/a.json?x=1", true},  // "$" ends the address
                                           {"/checkout", false},
                                           {"/robots.txt", true}}) {
        EXPECT_EQ(allowed(robots, c.path), c.allowed) << c.path;
    }
}

TEST(RobotsRules, AGroupNamingTheCrawlerReplacesTheDefaultGroup) {
    // Two User-agent lines in a row share the rules that follow, and a User-agent line after a
    // rule opens a new group even without a blank line.
    const char* robots =
        "User-agent: *\nDisallow: /\n\n"
        "User-agent: otherbot\nUser-agent: tessellorseoaudit\nDisallow: /pages/\n"
        "User-agent: Googlebot\nDisallow: /collections/\n";
    EXPECT_TRUE(allowed(robots, "/products/a"));
    EXPECT_TRUE(allowed(robots, "/collections/a"));
    EXPECT_FALSE(allowed(robots, "/pages/about"));
    // An agent that no group names falls back to the "*" group, which forbids everything here.
    EXPECT_FALSE(RobotsRules::parse(robots).can_fetch("SomeBot/1.0", "https://shop.test/products/a"));
}

TEST(RobotsRules, TiesGoToAllowAndEmptyRulesForbidNothing) {
    // Both patterns have the same length and Disallow comes first, so neither length nor file
    // order explains the result.
    EXPECT_TRUE(allowed("User-agent: *\nDisallow: /a\nAllow: /a\n", "/a"));
    EXPECT_TRUE(allowed("User-agent: *\nDisallow:\n", "/anything"));
    EXPECT_TRUE(allowed("", "/anything"));
    EXPECT_TRUE(allowed("Disallow: /\n", "/anything"));  // a rule outside every group
    EXPECT_TRUE(allowed("User-agent: otherbot\nDisallow: /\n", "/anything"));
}

TEST(RobotsRules, PercentEncodingIsMadeUniformBeforeMatching) {
    // The letter ç is the bytes C3 A7 in UTF-8. Raw letters, lower-case hex and upper-case hex
    // must all compare equal.
    const char* robots = "User-agent: *\nDisallow: /products/%c3%a7anta\nDisallow: /a%2db\n";
    EXPECT_FALSE(allowed(robots, "/products/çanta"));
    EXPECT_FALSE(allowed(robots, "/products/%C3%A7anta-mavi"));
    EXPECT_FALSE(allowed(robots, "/a-b"));  // %2D is an unreserved character
    EXPECT_TRUE(allowed(robots, "/products/canta"));
}

TEST(RobotsRules, WildcardsMatchAnyRun) {
    // The first "*" takes "x/y" and the second takes "-"; the final "$" then requires the path to
    // end after "b".
    EXPECT_TRUE(robots_pattern_matches("/*/a*b$", "/x/y/a-b"));
    EXPECT_FALSE(robots_pattern_matches("/*/a*b$", "/x/y/a-bc"));
    EXPECT_TRUE(robots_pattern_matches("*", ""));
    EXPECT_FALSE(robots_pattern_matches("/a$", "/ab"));
    EXPECT_TRUE(robots_pattern_matches("/a$x", "/a$xyz"));  // "$" inside is a character
}

}  // namespace
}  // namespace tessellor::storefront
