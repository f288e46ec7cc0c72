#pragma once
// The storefront crawler: audits the technical SEO of the store's public shop
// front within fixed limits and at a measured pace. It reads robots.txt and
// sitemap.xml, then fetches same-host HTML pages one after another (seeds from
// the given products and collections, then links found on the pages), checks
// each one and returns a StorefrontScan record:
//   base_url, scope, targets, requested_targets, findings, checks, pages,
//   request_delay, robots_respected, sitemap_complete, sitemap_urls,
//   cancelled, time_limited, scanned_at.
// Blocking; runs on the caller's thread and touches no shared state.

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/storefront/robots_rules.h"
#include "catalog_core/storefront/storefront_fetch.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace tessellor::storefront {

inline constexpr int DEFAULT_PAGE_LIMIT = 40;
inline constexpr double DEFAULT_REQUEST_DELAY = 0.35;
// The whole crawl stops here, so a server that answers a byte at a time
// cannot hold it for hours (the largest scan the controls allow, 500 pages
// three seconds apart, fits well within it).
inline constexpr std::chrono::milliseconds SCAN_TIME_LIMIT{40 * 60 * 1000};

struct CrawlOptions {
    std::string scope = "Hızlı";  // "Hızlı", "Tümü", "Seçililer", "Ürünler", "Koleksiyonlar"
    long long limit = DEFAULT_PAGE_LIMIT;  // 0 gives 40, below 1 gives 1
    std::set<std::string> selected_product_ids;
    std::set<std::string> selected_collection_ids;
    // Before each address: (page-row number about to be made, the limit, the address).
    std::function<void(int done, int total, const std::string& url)> progress;
    double request_delay = DEFAULT_REQUEST_DELAY;  // seconds between requests
    std::function<bool()> cancel;                  // true once the caller wants the crawl to stop
    std::chrono::milliseconds time_limit = SCAN_TIME_LIMIT;
    // The time one response may take from the request to its last byte.
    std::chrono::milliseconds page_timeout = PAGE_TIMEOUT;    // pages and sitemaps
    std::chrono::milliseconds robots_timeout = ROBOTS_TIMEOUT;
    std::filesystem::path ca_file;                 // empty: CURL_CA_BUNDLE, else the system's
};

// Only the `id` and `handle` of the records are read.
json::object crawl_storefront(const std::string& base_url, const RecordList& products, const RecordList& collections,
                              const CrawlOptions& options = {});

struct RobotsRecord {
    std::string url;
    int status = 0;  // 0 when the fetch failed
    std::string text;
    RobotsRules parser;
};

}  // namespace tessellor::storefront
