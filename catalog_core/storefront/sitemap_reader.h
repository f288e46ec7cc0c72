#pragma once
// The store's sitemap.xml: a URL set, or an index whose first child sitemaps
// (on the store's own host and port) are read at the crawl's pace. The read
// is complete only when everything it lists was read in full.

#include "catalog_core/storefront/request_pacer.h"
#include "catalog_core/storefront/storefront_fetch.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::storefront {

inline constexpr int SITEMAP_MAX_CHILDREN = 12;

struct SitemapRecord {
    std::string url;                // the sitemap.xml address
    int status = 0;
    std::set<std::string> urls;     // comparison forms of the listed pages
    int children = 0;               // child sitemaps an index lists
    bool complete = false;
    std::string error;              // why the read of sitemap.xml failed
    bool cut = false;               // a sitemap stopped at the size cap
    bool html = false;              // sitemap.xml answered an HTML page
};

// The contents of every loc element (any case, across lines, CDATA
// unwrapped), white space collapsed, character references decoded; empty ones dropped.
std::vector<std::string> _extract_sitemap_locs(std::string_view text);

// Whether a fetched text is an HTML page rather than a sitemap.
bool sitemap_is_html(const FetchResult& fetched);

SitemapRecord _read_sitemap(const std::string& base_url, RequestPacer& pacer, const std::function<bool()>& cancel,
                            const FetchOptions& options, int max_children = SITEMAP_MAX_CHILDREN);

}  // namespace tessellor::storefront
