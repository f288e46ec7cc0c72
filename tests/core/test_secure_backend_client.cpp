// The store client against the fake service: reads with the guard, scopes
// and throttling, writes with the whitelist, keys and error mapping.
#include "catalog_core/account/account_session.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/store/query_cost.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/turkish_locale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tessellor {
namespace {

using testing::FAKE_SHOP;
using testing::FaultRule;
using testing::ReadContext;

// Drives SecureBackendShopifyClient against the fake service: a test prepares replies, throttling
// or a fault, calls the client, then checks the result and the requests the service logged. Reads,
// writes and session renewals each have their own path, so counts per path show what was sent,
// repeated or held back. The fixture replaces the client's sleep with a recorder, which makes
// throttled reads finish at once. The wait formulas are also checked directly, without a client.
constexpr const char* SHOP_QUERY = "query ManagerShop { shop { id name } }";

class StoreClientTest : public ::testing::Test, protected testing::FakeBackendFixture {
protected:
    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Many tests compare whole Turkish sentences, so the language must be fixed before the
        // client produces any.
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        // The fake looks up its read handlers by operation name; a document with another name gets
        // an error reply instead of data.
        fake.register_read("ManagerShop", [](ReadContext& ctx) { return json::value(json::object{{"shop", ctx.catalog.shop}}); });
        // The short, mixed-case name is deliberate: the client has to turn it into the full shop
        // domain, which the requests are then expected to carry.
        store = std::make_unique<SecureBackendShopifyClient>(
            "Demo-Store", client(), sign_in(), [this](const std::string& note) { notes.push_back(note); });
        // Waits are recorded and not slept, so tests can check their exact length. A test that
        // needs time to pass installs another function.
        store->set_sleep_function([this](double s) { waits.push_back(s); });
        // Signing in already produced requests. Clearing them last lets tests count from zero and
        // check the entire log.
        fake.clear_log();
    }

    // Catches ShopifyError alone. Any other exception type leaves this helper and fails the test,
    // so its users also prove that errors arrive as that one type.
    std::string failure(const std::function<void()>& call) {
        try {
            call();
        } catch (const ShopifyError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no ShopifyError";
        return {};
    }

    // Declared before store, so it is destroyed after the client.
    testing::TempDataDir data;
    std::unique_ptr<SecureBackendShopifyClient> store;
    std::vector<std::string> notes;
    std::vector<double> waits;
};

TEST_F(StoreClientTest, ReadReturnsDataAndLearnsScopes) {
    EXPECT_EQ(store->shop(), FAKE_SHOP);
    // Nothing has been read yet, so this is the starting value; the granted scopes checked below
    // come from the first reply.
    EXPECT_EQ(store->scopes(), (std::set<std::string>{"read_products"}));
    const json::object data = store->query(SHOP_QUERY);
    EXPECT_EQ(json::get_string(json::get_object(data, "shop"), "myshopifyDomain"), FAKE_SHOP);

    const auto sent = fake.requests_to("/functions/v1/shopify-graphql-read");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + store->auth_session().access_token);
    // A call without variables still sends an empty object, not a missing field.
    EXPECT_EQ(sent[0].json_body(), (json::object{{"shop", FAKE_SHOP}, {"query", SHOP_QUERY}, {"variables", json::object{}}}));
    EXPECT_EQ(store->granted_scopes(),
              (std::set<std::string>{"read_files", "read_products", "write_files", "write_products"}));

    // The explicit null must reach the service as it is and not be dropped from the variables.
    const json::object vars{{"first", 50}, {"after", nullptr}};
    store->query(SHOP_QUERY, vars);
    EXPECT_EQ(json::get_object(fake.requests().back().json_body(), "variables"), vars);
    // This is a fixed text, not the access token of the session that the requests carry.
    EXPECT_EQ(store->_get_token(), "backend-managed");
}

