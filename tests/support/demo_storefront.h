#pragma once
// A small shop front on a test storefront, for the crawler and the scan
// page: robots.txt, a sitemap index with two child sitemaps (one reached
// only with its query), good pages, a noindex page, a page missing its
// canonical link, H1 and structured data, a broken page, one- and two-hop
// redirects, a redirect to the password page, a JSON answer, a page that
// robots.txt forbids and a page found only through a link.

#include "catalog_core/catalog_view/record_lists.h"
#include "tests/support/test_storefront.h"

namespace tessellor::testing {

struct DemoStorefront {
    RecordList products;     // id and handle, as the synchronised records have them
    RecordList collections;
};

DemoStorefront fill_demo_storefront(TestStorefront& shop);

}  // namespace tessellor::testing
