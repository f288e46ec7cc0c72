// The product editor's reads against the fake service over TLS: the detail
// with its completed lists, the collection choices and the category fields.
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/product_editor/category_fields.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/product_editor_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::FakeCatalog;

// Seeds one product whose list sizes force different numbers of page reads. The detail read brings
// up to 100 items per list and later reads up to 250: 420 variants need two more reads (100 + 250
// + 70), 101 media need one, and 3 collections need none.
class ProductEditorReadsTest : public ::testing::Test {
protected:
    ProductEditorReadsTest() {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        auto guard = backend.fake.lock();
        testing::add_editor_product(catalog(), PRODUCT, {.variants = 420, .media = 101, .collections = 3});
        // The members are built before this body runs, so clearing the log here leaves each test
        // with just the requests it causes itself.
        backend.fake.clear_log();
    }

    FakeCatalog& catalog() { return backend.fake.catalog(testing::FAKE_SHOP); }

    // (operation, first, after) of every read sent since the last clear.
    std::vector<std::string> reads_sent() const {
        // Turns each logged read into a line such as "ManagerProductEditorMedia first=250
        // after=cursor". Variables that were not sent leave no trace, so the detail read is its
        // bare operation name.
        std::vector<std::string> out;
        for (const auto& r : backend.fake.requests_to("/functions/v1/shopify-graphql-read")) {
            // The body is kept in a local because the variables below are a reference into it.
            const json::object body = r.json_body();
            const json::object& vars = json::get_object(body, "variables");
            std::string line = testing::graphql_operation_name(json::get_string(body, "query"));
            if (json::find(vars, "first")) line += " first=" + json::get_string(vars, "first");
            // A cursor's text is the service's own business, so the line records just whether one
            // was sent. A variable that is present but empty, as on a first page, is written as a
            // dash.
            if (json::find(vars, "after"))
                line += json::get_string(vars, "after").empty() ? " after=-" : " after=cursor";
            out.push_back(line);
        }
        return out;
    }

    static std::vector<std::string> ids(const json::array& nodes) {
        std::vector<std::string> out;
        for (const auto& n : nodes) out.push_back(json::get_string(n.as_object(), "id"));
        return out;
    }

    static constexpr int PRODUCT = 7;
    // Members are built in this order and destroyed in reverse. The client needs the backend, the
    // read channel needs the client, and the temporary directory outlives them all.
    testing::TempDataDir data;
    testing::FakeBackendFixture backend;
    SecureBackendShopifyClient client{testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(5000)),
                                      backend.sign_in()};
    ShopifyRead read = read_channel(client);
};

TEST_F(ProductEditorReadsTest, DetailCompletesTheListsThatHaveMorePages) {
    const ProductEditorDetail detail = get_product_editor_detail(read, testing::editor_product_gid(PRODUCT));

    // The lists are completed one after the other, variants before media. Collections are missing
    // here because their first page was already complete.
    const std::vector<std::string> expected_reads = {
        "ManagerProductEditorDetail",
        "ManagerProductEditorVariants first=250 after=cursor",
        "ManagerProductEditorVariants first=250 after=cursor",
        "ManagerProductEditorMedia first=250 after=cursor",
    };
    EXPECT_EQ(reads_sent(), expected_reads);

    const json::object& variants = json::get_object(detail, "variants");
    // Comparing the full id list, not just its size, proves that the pages were joined in order
    // with no gap or repeat.
    EXPECT_EQ(ids(json::get_array(variants, "nodes")), testing::editor_variant_gids(PRODUCT, 420));
    // Paging data is dropped once a list is complete, also for collections, which needed no
    // further page.
    EXPECT_FALSE(variants.contains("pageInfo"));
    EXPECT_EQ(json::get_array(json::get_object(detail, "media"), "nodes").size(), 101u);
    EXPECT_FALSE(json::get_object(detail, "media").contains("pageInfo"));
    EXPECT_EQ(json::get_array(json::get_object(detail, "collections"), "nodes").size(), 3u);
    EXPECT_FALSE(json::get_object(detail, "collections").contains("pageInfo"));
    EXPECT_EQ(json::get_int(json::get_object(detail, "variantsCount"), "count"), 420);
    EXPECT_EQ(json::get_string(detail, "title"),
              json::get_string(*catalog().find_product(testing::editor_product_gid(PRODUCT)), "title"));

    // Completing the outer lists must leave the lists nested in each variant, and the product's
    // metafields, as they were delivered.
    const json::object& first_variant = json::get_array(variants, "nodes").front().as_object();
    EXPECT_EQ(json::get_array(first_variant, "selectedOptions").size(), 1u);
    EXPECT_EQ(json::get_array(json::get_object(first_variant, "media"), "nodes").size(), 1u);
    const json::array& metafields = json::get_array(json::get_object(detail, "metafields"), "nodes");
    ASSERT_EQ(metafields.size(), 2u);
    EXPECT_EQ(metafield_display_value(metafields[0].as_object()), "Red | Blue");
}