TEST_F(StoreClientTest, ScopesFollowTheLastReplyThatNamesThem) {
    // The padded name has to be trimmed and the empty one dropped.
    reply_next("/functions/v1/shopify-graphql-read", 200,
               R"({"data": {}, "tessellor": {"scopes": [" write_files ", "", "read_orders"]}})");
    store->query(SHOP_QUERY);
    EXPECT_EQ(store->granted_scopes(), (std::set<std::string>{"read_orders", "write_files"}));
    // scopes() adds the matching read scope for a write scope: write_files brings read_files,
    // although the reply named no such scope. granted_scopes() above stays with what was named.
    EXPECT_EQ(store->scopes(), (std::set<std::string>{"read_files", "read_orders", "write_files"}));
    // A reply that names no scopes, or gives an empty list, says nothing about them and must not
    // wipe what was learned before.
    for (const char* silent : {R"({"data": {}})", R"({"data": {}, "tessellor": {"scopes": []}})"}) {
        reply_next("/functions/v1/shopify-graphql-read", 200, silent);
        store->query(SHOP_QUERY);
        EXPECT_EQ(store->scopes(), (std::set<std::string>{"read_files", "read_orders", "write_files"})) << silent;
    }
    // A new list replaces the old one and is not merged with it: the file and order scopes are
    // gone afterwards.
    reply_next("/functions/v1/shopify-graphql-read", 200, R"({"tessellor": {"scopes": ["write_products"]}})");
    EXPECT_TRUE(store->query(SHOP_QUERY).empty()) << "no data is an empty object";
    EXPECT_EQ(store->scopes(), (std::set<std::string>{"read_products", "write_products"}));
}

TEST_F(StoreClientTest, TheReadChannelRefusesMutations) {
    // The flag says whether the guard must refuse. It looks for "mutation" as a whole word in
    // either case, outside comments, anywhere in the document, so even a field with that exact
    // name is refused. The letter ü joins a word while a non-breaking space does not, so the guard
    // cannot treat all bytes beyond ASCII alike.
    const std::pair<const char*, bool> documents[] = {
        {"query ManagerShop { shop { mutations } }", false},
        {"query ManagerShop { shop { id } } # not a mutation", false},
        {"query ManagerShop { shop { id_mutation } }", false},
        {"mutation { productUpdate(product: {}) { product { id } } }", true},
        {"Mutation Rename { x }", true},
        {"query ManagerShop { shop { id } }\nMUTATION { y }", true},
        {"query ManagerShop { a: mutation }", true},
        // A byte-order mark or a non-breaking space is no part of a word.
        {"query ManagerShop { shop { id } }\n\xEF\xBB\xBFmutation Rename { x }", true},
        {"query ManagerShop { shop { id } }\n\xC2\xA0Mutation\xC2\xA0{ x }", true},
        {"query ManagerShop { shop { \xC3\xBCmutation } }", false},
    };
    for (const auto& [document, blocked] : documents) {
        fake.clear_log();
        if (blocked) {
            EXPECT_EQ(failure([&] { store->query(document); }),
                      "GÜVENLİK BLOĞU: mutation, query kanalından gönderilemez.") << document;
            // The refusal has to happen before anything is sent; an error from the service would
            // be too late.
            EXPECT_TRUE(fake.requests().empty()) << document;
        } else {
            EXPECT_NO_THROW(store->query(document)) << document;
        }
    }
}

TEST_F(StoreClientTest, ErrorsOfReadsBecomeStoreErrors) {
    // Three shapes of error in one list: an object gives its message, an object without one is
    // written out as JSON, and a plain text is used as it stands. They are joined with "; ".
    reply_next("/functions/v1/shopify-graphql-read", 200,
               R"({"errors": [{"message": "Field 'x' doesn't exist"}, {"code": 7}, "plain"], "data": null})");
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }),
              R"(GraphQL hatası: Field 'x' doesn't exist; {"code": 7}; plain)");
    // A refusal given as one text or one object is an error, not an empty catalog.
    reply_next("/functions/v1/shopify-graphql-read", 200, R"({"errors": "[API] Invalid API key or access token"})");
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }), "GraphQL hatası: [API] Invalid API key or access token");
    // The empty data object beside the error must not make this look like a successful read
    // without results.
    reply_next("/functions/v1/shopify-graphql-read", 200, R"({"errors": {"message": "Access denied"}, "data": {}})");
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }), "GraphQL hatası: Access denied");
    reply_next("/functions/v1/shopify-graphql-read", 500, R"({"message": "relay down"})");
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }), "Kestrova backend HTTP 500: relay down");
    // Four failing replies were queued and four requests were made, the HTTP 500 included.
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 4) << "a failed request is never repeated";
    EXPECT_EQ(failure([&] { store->query("query ManagerUnknown { x }"); }),
              "GraphQL hatası: fake backend: no read handler for 'ManagerUnknown'");
}

