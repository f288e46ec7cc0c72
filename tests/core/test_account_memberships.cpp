/*
 * Checks how an account's shop list is turned into decisions: which shops authorise, which one is
 * connected or preselected, and what name is shown. Two further tests cover the reading of OAuth
 * status replies and the choice of addresses that may be opened. Inputs are built in memory by
 * shop() and overview_of(), so the tests share no state and need no order.
 */
#include "catalog_core/account/account_memberships.h"

#include <gtest/gtest.h>

namespace tessellor::account {
namespace {

// Stores the values as given, spaces and capitals included, so the normalising is left to the
// functions under test.
ShopMembership shop(const std::string& domain, const std::string& status, const std::string& id = "",
                    const std::string& name = "") {
    ShopMembership m;
    m.id = id;
    m.shop_domain = domain;
    m.status = status;
    m.display_name = name;
    return m;
}

AccountOverview overview_of(std::vector<ShopMembership> shops, long long count = 0) {
    AccountOverview o;
    o.user_id = "u1";
    o.shops = std::move(shops);
    o.shop_count = count;
    return o;
}

TEST(AccountMemberships, ActiveOrMissingStatusAuthorisesAndEveryListedShopCounts) {
    // A active, B without status, C any other status, D without a domain.
    const auto o = overview_of({shop("a.myshopify.com", "active", "sa"), shop("b.myshopify.com", "", "sb"),
                                shop("c.myshopify.com", "disabled", "sc"), shop("  ", "active", "sd")});
    const auto authorised = authorised_memberships(o);
    ASSERT_EQ(authorised.size(), 2u);
    EXPECT_EQ(authorised.at("a.myshopify.com").id, "sa");
    EXPECT_EQ(authorised.at("b.myshopify.com").id, "sb");
    // C is listed although it does not authorise; D has only spaces as its domain and drops out,
    // which leaves 3 of 4.
    EXPECT_EQ(listed_shops(o).size(), 3u);
    EXPECT_EQ(overview_shop_count(o), 3);  // shop_count 0: the listed shops count
    // A count above zero wins over the list: 7 is returned although one shop is listed.
    EXPECT_EQ(overview_shop_count(overview_of({shop("a.myshopify.com", "")}, 7)), 7);
}

TEST(AccountMemberships, StatusWordsAreComparedInLowerCaseAndDomainsTrimmed) {
    const auto o = overview_of({shop(" A.MyShopify.com ", "ACTIVE", "s1")});
    // The map's keys are the trimmed, lower-case domains, so a lookup has to use that form.
    ASSERT_TRUE(authorised_memberships(o).count("a.myshopify.com"));
    ASSERT_TRUE(single_active_membership(o, "a.myshopify.com"));
}

// A disabled duplicate does no harm, but two active entries are ambiguous and give no result, just
// like a shop that is not listed.
TEST(AccountMemberships, ConnectNeedsExactlyOneActiveEntryOfTheShop) {
    struct Case {
        const char* name;
        std::vector<ShopMembership> shops;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"active and disabled", {shop("x.myshopify.com", "active", "1"), shop("x.myshopify.com", "disabled", "2")}, true},
        {"twice active", {shop("x.myshopify.com", "active", "1"), shop("x.myshopify.com", "active", "2")}, false},
        {"not listed", {shop("y.myshopify.com", "active", "1")}, false},
        {"without status", {shop("x.myshopify.com", "", "3")}, true},
        {"only disabled", {shop("x.myshopify.com", "disabled", "4")}, false},
    };
    for (const auto& c : cases) {
        const auto found = single_active_membership(overview_of(c.shops), "x.myshopify.com");
        EXPECT_EQ(found.has_value(), c.passes) << c.name;
    }
    // The first case again, to show that the entry returned is the active one (id 1) and not its
    // disabled duplicate.
    const auto found = single_active_membership(overview_of(cases[0].shops), "x.myshopify.com");
    EXPECT_EQ(found->id, "1");
}

// List order decides: the disabled entry stands first and is returned. An unknown shop gives a
// membership with an empty id, not an error.
TEST(AccountMemberships, FirstMembershipIgnoresStatus) {
    const auto o = overview_of({shop("x.myshopify.com", "disabled", "1"), shop("x.myshopify.com", "active", "2")});
    EXPECT_EQ(first_membership(o, "X.myshopify.com").id, "1");
    EXPECT_EQ(first_membership(o, "z.myshopify.com").id, "");
}

// A saved shop counts only while it is in the map. Otherwise a single shop is taken, and with two
// or none the result is empty, so nothing is preselected.
TEST(AccountMemberships, AutoSelectPrefersTheSavedShopThenTheOnlyOne) {
    std::map<std::string, ShopMembership> one{{"a.myshopify.com", shop("a.myshopify.com", "active")}};
    std::map<std::string, ShopMembership> two = one;
    two["b.myshopify.com"] = shop("b.myshopify.com", "active");
    EXPECT_EQ(auto_select_target("", one), "a.myshopify.com");
    EXPECT_EQ(auto_select_target("gone.myshopify.com", one), "a.myshopify.com");
    EXPECT_EQ(auto_select_target("", two), "");
    EXPECT_EQ(auto_select_target(" B.myshopify.com", two), "b.myshopify.com");
    EXPECT_EQ(auto_select_target("", {}), "");
}

// The handle is the domain without ".myshopify.com"; a domain with another ending stays whole.
TEST(AccountMemberships, ListNameFallsBackToTheHandle) {
    EXPECT_EQ(shop_list_name(shop("demo.myshopify.com", "", "", "Demo Mağaza")), "Demo Mağaza");
    EXPECT_EQ(shop_list_name(shop("demo.myshopify.com", "")), "demo");
    EXPECT_EQ(domain_without_suffix("shop.example.com"), "shop.example.com");
}

// The status is trimmed and compared without regard to case. "expired" without a code reports
// itself as the code, while "failed" passes on the code it was given; "pending" and an empty
// status keep the poll waiting.
TEST(AccountMemberships, OAuthStatusReplies) {
    using Kind = OAuthPollOutcome::Kind;
    struct Case {
        const char* status;
        const char* code;
        Kind kind;
        const char* shown_code;
    };
    const Case cases[] = {
        {" Completed ", "", Kind::completed, ""},
        {"EXPIRED", "", Kind::failed, "expired"},
        {"failed", "access_denied", Kind::failed, "access_denied"},
        {"pending", "", Kind::waiting, ""},
        {"", "", Kind::waiting, ""},
    };
    for (const auto& c : cases) {
        const auto outcome = read_oauth_status(c.status, c.code);
        EXPECT_EQ(outcome.kind, c.kind) << c.status;
        EXPECT_EQ(outcome.code, c.shown_code) << c.status;
    }
}

TEST(AccountMemberships, OnlyHttpsAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://127.0.0.1:4443/oauth/authorize?state=x", true},
        {"HTTPS://accounts.example.com/authorize", true},
        {"http://accounts.example.com/authorize", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://host/with space", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(is_https_address(url), ok) << url;
}

}  // namespace
}  // namespace tessellor::account
