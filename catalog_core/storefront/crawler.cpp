/*
 * Scans a storefront breadth first from a list of seed addresses and returns the pages, checks and
 * findings as one JSON object. crawl_storefront settles limit and scope, and Crawl::run queues the
 * seeds, reads robots.txt and the sitemap, then visits one address at a time until the queue, the
 * page limit, a cancel or the time limit ends it. The robots rules must be read before the first
 * visit, which asks them for permission. Links found on a page may join the same queue, and
 * addresses are compared in their normal_url form so that different spellings are not fetched
 * twice.
 */
#include "catalog_core/storefront/crawler.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/time_stamps.h"
#include "catalog_core/storefront/page_facts.h"
#include "catalog_core/storefront/request_pacer.h"
#include "catalog_core/storefront/sitemap_reader.h"
#include "catalog_core/storefront/storefront_checks.h"
#include "catalog_core/storefront/storefront_url.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <deque>

namespace tessellor::storefront {
namespace {

// An address in the spelling that will be fetched, and the page type shown in the results. The
// type also decides which checks visit runs.
struct Target {
    std::string url;
    std::string type;
};

// The records to start from; discover tells whether links found on the pages are followed as well.
struct ScopeChoice {
    std::vector<RecordPtr> products;
    std::vector<RecordPtr> collections;
    bool discover = false;
};

std::vector<RecordPtr> first_of(const RecordList& records, std::size_t count) {
    // A count above the list's size gives the whole list.
    return {records.begin(), records.begin() + static_cast<std::ptrdiff_t>(std::min(count, records.size()))};
}

// The result keeps the order of the records, not of the ids. Ids without a record and null records
// are passed over.
std::vector<RecordPtr> selected(const RecordList& records, const std::set<std::string>& ids) {
    std::vector<RecordPtr> out;
    for (const auto& record : records) {
        if (record && ids.contains(json::get_string(*record, "id"))) out.push_back(record);
    }
    return out;
}

ScopeChoice choose_scope(const std::string& scope, const RecordList& products, const RecordList& collections,
                         const CrawlOptions& options) {
    // The quick scope starts from at most 10 products and 5 collections and fills the rest of the
    // limit with discovered links.
    if (scope == "Hızlı") return {first_of(products, 10), first_of(collections, 5), true};
    if (scope == "Tümü") return {{products.begin(), products.end()}, {collections.begin(), collections.end()}, true};
    if (scope == "Seçililer") {
        return {selected(products, options.selected_product_ids), selected(collections, options.selected_collection_ids),
                false};
    }
    if (scope == "Ürünler") return {{products.begin(), products.end()}, {}, false};
    if (scope == "Koleksiyonlar") return {{}, {collections.begin(), collections.end()}, false};
    // Any other scope name takes every record, like the full scope, but follows no links.
    return {{products.begin(), products.end()}, {collections.begin(), collections.end()}, false};
}

std::vector<Target> seeds_of(const std::string& base, const ScopeChoice& choice) {
    // The home page comes first, so cutting the list to the seed cap never removes it;
    // collections, being last, are dropped first.
    std::vector<Target> seeds{{base + "/", "Ana Sayfa"}};
    for (const auto& product : choice.products) {
        const std::string handle = text::trim_space(json::get_string(*product, "handle"));
        // The page address is built from the handle, so a record without one cannot be visited.
        if (!handle.empty()) seeds.push_back({base + "/products/" + handle, "Ürün"});
    }
    for (const auto& collection : choice.collections) {
        const std::string handle = text::trim_space(json::get_string(*collection, "handle"));
        if (!handle.empty()) seeds.push_back({base + "/collections/" + handle, "Koleksiyon"});
    }
    return seeds;
}

// final_url only in the rows of parsed HTML pages.
json::object page_row(const std::string& type, const std::string& url, const json::value& status,
                      const std::string* final_url = nullptr) {
    // Every row gets the full set of columns, so pages that were not parsed have the same shape as
    // parsed ones. The status is the HTTP code, 0 when the request failed, or the text ROBOTS.
    json::object row;
    row["type"] = type;
    row["url"] = url;
    if (final_url) row["final_url"] = *final_url;
    row["status"] = status;
    row["title"] = "";
    row["h1"] = 0;
    row["canonical"] = "";
    row["robots"] = "";
    row["schema"] = "";
    row["hreflang"] = 0;
    row["internal_links"] = 0;
    return row;
}

std::string joined_types(const std::set<std::string>& types) {
    std::string out;
    for (const auto& type : types) {
        if (!out.empty()) out += ", ";
        out += type;
    }
    return out;
}

// Matches the path itself or anything below it, in any case; a path such as /password-help does
// not match. An address that cannot be split is compared as a whole.
bool is_password_path(const std::string& url) {
    const auto parts = split_url(url);
    const std::string path = text::case_fold(parts ? parts->path : url);
    return path == "/password" || path.starts_with("/password/");
}

// One scan. run moves the collected results out at its end, so an object serves a single run. The
// options are held by reference and must outlive it.
class Crawl {
public:
    Crawl(const std::string& base, const CrawlOptions& options)
        : base_(base), options_(options), delay_(std::max(0.0, options.request_delay)),
          pacer_(std::chrono::duration<double>(delay_), options.time_limit) {
        fetch_options_.ca_file = options.ca_file;
        fetch_options_.timeout = options.page_timeout;
    }

