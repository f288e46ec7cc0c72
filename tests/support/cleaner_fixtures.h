#pragma once
// A small catalog in the cleaner's record shape that holds every kind of
// cleaner finding once or twice (the findings are listed in
// tests/core/test_cleaner_findings.cpp), and the cleaner record of a
// generated benchmark product.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/cleaner/cleaner_finding.h"

#include <string>

namespace tessellor::testing {

// Products p1 to p6 (ids "p1" ... "p6").
RecordList cleaner_fixture_products();
// Collections c1 to c5.
RecordList cleaner_fixture_collections();
// The fixture's findings (analysed once), one of them by id (a test failure
// and the first one when there is none), and the products by id.
const std::vector<CleanerFinding>& cleaner_fixture_findings();
const CleanerFinding& cleaner_fixture_finding(const std::string& id);
const RecordMap& cleaner_fixture_by_id();

// The fixture as a store holds it: the same records with Shopify ids
// (cleaner_fixture_gid), an update time each, for the fake service.
struct FakeCatalog;
void fill_cleaner_fixture_catalog(FakeCatalog& catalog);
// The Shopify id of a fixture id: "p3" gid://shopify/Product/3, "c2"
// gid://shopify/Collection/2, "v11" gid://shopify/ProductVariant/11.
std::string cleaner_fixture_gid(const std::string& id);

// Product `index` of the generated catalog as the cleaner's read returns it
// (variants, media and collections as counts and node lists), with written
// forms, gaps and repeats spread over the catalog at fixed intervals.
json::object generated_cleaner_product(int index);

}  // namespace tessellor::testing