TEST_F(ProductEditorReadsTest, AMissingProductGivesAnEmptyRecord) {
    EXPECT_TRUE(get_product_editor_detail(read, testing::editor_product_gid(999)).empty());
    // An absent product ends the work after the first read; no list page is asked for.
    EXPECT_EQ(reads_sent(), std::vector<std::string>{"ManagerProductEditorDetail"});
}

TEST_F(ProductEditorReadsTest, AProductDeletedDuringTheReadKeepsWhatWasRead) {
    // The hook removes the product when a variants page is asked for, after the detail read has
    // already succeeded. The page then finds no product, and the test expects the lists gathered
    // so far instead of an error.
    backend.fake.set_request_hook([this](const testing::LoggedRequest& r) {
        if (!r.path.ends_with("shopify-graphql-read")) return;
        // Filtering by operation name keeps the product in place for the detail read, which has to
        // find it.
        if (testing::graphql_operation_name(json::get_string(r.json_body(), "query")) != "ManagerProductEditorVariants")
            return;
        auto guard = backend.fake.lock();
        auto& products = catalog().products;
        // If a further variants read triggers the hook again, nothing matches and the erase does
        // nothing.
        products.erase(std::remove_if(products.begin(), products.end(),
                                      [](const json::value& p) {
                                          return json::get_string(p.as_object(), "id") ==
                                                 testing::editor_product_gid(PRODUCT);
                                      }),
                       products.end());
    });
    const ProductEditorDetail detail = get_product_editor_detail(read, testing::editor_product_gid(PRODUCT));
    // The first 100 of the 420 variants remain.
    EXPECT_EQ(json::get_array(json::get_object(detail, "variants"), "nodes").size(), 100u);
    // The media and collection lists keep their first page.
    EXPECT_EQ(json::get_array(json::get_object(detail, "media"), "nodes").size(), 100u);
    EXPECT_EQ(json::get_array(json::get_object(detail, "collections"), "nodes").size(), 3u);
}

TEST_F(ProductEditorReadsTest, CollectionChoicesAreEveryCollectionInTitleOrder) {
    {
        // The inner scope releases the lock before the reads start, so it is not held while the
        // fake service has to answer them.
        auto guard = backend.fake.lock();
        testing::add_choice_collections(catalog(), 260);
    }
    const json::array choices = get_product_collection_choices(read);
    // The 260 collections added here join the 3 that came with the product. That is more than one
    // page of 250, so a second read fetches the last 13.
    EXPECT_EQ(choices.size(), 263u);
    // Starts at 1 because each title is compared with the one before it.
    for (size_t i = 1; i < choices.size(); ++i) {
        EXPECT_LE(json::get_string(choices[i - 1].as_object(), "title"),
                  json::get_string(choices[i].as_object(), "title"));
    }
    // The choices must carry the rule set key, since the split into manual and automatic
    // collections looks at it.
    EXPECT_TRUE(choices[0].as_object().contains("ruleSet"));
    const std::vector<std::string> expected = {"ManagerProductCollectionChoices first=250 after=-",
                                               "ManagerProductCollectionChoices first=250 after=cursor"};
    EXPECT_EQ(reads_sent(), expected);
}

TEST_F(ProductEditorReadsTest, CategoryFieldsOfTheProductsCategory) {
    {
        auto guard = backend.fake.lock();
        testing::add_category_fields(catalog(), testing::EDITOR_CATEGORY_ID);
    }
    // The leading spaces must be trimmed before the id is used, or the lookup would not find the
    // category.
    const json::array definitions =
        get_category_metafield_definitions(read, "  " + std::string(testing::EDITOR_CATEGORY_ID));
    const json::array attributes = get_taxonomy_category_attributes(read, testing::EDITOR_CATEGORY_ID);
    ASSERT_EQ(definitions.size(), 3u);  // the definition of another category is not listed
    ASSERT_EQ(attributes.size(), 3u);

    // Definitions and attributes describe the fields; the values the product holds come from its
    // own metafields, so the detail is needed as a third input.
    const ProductEditorDetail detail = get_product_editor_detail(read, testing::editor_product_gid(PRODUCT));
    // Each definition yields one model, in the order of the definitions. An attribute is matched
    // to it for the choices, and the product's metafield supplies the display text.
    const auto models = category_metafield_models(definitions, attributes,
                                                  json::get_array(json::get_object(detail, "metafields"), "nodes"));
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0].choices.size(), 250u);  // a choice list offers its first 250 values
    EXPECT_EQ(models[0].display, "Red | Blue");
    EXPECT_TRUE(models[1].attribute.has_value());  // a measurement: matched, no choices
    EXPECT_TRUE(models[1].choices.empty());
    EXPECT_EQ(models[2].choices.size(), 2u);  // matched by its handle with the words joined
    EXPECT_EQ(models[2].display, "Cotton");
}