TEST_F(StoreClientTest, ThrottledReadsWaitAndTryAgain) {
    // The first two reads are refused with a cost of 115, nothing available and 100 points
    // restored a second: 115 / 100 + 0.35 = 1.5 seconds. The third succeeds, so there are three
    // requests, two waits and two notes.
    fake.throttle_reads(2, testing::fake_cost(115, 0, 100));
    const json::object data = store->query(SHOP_QUERY);
    EXPECT_FALSE(json::get_object(data, "shop").empty());
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 3);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NEAR(waits[0], 1.5, 1e-9);
    EXPECT_EQ(notes, (std::vector<std::string>(2, "Shopify yoğunluk sınırı • 1.5 sn bekleniyor, işlem devam edecek…")));

    fake.clear_log();
    waits.clear();
    // More refusals than the client has attempts, so it must give up and pass the throttle error
    // on.
    fake.throttle_reads(20, json::object{});  // no cost information: the growing wait
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }), "GraphQL hatası: Throttled");
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), READ_ATTEMPTS);
    // One wait fewer than attempts, since there is nothing to wait for after the last one.
    EXPECT_EQ(waits.size(), static_cast<size_t>(READ_ATTEMPTS - 1));
}

// A cancel of the task reading ends its throttle wait within a second,
// however long Shopify asked it to wait.
TEST_F(StoreClientTest, ACancelEndsAThrottleWaitWithinASecond) {
    // An empty function brings back the real wait. The recorder would return at once and there
    // would be nothing to cancel.
    store->set_sleep_function({});  // the client's own wait
    fake.throttle_reads(1, testing::fake_cost(1000, 0, 50));  // a wait of 20.35 s
    std::atomic<bool> cancelled{false};
    // The scope is set on the thread that reads; its check throws once the flag is set, and the
    // client has to run it during the wait.
    const TaskCancelScope scope([&] {
        if (cancelled) throw OperationCancelled();
    });
    // The flag must be set from another thread because this one is blocked in the read. It polls
    // for the first request for up to 5000 pauses of a millisecond, so a read that never arrives
    // cannot hang the test.
    auto cancel = std::async(std::launch::async, [&] {
        for (int i = 0; i < 5000 && fake.count("/functions/v1/shopify-graphql-read") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the wait has begun
        cancelled = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(store->query(SHOP_QUERY), OperationCancelled);
    // Allows the 100 ms before the cancel, up to a second for the client to notice, and some
    // slack; it stays far below the 20.35 seconds asked for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    cancel.get();
    // A cancelled wait must not be followed by another attempt.
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 1);
}

TEST_F(StoreClientTest, ThrottleNoteWritesItsWaitWithAPointUnderATurkishLocale) {
    // Turkish writes decimals with a comma, so number formatting that follows the locale would
    // turn 1.5 into 1,5 in the note.
    testing::TurkishLocale turkish;
    fake.throttle_reads(1, testing::fake_cost(115, 0, 100));
    store->query(SHOP_QUERY);
    EXPECT_EQ(notes, (std::vector<std::string>{"Shopify yoğunluk sınırı • 1.5 sn bekleniyor, işlem devam edecek…"}));
}

TEST(StoreClientThrottle, WaitFollowsTheThrottleStatus) {
    // Wraps a cost object the way a reply carries it, under extensions.cost.
    auto reply = [](const char* cost) {
        return json::object{{"extensions", json::object{{"cost", json::parse(cost)->get_object()}}}};
    };
    struct Case {
        const char* cost;
        int attempt;
        double seconds;
    };
    // With a known shortfall the wait is the missing points over the restore rate plus 0.35: (80 -
    // 50) / 100 + 0.35 = 0.65. A requested cost of 0 gives way to the actual cost, and the result
    // stops at 30 seconds. Without usable numbers the wait grows with the attempt, 1 + 1.25 ×
    // attempt, up to 12: attempt 6 gives 8.5 and attempt 20 gives 12. Values of the wrong type
    // count as absent.
    const Case cases[] = {
        {R"({"requestedQueryCost": 80, "throttleStatus": {"currentlyAvailable": 50, "restoreRate": 100}})", 0, 0.65},
        {R"({"requestedQueryCost": 1000, "throttleStatus": {"currentlyAvailable": 0, "restoreRate": 100}})", 0, 10.35},
        {R"({"requestedQueryCost": 0, "actualQueryCost": 1000, "throttleStatus": {"currentlyAvailable": 0, "restoreRate": 100}})", 0, 10.35},
        {R"({"requestedQueryCost": 99999, "throttleStatus": {"currentlyAvailable": 0, "restoreRate": 50}})", 0, 30},
        {R"({"requestedQueryCost": 5, "throttleStatus": {"currentlyAvailable": 10, "restoreRate": 100}})", 0, 0.2},
        {R"({"requestedQueryCost": 5, "throttleStatus": {"currentlyAvailable": 10, "restoreRate": 1000}})", 0, 0.24},
        {R"({"throttleStatus": {"currentlyAvailable": 0, "restoreRate": 4}})", 0, 2},
        {R"({"throttleStatus": {"currentlyAvailable": 990, "restoreRate": 50}})", 0, 1},
        {R"({"throttleStatus": {"currentlyAvailable": 990, "restoreRate": 50}})", 1, 2.25},
        {R"({})", 0, 1},
        {R"({})", 6, 8.5},
        {R"({})", 20, 12},
        {R"({"requestedQueryCost": "x", "throttleStatus": {"currentlyAvailable": null, "restoreRate": "fast"}})", 2, 3.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SecureBackendShopifyClient::_throttle_wait_seconds(reply(c.cost), c.attempt), c.seconds, 1e-9)
            << c.cost << " attempt " << c.attempt;
    }
    // A reply with no extensions at all falls back to the first step of the growing wait.
    EXPECT_NEAR(SecureBackendShopifyClient::_throttle_wait_seconds(json::object{}), 1, 1e-9);
}

TEST(StoreClientPacing, WaitUntilTheBucketHoldsTheRequestedCost) {
    struct Case {
        ThrottleStatus last;
        double elapsed, requested, wait;
    };
    // The status lists available points, restore rate and bucket size. The wait is the missing
    // points over the rate, less the time already passed: (60 - 40) / 50 = 0.4, and 0.2 once 0.2
    // seconds have gone by. In the fourth row the target is the full bucket, (100 - 40) / 50 =
    // 1.2. A size of 0 means unknown, not an empty bucket; otherwise the sixth row would not wait
    // at all.
    const Case cases[] = {
        {{40, 50, 1000}, 0, 60, 0.4},
        {{40, 50, 1000}, 0.2, 60, 0.2},
        {{40, 50, 1000}, 1, 60, 0},
        {{40, 50, 100}, 0, 500, 1.2},   // dearer than the whole bucket: until it is full
        {{40, 0, 1000}, 0, 60, 0},      // no restore rate: nothing to go by
        {{0, 1, 0}, 0, 1000, 30},       // never more than 30 seconds
        {{990, 50, 1000}, 0, 10, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(pacing_wait_seconds(c.last, c.elapsed, c.requested), c.wait, 1e-9)
            << c.last.available << " " << c.elapsed << " " << c.requested;
    }
}

TEST_F(StoreClientTest, ReadsWaitForTheirPointsSoShopifyNeverThrottlesThem) {
    // Each read asks for 60 points of a 100-point bucket refilling 1000 a second.
    fake.register_read("ManagerPaced", [](ReadContext&) { return json::value(json::object{{"products", nullptr}}); });
    const char* document = "query ManagerPaced($first: Int!) { products(first: $first) { nodes { id } } }";
    const json::object page{{"first", 58}};
    // Stops the test early if the estimate changes, since the numbers below rest on it: 2 + 58 × 1
    // = 60 points.
    ASSERT_DOUBLE_EQ(estimated_query_cost(document, page), 60);
    // The first read leaves about 40 of 100 points, so the second is already short by 20, about
    // 0.02 seconds at this rate.
    fake.set_throttle_bucket(100, 1000);
    // The fake's bucket refills in real time, so this recorder must really sleep; otherwise the
    // reads would run ahead of it and be throttled.
    store->set_sleep_function([this](double s) {
        waits.push_back(s);
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
    });
    for (int i = 0; i < 8; ++i) store->query(document, page);
    EXPECT_EQ(fake.throttled_replies(), 0);
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 8);
    // Eight reads need 480 points and the bucket starts with 100, so finishing without a refusal
    // is possible only with waits.
    EXPECT_FALSE(waits.empty());
    // Even an empty bucket is full again after 100 / 1000 = 0.1 seconds, so a longer wait would be
    // more than a read can need.
    for (double w : waits) EXPECT_LT(w, 0.1);
}

TEST_F(StoreClientTest, WritesSendTheWhitelistedOperationOnly) {
    auto& catalog = fake.catalog(FAKE_SHOP);
    catalog.products.push_back(json::object{{"id", "gid://shopify/Product/1"}, {"title", "Eski"}});
    // The comment names another operation on purpose: the name must be taken from the code of the
    // document and not from its comments.
    const char* document = R"(# productVariantsBulkUpdate is named here only in a comment
        mutation ManagerProductUpdate($product: ProductUpdateInput!) {
          productUpdate(product: $product) { product { id } userErrors { field message } }
        })";
    const json::object vars{{"product", json::object{{"id", "gid://shopify/Product/1"}, {"title", "Yeni"}}}};
    // The padding around the key must be gone in the request, or the same key typed with and
    // without spaces would count as two.
    const json::object data = store->mutation(document, vars, "write_products", "product", "  tl54-product-abc  ");
    EXPECT_TRUE(json::get_array(json::get_object(data, "productUpdate"), "userErrors").empty());
    EXPECT_EQ(json::get_string(*catalog.find_product("gid://shopify/Product/1"), "title"), "Yeni");
    const auto sent = fake.requests_to("/functions/v1/shopify-graphql-write");
    ASSERT_EQ(sent.size(), 1u);
    // The document is not sent at all, just the name of the whitelisted operation with its
    // variables. The scope and kind passed to the call stay out of the body too.
    EXPECT_EQ(sent[0].json_body(), (json::object{{"shop", FAKE_SHOP}, {"operation", "product_update"},
                                                 {"variables", vars}, {"idempotency_key", "tl54-product-abc"}}));

    // When a document holds two known operations the variants update is chosen, though it stands
    // second. Names are case-sensitive, names in comments do not count, and an empty result means
    // that the write is not allowed.
    const std::pair<const char*, const char*> searched[] = {
        {"mutation { productUpdate { a } productVariantsBulkUpdate { b } }", "product_variants_bulk_update"},
        {"mutation { collectionUpdate(input: $i) { collection { id } } }", "collection_update"},
        {"mutation { collectionCreate(input: $i) { collection { id } } }", "collection_create"},
        {"mutation { fileUpdate(files: $f) { files { id } } }", "file_update"},
        {"mutation { productDelete(input: $i) { deletedProductId } }", ""},
        {"mutation { productupdate { a } }", ""},
        {"# productUpdate\nmutation { tagsAdd { node { id } } }", ""},
    };
    for (const auto& [doc, operation] : searched) EXPECT_EQ(whitelisted_write_operation(doc), operation) << doc;

    fake.clear_log();
    EXPECT_EQ(failure([&] { store->mutation("mutation { productDelete(input: {}) { deletedProductId } }"); }),
              ui_text("connection.write_operation_blocked"));
    // The refusal comes from the client itself; the service never sees the write.
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(StoreClientTest, DerivedWriteKeysAreStablePerShopAndVariables) {
    // The keys are out of order on both levels, so the text below shows sorting inside nested
    // objects, while the array keeps its order.
    const json::object vars = json::parse(R"({"b": {"y": null, "x": true}, "a": [1, 2.5, "ç"]})")->get_object();
    // The key is a hash of this text, so spacing, key order or escaping of ç must not vary; any
    // change here would give the same write a different key.
    EXPECT_EQ(canonical_json(json::object{{"operation", "product_update"}, {"shop", FAKE_SHOP}, {"variables", vars}}),
              R"({"operation":"product_update","shop":"demo-store.myshopify.com","variables":{"a":[1,2.5,"ç"],"b":{"x":true,"y":null}}})");
    // The SHA-256 of that text, computed independently.
    EXPECT_EQ(derived_write_key("product_update", FAKE_SHOP, vars), "tl54-4db153289c886d33e2e50ea4c21f27cf55df8075774d16db");

    const char* document = "mutation { fileUpdate(files: $files) { files { id } userErrors { field message } } }";
    const json::object files{{"files", json::array{json::object{{"id", "gid://shopify/MediaImage/1"}, {"alt", "Kırmızı"}}}}};
    // Sent twice unchanged and without a key of its own: both requests must carry the same derived
    // key, so that the service can recognise the repeat.
    store->mutation(document, files, "write_files", "media");
    store->mutation(document, files, "write_files", "media");
    json::object changed = files;
    // One changed value deep inside the variables is enough to make it a different write with a
    // different key.
    changed["files"].as_array()[0].as_object()["alt"] = "Mavi";
    store->mutation(document, changed, "write_files", "media");
    const auto sent = fake.requests_to("/functions/v1/shopify-graphql-write");
    ASSERT_EQ(sent.size(), 3u);
    const std::string first = json::get_string(sent[0].json_body(), "idempotency_key");
    // Five characters of prefix and 48 hex digits, out of the 64 a SHA-256 has.
    EXPECT_EQ(first.size(), 53u);
    EXPECT_EQ(first, derived_write_key("file_update", FAKE_SHOP, files));
    EXPECT_EQ(json::get_string(sent[1].json_body(), "idempotency_key"), first);
    EXPECT_NE(json::get_string(sent[2].json_body(), "idempotency_key"), first);
}

TEST_F(StoreClientTest, WriteRefusalsAreMappedToTheirTexts) {
    const char* document = "mutation { collectionUpdate(input: $input) { collection { id } userErrors { field message } } }";
    // The special texts depend on a marker in the reply and not on the status alone: a 409 or 403
    // without it keeps the general form. The marker is found with text after it and with spaces
    // around it. A body that is not JSON is shown as it stands.
    const std::tuple<int, const char*, std::string> cases[] = {
        {409, R"({"error": "conflict", "message": "write_state_ambiguous: retry later"})", ui_text("connection.write_ambiguous")},
        {409, R"({"message": "idempotency key reused"})", "Kestrova backend HTTP 409: idempotency key reused"},
        {403, R"({"error": "forbidden", "msg": " shop_not_authorized "})", ui_text("connection.shop_not_authorized")},
        {403, R"({"msg": "plan_required"})", "Kestrova backend HTTP 403: plan_required"},
        {500, "upstream failed", "Kestrova backend HTTP 500: upstream failed"},
        // Shopify refused the write: no userErrors would tell the caller.
        {200, R"({"data": {"collectionUpdate": null}, "errors": [{"message": "Access denied for collectionUpdate field."}]})",
         "GraphQL hatası: Access denied for collectionUpdate field."},
    };
    for (const auto& [status, body, shown] : cases) {
        reply_next("/functions/v1/shopify-graphql-write", status, body);
        EXPECT_EQ(failure([&] { store->mutation(document, json::object{{"input", json::object{}}}); }), shown) << body;
    }
    // Six rows, six requests: neither the ambiguous reply nor the 500 led to a second attempt.
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-write"), 6) << "a write is never retried";
    // Makes sure that the first row was compared with a real sentence and not with the bare text
    // key.
    EXPECT_NE(ui_text("connection.write_ambiguous"), "connection.write_ambiguous");
}

TEST_F(StoreClientTest, ReadsShareOneConnectionAndAWriteIsSentExactlyOnce) {
    for (int i = 0; i < 20; ++i) store->query(SHOP_QUERY);
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 20);
    // Twenty reads must reuse the open connection and not open one each.
    EXPECT_EQ(fake.connections(), 1);

    // The service takes the write and the connection breaks before the
    // reply: the write is not sent again on another connection.
    FaultRule dropped;
    // The fault applies to the write path alone and breaks the connection in place of a reply.
    dropped.path = "/functions/v1/shopify-graphql-write";
    dropped.drop = true;
    fake.add_fault(dropped);
    const char* document = "mutation { collectionUpdate(input: $input) { collection { id } userErrors { field message } } }";
    // The caller gets an error that speaks of the connection, since the client cannot know whether
    // the write took effect.
    EXPECT_NE(failure([&] { store->mutation(document, json::object{{"input", json::object{}}}); }).find("bağlantı"),
              std::string::npos);
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-write"), 1);
}

TEST_F(StoreClientTest, AnExpiringSessionIsRenewedOnceAndSaved) {
    KestrovaAuthSession due = store->auth_session();
    due.expires_at = epoch_now() + 60;  // inside the 120 seconds of warning
    store->set_auth_session(due);
    store->query(SHOP_QUERY);
    const auto all = fake.requests();
    // Exactly two requests: the renewal and then the read. A read sent first would still have
    // carried the old token.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].raw_query, "grant_type=refresh_token");
    EXPECT_NE(store->auth_session().access_token, due.access_token);
    // The read that triggered the renewal must already use the new token.
    EXPECT_EQ(all[1].header("authorization"), "Bearer " + store->auth_session().access_token);
    // The renewed session is also on disk, together with its shop, so a later start does not pick
    // up the replaced tokens.
    const auto saved = load_account_session();
    EXPECT_EQ(json::get_string(saved, "access_token"), store->auth_session().access_token);
    EXPECT_EQ(json::get_string(saved, "shop"), FAKE_SHOP);
}

TEST_F(StoreClientTest, ARenewalThatCannotBeSavedEndsTheSession) {
    KestrovaAuthSession due = store->auth_session();
    due.expires_at = epoch_now() - 1;
    store->set_auth_session(due);
    // A directory where the session file belongs: the renewed session cannot replace it.
    std::filesystem::create_directories(app_paths().ACCOUNT_SESSION_PATH / "blocked");
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }), ui_text("connection.account_session_expired"));
    // The renewal itself reached the service and succeeded; what failed is saving it, and the read
    // is then held back.
    EXPECT_EQ(fake.count("/auth/v1/token"), 1);
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 0);
    // The client keeps its old session and does not go on with one that exists in memory alone.
    EXPECT_EQ(store->auth_session().access_token, due.access_token);
}

