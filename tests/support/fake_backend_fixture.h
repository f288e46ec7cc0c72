#pragma once
// A running fake account service with one account and one shop, and an
// account-service client that trusts it, for tests of the account and store code.

#include "catalog_core/account/kestrova_backend.h"
#include "tests/support/fake_backend.h"

#include <memory>
#include <string>

namespace tessellor::testing {

inline constexpr const char* FAKE_EMAIL = "ayse@example.com";
inline constexpr const char* FAKE_PASSWORD = "parola123";
inline constexpr const char* FAKE_USER_ID = "user-ayse";
inline constexpr const char* FAKE_SHOP_ID = "shop-1";
inline constexpr const char* FAKE_SHOP = "demo-store.myshopify.com";
inline constexpr const char* FAKE_KEY = "sb_publishable_test";
// The account service's GraphQL functions, as the request log names them.
inline constexpr const char* READ_PATH = "/functions/v1/shopify-graphql-read";
inline constexpr const char* WRITE_PATH = "/functions/v1/shopify-graphql-write";

struct FakeBackendFixture {
    FakeBackendFixture();
    // A client of the fake with time-outs short enough for tests (5 s unless given).
    KestrovaBackend client(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    // Signs the account in through the real client.
    KestrovaAuthSession sign_in() const;
    // The next request to path (of that GraphQL operation, when one is
    // named) gets this status and body instead of its answer.
    void reply_next(const std::string& path, int status, const std::string& body, const std::string& operation = {});

    FakeBackend fake;
};

}  // namespace tessellor::testing
