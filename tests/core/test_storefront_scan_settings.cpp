// The scan controls' settings, the store's public address and the progress figure.
#include "catalog_core/storefront/scan_settings.h"

#include <gtest/gtest.h>

namespace tessellor::storefront {
namespace {

// Each row gives both fields as typed text. A readable number outside the range moves to the
// nearer bound, while an unreadable one takes the default, so the two outcomes must not be mixed
// up.
TEST(StorefrontScanSettings, FieldsAreHeldToTheirBoundsAndUnreadableOnesFallBack) {
    struct Case {
        const char* limit;
        const char* delay;
        long long want_limit;
        double want_delay;
    };
    // The limit runs from 1 to 500 with 40 as default, the delay from 0.1 to 3.0 with 0.35. So
    // "-3" is a number and becomes 1, but "12.5" is no whole number and becomes 40. "nan" must
    // fall back as well, since comparisons with it would not hold it to the bounds.
    for (const Case& c : std::vector<Case>{{"0", "0", 1, 0.1},
                                           {"900", "10", 500, 3.0},
                                           {"abc", "abc", 40, 0.35},
                                           {"", "", 40, 0.35},
                                           {" 25 ", " 1.5 ", 25, 1.5},
                                           {"12.5", "0,5", 40, 0.5},   // a decimal comma is read
                                           {"-3", "1,2.3", 1, 0.35},
                                           {"40", "nan", 40, 0.35}}) {
        const auto settings = read_storefront_scan_settings("Tümü", c.limit, c.delay);
        EXPECT_EQ(settings.limit, c.want_limit) << c.limit;
        EXPECT_DOUBLE_EQ(settings.delay, c.want_delay) << c.delay;
        EXPECT_EQ(settings.scope, "Tümü");
    }
    // A blank scope takes the default scope, whereas a given one is passed through unchanged.
    EXPECT_EQ(read_storefront_scan_settings("  ", "1", "1").scope, "Hızlı");
}

TEST(StorefrontScanSettings, ThePublicAddressPrefersThePrimaryDomain) {
    const auto shop = [](const char* json_text) { return json::parse(json_text)->as_object(); };
    // The outer spaces and the closing slash are removed from the address.
    EXPECT_EQ(storefront_public_address(shop(R"({"primaryDomain": {"url": " https://www.demo.com.tr/ "}, "myshopifyDomain": "demo.myshopify.com"})"), "x", "y"),
              "https://www.demo.com.tr");
    // An empty primary domain counts as none, so the myshopify domain is next and gets the https
    // scheme it lacks.
    EXPECT_EQ(storefront_public_address(shop(R"({"primaryDomain": {"url": ""}, "myshopifyDomain": "demo.myshopify.com"})"), "x", "y"),
              "https://demo.myshopify.com");
    // With no domain in the shop record, the second argument comes before the third.
    EXPECT_EQ(storefront_public_address(shop("{}"), " client.myshopify.com/ ", "strip.myshopify.com"), "https://client.myshopify.com");
    // A scheme is recognised in any letter case, so none is put in front of this address and its
    // spelling is kept.
    EXPECT_EQ(storefront_public_address(shop("{}"), "", "HTTP://strip.myshopify.com"), "HTTP://strip.myshopify.com");
    EXPECT_EQ(storefront_public_address(shop("{}"), " ", ""), "");
}

TEST(StorefrontScanSettings, ProgressRoundsHalvesToTheEvenNumber) {
    // 1 of 40 is 2.5 percent and goes down to 2, while 3 of 40 is 7.5 and goes up to 8. Rounding
    // halves upwards would give 3 for the first.
    EXPECT_EQ(scan_progress_percent(1, 40), 2);   // 2.5
    EXPECT_EQ(scan_progress_percent(3, 40), 8);   // 7.5
    EXPECT_EQ(scan_progress_percent(1, 3), 33);
    EXPECT_EQ(scan_progress_percent(2, 3), 67);
    EXPECT_EQ(scan_progress_percent(40, 40), 100);
    // A total of zero counts as finished, which also keeps the division from being reached with a
    // zero divisor.
    EXPECT_EQ(scan_progress_percent(1, 0), 100);
}

TEST(StorefrontScanSettings, AddressesAreCutByCharacters) {
    // These letters take two bytes each in UTF-8, so three characters are six bytes. A cut after
    // three bytes would split the second letter.
    EXPECT_EQ(first_characters("çğıöşü", 3), "çğı");
    EXPECT_EQ(first_characters("abc", 80), "abc");
}

}  // namespace
}  // namespace tessellor::storefront
