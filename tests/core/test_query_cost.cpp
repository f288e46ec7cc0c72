// The requested cost of read documents by Shopify's published rules.
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/store/query_cost.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

TEST(QueryCost, FollowsShopifysRulesForObjectsConnectionsNodeListsAndFragments) {
    struct Case {
        const char* document;
        json::object variables;
        double cost;
    };
    const Case cases[] = {
        {"query ManagerShopInfo { shop { id name primaryDomain { url } } }", {}, 2},
        // 2 + first × node; pageInfo is free.
        {"query L($first: Int!, $after: String) { products(first: $first, after: $after) { nodes { id title } "
         "pageInfo { hasNextPage endCursor } } }",
         {{"first", 10}, {"after", nullptr}},
         12},
        // Nested connections multiply.
        {"query { products(first: 10) { nodes { id variants(first: 5) { nodes { id } } } } }", {}, 82},
        {"query { products(first: 3) { edges { node { id seo { title } } } } }", {}, 8},
        // A list by id: each id one node (1) and its selection.
        {"query B($ids: [ID!]!) { nodes(ids: $ids) { ... on Product { id seo { title } category { id } } } }",
         {{"ids", json::array{"a", "b", "c", "d"}}},
         12},
        // One type per node: only the dearest fragment counts.
        {"query { node(id: \"x\") { ... on A { a { b } } ... on B { c { d } e { f } } } }", {}, 3},
        // Comments, aliases, strings with braces and directives change nothing.
        {"query { # products(first: 99) { nodes { id } }\n  p: product(id: \"gid://{x}\") @include(if: true) { id seo { title } } }",
         {},
         2},
        {"query { products(first: ", {}, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(estimated_query_cost(c.document, c.variables), c.cost) << c.document;
}

TEST(QueryCost, SomeProgramPagesExceedTheSingleQueryLimitAtTheirPageSize) {
    const auto page = [](const char* document, int first) {
        return estimated_query_cost(document, json::object{{"first", first}, {"after", nullptr}});
    };
    // Each cleaner product asks for 100 variants: 109 points a product.
    EXPECT_DOUBLE_EQ(page(CLEANER_PRODUCTS_QUERY, CLEANER_PRODUCTS_PAGE_SIZE), 2 + 80 * 109);
    EXPECT_DOUBLE_EQ(page(MEDIA_PRODUCTS_QUERY, MEDIA_PRODUCTS_PAGE_SIZE), 2 + 40 * 44);
    EXPECT_LT(page(PRODUCT_SYNC_INDEX_QUERY, SYNC_INDEX_PAGE_SIZE), SHOPIFY_SINGLE_QUERY_COST_LIMIT);
    EXPECT_LT(page(PRODUCTS_QUERY, PRODUCTS_PAGE_SIZE), SHOPIFY_SINGLE_QUERY_COST_LIMIT);
    EXPECT_GT(page(CLEANER_PRODUCTS_QUERY, 5), 0);
    EXPECT_LT(page(CLEANER_PRODUCTS_QUERY, 5), SHOPIFY_SINGLE_QUERY_COST_LIMIT);
}

}  // namespace
}  // namespace tessellor