    json::object run(const std::string& scope, long long limit, const ScopeChoice& choice) {
        std::vector<Target> seeds = seeds_of(base_, choice);
        // The full scope leaves about a fifth of the limit to discovered links: a limit of 50
        // allows 40 seeds. With a limit of 1 the division gives 0, so at least one seed is kept.
        const std::size_t seed_cap =
            scope == "Tümü" ? static_cast<std::size_t>(std::max<long long>(1, limit * 8 / 10)) : static_cast<std::size_t>(limit);
        if (seeds.size() > seed_cap) seeds.resize(seed_cap);
        // Counted after the cut but before schedule drops duplicates, so it may exceed the number
        // of addresses queued.
        const std::size_t requested = seeds.size();
        for (const auto& seed : seeds) schedule(seed);

        read_robots();
        sitemap_ = _read_sitemap(base_, pacer_, options_.cancel, fetch_options_);
        log_.record(sitemap_check(sitemap_));
        // Absence from a sitemap that is empty or was read only in part says nothing about a page,
        // so coverage is then not checked.
        const bool sitemap_usable = sitemap_.complete && !sitemap_.urls.empty();

        // The limit counts result rows, so pages barred by robots.txt and failed requests use it
        // up too.
        while (!queue_.empty() && pages_.size() < static_cast<std::size_t>(limit)) {
            if (cancelled()) break;
            if (pacer_.out_of_time()) {
                time_limited_ = true;
                break;
            }
            const Target target = queue_.front();
            queue_.pop_front();
            const std::string normal = normal_url(target.url);
            if (!processed_.insert(normal).second) continue;
            if (options_.progress) {
                // The number is that of the row about to be added, so the first page is reported
                // as 1.
                options_.progress(static_cast<int>(pages_.size()) + 1, static_cast<int>(limit), target.url);
            }
            visit(target, choice.discover, limit, sitemap_usable);
            // The visit was cut by the time limit and has left no row; the loop must not start
            // another address.
            if (time_limited_) break;
        }
        // Also notes a limit that passed during the last page, when the loop ended for another
        // reason.
        time_limited_ = time_limited_ || pacer_.out_of_time();

        json::object scan;
        scan["base_url"] = base_;
        scan["scope"] = scope;
        scan["targets"] = static_cast<std::int64_t>(pages_.size());
        scan["requested_targets"] = static_cast<std::int64_t>(requested);
        scan["findings"] = std::move(log_.findings);
        scan["checks"] = std::move(log_.checks);
        // The move empties pages_, so the count under "targets" has to be taken before it.
        scan["pages"] = std::move(pages_);
        scan["request_delay"] = delay_;
        scan["robots_respected"] = true;
        scan["sitemap_complete"] = sitemap_.complete;
        scan["sitemap_urls"] = static_cast<std::int64_t>(sitemap_.urls.size());
        // The callback is asked once more, so a cancel that came after the loop's last test is
        // still reported.
        scan["cancelled"] = cancelled();
        scan["time_limited"] = time_limited_;
        scan["scanned_at"] = local_iso_now();
        return scan;
    }

private:
    bool cancelled() const { return options_.cancel && options_.cancel(); }