TEST_F(StoreClientTest, AClientOfAnEarlierAccountNeverReachesTheService) {
    const std::string expired = ui_text("connection.account_session_expired");
    AccountTenantState window;
    // Ties the client to the current generation of this window. While that stays the latest, reads
    // work as usual.
    store->set_auth_generation(_next_auth_generation_for_app(window));
    EXPECT_NO_THROW(store->query(SHOP_QUERY));
    // Starting a new generation makes the one held by the client stale, without the client being
    // told.
    _next_auth_generation_for_app(window);  // sign-out or a new connection
    fake.clear_log();
    EXPECT_EQ(failure([&] { store->query(SHOP_QUERY); }), expired);
    EXPECT_EQ(failure([&] { store->_get_token(); }), expired);
    // productUpdate is a whitelisted operation, so this refusal comes from the stale generation
    // and not from the write check.
    EXPECT_EQ(failure([&] { store->mutation("mutation { productUpdate { a } }"); }), expired);
    EXPECT_TRUE(fake.requests().empty());

    // A renewal that fails shows the same text.
    SecureBackendShopifyClient broken(FAKE_SHOP, client(), KestrovaAuthSession{"ayse@example.com", "", "rt-bogus", 0});
    // This session has no access token and an expiry of 0, so the client must renew before
    // reading, and the made-up refresh token makes that fail.
    EXPECT_EQ(failure([&] { broken.query(SHOP_QUERY); }), expired);
    // The log was cleared above, so zero covers both the stale client and this one.
    EXPECT_EQ(fake.count("/functions/v1/shopify-graphql-read"), 0);
}

TEST_F(StoreClientTest, AnInvalidShopIsRefusedAtConstruction) {
    // The name is checked while constructing, so no client can exist for a shop it could not
    // address.
    EXPECT_THROW(SecureBackendShopifyClient("not a shop", client(), KestrovaAuthSession{}), ShopifyError);
}

}  // namespace
}  // namespace tessellor
