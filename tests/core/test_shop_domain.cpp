/*
 * Checks that _normalize_shop turns the forms a user may type for one shop into a single
 * myshopify.com host, and that input it refuses throws ShopifyError with one fixed Turkish
 * message.
 */
#include "catalog_core/store/shopify_error.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

TEST(ShopDomain, EveryFormOfOneShopGivesTheSameDomain) {
    const char* forms[] = {
        "demo-store",
        "demo-store.myshopify.com",
        "  Demo-Store.MyShopify.com  ",
        "https://demo-store.myshopify.com/admin/products?x=1",
        "http://DEMO-STORE/admin",
        "https://demo-store",
    };
    for (const char* form : forms) EXPECT_EQ(_normalize_shop(form), "demo-store.myshopify.com") << form;
    // A name may begin with a digit, though not with a hyphen.
    EXPECT_EQ(_normalize_shop("9shop"), "9shop.myshopify.com");
}

TEST(ShopDomain, InvalidAddressesAreRefusedWithTheExample) {
    // The shop.example.com and a.b.myshopify.com entries show that a dotted host needs the
    // myshopify.com ending and a single label before it.
    const char* bad[] = {"",          "   ",          "demo store", "demo_store", "shop.example.com",
                         "-leading",  "a.b.myshopify.com", "ftp://demo", "mağaza", "https://"};
    for (const char* text : bad) {
        try {
            _normalize_shop(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ShopifyError& e) {
            EXPECT_EQ(std::string(e.what()), "Mağaza adresi geçersiz. Örnek: magaza-adiniz.myshopify.com") << text;
        }
    }
}

}  // namespace
}  // namespace tessellor