    void schedule(const Target& target) {
        // The set holds the normal form but the queue the original address; the first spelling
        // seen is the one fetched.
        if (scheduled_.insert(normal_url(target.url)).second) queue_.push_back(target);
    }

    FetchResult fetch(const std::string& url, std::chrono::milliseconds timeout, std::size_t max_bytes) {
        // Works on a copy, because the timeout and size limit differ from call to call and the
        // shared options also serve the sitemap reader.
        FetchOptions options = fetch_options_;
        options.timeout = pacer_.budget(timeout);
        options.max_bytes = max_bytes;
        return pacer_.paced([&] { return fetch_url(url, options); });
    }

    void read_robots() {
        robots_.url = base_ + "/robots.txt";
        try {
            const FetchResult fetched = fetch(robots_.url, options_.robots_timeout, ROBOTS_MAX_BYTES);
            robots_.status = fetched.status;
            // Rules are taken from a 200 reply only; the body of an error page is not parsed as
            // robots.txt.
            if (fetched.status == 200) {
                robots_.text = fetched.text;
                robots_.parser = RobotsRules::parse(fetched.text);
            }
        } catch (const std::exception&) {
            robots_.status = 0;  // no rules: every address may be fetched
        }
        log_.record(robots_check(robots_.url, robots_.status));
    }