TEST_F(ProductEditorReadsTest, ABlankCategorySendsNothing) {
    EXPECT_TRUE(get_category_metafield_definitions(read, "   ").empty());
    EXPECT_TRUE(get_taxonomy_category_attributes(read, "").empty());
    // This check has to come before the next lookup, whose id is not blank and so is not stopped
    // early.
    EXPECT_TRUE(reads_sent().empty());
    // A category Shopify does not know has no attributes.
    EXPECT_TRUE(get_taxonomy_category_attributes(read, "gid://shopify/TaxonomyCategory/zz-404").empty());
}

// Replies that do not keep their promises, answered in process.
TEST(ProductEditorReplies, BrokenRepliesFailWithAClearError) {
    // These tests run without the fixture, so the language is set here. It must happen before the
    // table below, which builds its expected messages from the translated texts.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    // The reply promises another page but gives no cursor to ask for it with. The error names the
    // variants operation, since that is the read that cannot be made.
    const json::object next_page_without_cursor =
        json::parse(
            R"({"product": {"id": "p", "variants": {"nodes": [{"id": "v1"}], "pageInfo": {"hasNextPage": true}}}})")
            ->as_object();
    // Used both as the detail reply and as the variants page. The first reply leads to a read
    // after "c1", and the page then hands back "c1" again; without a check for this the paging
    // would never end.
    const json::object repeating =
        json::parse(
            R"({"product": {"id": "p", "variants": {"nodes": [], "pageInfo": {"hasNextPage": true, "endCursor": "c1"}}}})")
            ->as_object();
    // In each case "detail" answers the first read and "page" answers whatever follows. The page
    // is empty where the error must arise before a page's content could matter.
    const struct {
        const char* what;
        json::object detail;
        json::object page;
        std::string error;
    } cases[] = {
        {"next page without a cursor",
         next_page_without_cursor,
         {},
         ui_text("sync.cursor_missing", {{"operation", "ManagerProductEditorVariants"}})},
        {"cursor handed back again", repeating, repeating,
         ui_text("sync.cursor_repeated", {{"operation", "ManagerProductEditorVariants"}})},
        {"product is not a record",
         json::parse(R"({"product": "p"})")->as_object(),
         {},
         ui_text("sync.reply_malformed", {{"operation", "ManagerProductEditorDetail"}})},
        {"nodes is not a list",
         json::parse(R"({"product": {"id": "p", "media": {"nodes": 5}}})")->as_object(),
         {},
         ui_text("sync.reply_malformed", {{"operation", "ManagerProductEditorDetail"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One stub plays both replies, chosen by the operation name in the document. It captures
        // the case by reference, which is sound because it is used within the same loop step.
        const ShopifyRead stub = [&](const std::string& document, const json::object&) {
            return document_operation_name(document) == "ManagerProductEditorDetail" ? c.detail : c.page;
        };
        try {
            get_product_editor_detail(stub, "p");
            // Reached only when the call returns normally, so a missing error fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ShopifyError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST(ProductEditorReplies, AbsentListsBecomeEmptyLists) {
    // The detail reply has "variants" as null and leaves out media and collections, so both kinds
    // of absence are covered. The other reply serves the two category lookups: one gets a null
    // list, the other a node without attributes.
    const ShopifyRead stub = [](const std::string& document, const json::object&) {
        if (document_operation_name(document) == "ManagerProductEditorDetail") {
            return json::parse(R"({"product": {"id": "p", "variants": null}})")->as_object();
        }
        return json::object{{"metafieldDefinitions", nullptr}, {"node", json::object{}}};
    };
    const ProductEditorDetail detail = get_product_editor_detail(stub, "p");
    for (const char* list : {"variants", "media", "collections"}) {
        // Comparing the whole text also shows that no paging data is left in the list.
        EXPECT_EQ(json::dump_line(detail.at(list)), R"({"nodes": []})") << list;
    }
    // Metafields are not among the lists that are filled in, so an absent one stays absent and
    // readers have to allow for that.
    EXPECT_FALSE(detail.contains("metafields"));
    // The id is not blank, so the empty result comes from handling the reply and not from the
    // early return for blank ids.
    EXPECT_TRUE(get_category_metafield_definitions(stub, "gid://shopify/TaxonomyCategory/aa").empty());
    EXPECT_TRUE(get_taxonomy_category_attributes(stub, "gid://shopify/TaxonomyCategory/aa").empty());
}

}  // namespace
}  // namespace tessellor
