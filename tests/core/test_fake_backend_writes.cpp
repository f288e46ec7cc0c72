// The fake service's default effects of the five writes, and its replay of a
// write key, as the apply runs of the program rely on them in their tests.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/secure_backend_client.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::FAKE_SHOP;

// The parse result is used without a check, so pass literals that are valid JSON objects.
json::object parse(const char* text) { return json::parse(text)->get_object(); }

// Fills the fake shop with one product, one collection and one image, sends six writes through the
// real store client, then looks at what they left in the catalog.
TEST(FakeBackendWrites, DefaultEffectsOnTheCatalog) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Declared before the backend and the store, so it is destroyed after both of them.
    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
    // A reference into the fake service, not a copy: the checks at the end see what the writes
    // changed.
    auto& catalog = backend.fake.catalog(FAKE_SHOP);
    catalog.products.push_back(parse(R"({"id": "gid://shopify/Product/1", "title": "Eski",
        "variants": {"nodes": [{"id": "gid://shopify/ProductVariant/11", "price": "1.00", "sku": "A"}]}})"));
    catalog.collections.push_back(parse(R"({"id": "gid://shopify/Collection/5", "title": "Kış"})"));
    catalog.images.push_back(parse(R"({"id": "gid://shopify/MediaImage/7", "alt": ""})"));
    SecureBackendShopifyClient store(FAKE_SHOP, backend.client(), backend.sign_in());

    // One write: root names the field of the reply that carries userErrors, and user_errors is the
    // number of entries expected there.
    struct Case {
        const char* document;
        const char* variables;
        const char* root;
        size_t user_errors;
    };
    // An unknown id is answered with a user error inside a normal reply, not with an exception.
    // The bulk update mixes known variant 11 with unknown variant 99: it reports one error, yet
    // the change to 11 must still be stored.
    const Case cases[] = {
        {"mutation { productUpdate(product: $product) { product { id } userErrors { field message } } }",
         R"({"product": {"id": "gid://shopify/Product/1", "title": "Yeni", "category": "gid://shopify/TaxonomyCategory/aa-1"}})",
         "productUpdate", 0},
        {"mutation { productUpdate(product: $product) { product { id } userErrors { field message } } }",
         R"({"product": {"id": "gid://shopify/Product/404", "title": "Yok"}})", "productUpdate", 1},
        {"mutation { productVariantsBulkUpdate(productId: $p, variants: $v) { userErrors { field message } } }",
         R"({"productId": "gid://shopify/Product/1", "variants": [{"id": "gid://shopify/ProductVariant/11", "price": "9.90",
             "inventoryItem": {"sku": "SKU-1"}}, {"id": "gid://shopify/ProductVariant/99"}]})",
         "productVariantsBulkUpdate", 1},
        {"mutation { collectionCreate(input: $input) { collection { id } userErrors { field message } } }",
         R"({"input": {"title": "Yaz Ürünleri"}})", "collectionCreate", 0},
        {"mutation { collectionUpdate(input: $input) { collection { id } userErrors { field message } } }",
         R"({"input": {"id": "gid://shopify/Collection/5", "title": "Kış İndirimi"}})", "collectionUpdate", 0},
        {"mutation { fileUpdate(files: $files) { files { id } userErrors { field message } } }",
         R"({"files": [{"id": "gid://shopify/MediaImage/7", "alt": "Kırmızı kupa"}]})", "fileUpdate", 0},
    };
    for (const Case& c : cases) {
        const json::object data = store.mutation(c.document, parse(c.variables));
        EXPECT_EQ(json::get_array(json::get_object(data, c.root), "userErrors").size(), c.user_errors) << c.variables;
    }
    // The catalog belongs to the fake service, so its lock is held for as long as the test reads
    // from it.
    auto guard = backend.fake.lock();
    const json::object& product = *catalog.find_product("gid://shopify/Product/1");
    EXPECT_EQ(json::get_string(product, "title"), "Yeni");
    // The write sends the category as a plain id string, while the catalog keeps it as an object
    // with an id field.
    EXPECT_EQ(json::get_string(json::get_object(product, "category"), "id"), "gid://shopify/TaxonomyCategory/aa-1");
    const json::object& variant = json::get_array(json::get_object(product, "variants"), "nodes")[0].as_object();
    EXPECT_EQ(json::get_string(variant, "price"), "9.90");
    // The sku arrives nested under inventoryItem and ends up on the variant itself, where it
    // replaces the seeded "A".
    EXPECT_EQ(json::get_string(variant, "sku"), "SKU-1");
    // The seeded collection and the created one make two. The collection update must change its
    // entry in place and add none.
    ASSERT_EQ(catalog.collections.size(), 2u);
    // The handle is derived from the title "Yaz Ürünleri": lower case, the accented letter made
    // plain and the space turned into a hyphen.
    EXPECT_EQ(json::get_string(catalog.collections[1].as_object(), "handle"), "yaz-urunleri");
    // Looked up by id, so this finds the seeded entry and not the one that was just created.
    EXPECT_EQ(json::get_string(*catalog.find_collection("gid://shopify/Collection/5"), "title"), "Kış İndirimi");
    EXPECT_EQ(json::get_string(*catalog.find_image("gid://shopify/MediaImage/7"), "alt"), "Kırmızı kupa");
}

// The last argument of mutation is the write key. Sending the same key twice must run the write
// once, which is what lets an apply run repeat a request without creating a second collection.
TEST(FakeBackendWrites, ARepeatedKeyReplaysTheFirstReply) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
    SecureBackendShopifyClient store(FAKE_SHOP, backend.client(), backend.sign_in());
    const char* document = "mutation { collectionCreate(input: $input) { collection { id } userErrors { field message } } }";
    const json::object first = store.mutation(document, parse(R"({"input": {"title": "Yeni"}})"), "write_products",
                                              "collection", "tl54-collection-1");
    const json::object again = store.mutation(document, parse(R"({"input": {"title": "Yeni"}})"), "write_products",
                                              "collection", "tl54-collection-1");
    // The whole reply is compared, including the id of the collection, so the second call has to
    // return what the first one did.
    EXPECT_EQ(first, again);
    EXPECT_EQ(backend.fake.catalog(FAKE_SHOP).collections.size(), 1u);
    // Same title and same document, but another key: the count rises from 1 to 2. The key decides
    // what counts as a repeat, not the content.
    store.mutation(document, parse(R"({"input": {"title": "Yeni"}})"), "write_products", "collection", "tl54-collection-2");
    EXPECT_EQ(backend.fake.catalog(FAKE_SHOP).collections.size(), 2u);
}

}  // namespace
}  // namespace tessellor