    void visit(const Target& target, bool discover, long long limit, bool sitemap_usable) {
        // Asked before the request, so a barred page is never fetched; it still gets a check and a
        // row. Every way out of this method adds one row, except a cut by the time limit.
        if (!robots_.parser.can_fetch(USER_AGENT, target.url)) {
            log_.record(robots_refusal_check(target.type, target.url));
            json::object row = page_row(target.type, target.url, "ROBOTS");
            row["robots"] = "robots.txt blocked";
            pages_.emplace_back(std::move(row));
            return;
        }
        FetchResult fetched;
        try {
            fetched = fetch(target.url, options_.page_timeout, PAGE_MAX_BYTES);
        } catch (const std::exception& error) {
            // A cut by the time limit arrives as an ordinary exception, so the clock is asked
            // before the failure is blamed on the page.
            if (pacer_.out_of_time()) {
                // Cut by the scan's own time limit: nothing is known of the page.
                time_limited_ = true;
                return;
            }
            log_.record(request_failure_check(target.type, target.url, transport_failure_text(error)));
            pages_.emplace_back(page_row(target.type, target.url, 0));
            return;
        }
        log_.record(status_check(target.type, target.url, fetched));
        // The final address is tested, since a locked store redirects its pages to the password
        // page.
        if (is_password_path(fetched.final_url)) log_.record(password_check(target.type, target.url));
        const bool html = ascii_lower(fetched.content_type).find("html") != std::string::npos;
        // Without HTML, or with a redirect that was refused, there is no page to parse; the row
        // keeps its empty columns and has no final_url.
        if (!html || fetched.refused != RedirectRefusal::none) {
            pages_.emplace_back(page_row(target.type, target.url, fetched.status));
            return;
        }

        StorefrontHTMLParser parser;
        parser.feed(fetched.text);
        const std::set<std::string> types = jsonld_types(parser.jsonld_blobs);
        std::string canonical;
        if (!text::trim_space(parser.canonical).empty()) {
            // A relative canonical address is resolved against the page actually reached after
            // redirects. One that cannot be resolved counts as empty in the check and in the row.
            canonical = resolve_url(fetched.final_url, text::trim_space(parser.canonical)).value_or("");
        }
        log_.record(canonical_check(target.type, target.url, canonical, fetched.final_url));
        log_.record(indexability_check(target.type, target.url, parser.meta_robots));
        log_.record(h1_check(target.type, target.url, parser.h1_values));
        if (target.type == "Ürün") log_.record(product_structured_data_check(target.type, target.url, types));
        if (target.type == "Ürün" || target.type == "Koleksiyon") {
            log_.record(breadcrumb_check(target.type, target.url, types));
        }
        log_.record(hreflang_check(target.type, target.url, parser.hreflang));

        std::vector<std::string> internal;
        std::set<std::string> distinct;
        // Two lists are kept: distinct counts each normal form once for the check and the row,
        // while internal keeps the addresses as they will be fetched.
        for (const auto& href : parser.links) {
            std::string address = _safe_internal_url(base_, href);
            if (address.empty()) continue;
            // Must come before the move below, which empties address.
            distinct.insert(normal_url(address));
            internal.push_back(std::move(address));
        }
        log_.record(internal_links_check(target.type, target.url, distinct.size()));

        // Keeps the queue from growing without end on large shops: at a limit of 100, no page adds
        // links once 300 addresses are scheduled. The test is made once a page, so a single page's
        // links may go past that number.
        if (discover && scheduled_.size() < static_cast<std::size_t>(3 * limit)) {
            for (const auto& address : internal) {
                const std::string normal = normal_url(address);
                if (scheduled_.contains(normal) || processed_.contains(normal)) continue;
                scheduled_.insert(normal);
                queue_.push_back({address, _url_type(address)});
            }
        }
        // Only products and collections are expected in the sitemap here. Either address is
        // enough, because a redirected page may be listed under its old or its new one.
        if ((target.type == "Ürün" || target.type == "Koleksiyon") && sitemap_usable) {
            const bool covered =
                sitemap_.urls.contains(normal_url(fetched.final_url)) || sitemap_.urls.contains(normal_url(target.url));
            log_.record(sitemap_coverage_check(target.type, target.url, covered));
        }

        json::object row = page_row(target.type, target.url, fetched.status, &fetched.final_url);
        row["title"] = parser.title();
        row["h1"] = static_cast<std::int64_t>(parser.h1_values.size());
        row["canonical"] = canonical;
        row["robots"] = parser.meta_robots;
        row["schema"] = joined_types(types);
        row["hreflang"] = static_cast<std::int64_t>(parser.hreflang.size());
        row["internal_links"] = static_cast<std::int64_t>(distinct.size());
        pages_.emplace_back(std::move(row));
    }

    std::string base_;
    const CrawlOptions& options_;
    // Must stay declared before pacer_, whose initialiser reads it; members are initialised in the
    // order of declaration.
    double delay_;
    RequestPacer pacer_;
    FetchOptions fetch_options_;
    RobotsRecord robots_;
    SitemapRecord sitemap_;
    CheckLog log_;
    json::array pages_;
    std::deque<Target> queue_;
    // Normal forms of all addresses ever queued. They stay after the visit, so a later link to the
    // same page does not queue it again.
    std::set<std::string> scheduled_;
    std::set<std::string> processed_;
    bool time_limited_ = false;
};

}  // namespace

json::object crawl_storefront(const std::string& base_url, const RecordList& products, const RecordList& collections,
                              const CrawlOptions& options) {
    const std::string base = storefront_base_url(base_url);
    // 0 selects the default limit and a negative value becomes 1, so run can divide the limit and
    // convert it to an unsigned size.
    const long long limit = options.limit == 0 ? DEFAULT_PAGE_LIMIT : std::max<long long>(options.limit, 1);
    const std::string scope = options.scope.empty() ? std::string("Hızlı") : options.scope;
    const ScopeChoice choice = choose_scope(scope, products, collections, options);
    return Crawl(base, options).run(scope, limit, choice);
}

}  // namespace tessellor::storefront
