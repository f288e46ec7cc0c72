/*
 * Fetches sitemap.xml and gathers the page addresses it lists, either directly or through the
 * child sitemaps of an index. Every request goes through the pacer, with a timeout taken from the
 * pacer's budget. Addresses pass from _extract_sitemap_locs through normal_url into one set, so
 * duplicates collapse. Trouble with a child costs only the record's completeness, while a failure
 * on sitemap.xml itself ends the read with an error text.
 */
#include "catalog_core/storefront/sitemap_reader.h"

#include "catalog_core/storefront/storefront_url.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/html_entities.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor::storefront {
namespace {

bool contains_folded(const std::string& folded, std::string_view needle) {
    return folded.find(needle) != std::string::npos;
}

// Returns a view into the caller's buffer, so that buffer must outlive the result. Text that is
// not wrapped comes back untouched, outer white space included.
std::string_view unwrap_cdata(std::string_view text) {
    const std::string trimmed_marker = "<![CDATA[";
    std::string_view t = text;
    while (!t.empty() && ascii_is_space(t.front())) t.remove_prefix(1);
    while (!t.empty() && ascii_is_space(t.back())) t.remove_suffix(1);
    if (t.starts_with(trimmed_marker) && t.ends_with("]]>")) {
        return t.substr(trimmed_marker.size(), t.size() - trimmed_marker.size() - 3);
    }
    return text;
}

// Called inside the lambdas given to paced, so the budget is worked out when the request is about
// to run and not before the pacer's work.
FetchOptions limited(const FetchOptions& options, const RequestPacer& pacer) {
    FetchOptions out = options;
    out.timeout = pacer.budget(options.timeout);
    return out;
}

void add_locs(const std::string& text, std::set<std::string>& urls) {
    for (const auto& loc : _extract_sitemap_locs(text)) urls.insert(normal_url(loc));
}

}  // namespace

std::vector<std::string> _extract_sitemap_locs(std::string_view text) {
    std::vector<std::string> locs;
    const std::string lower = ascii_lower(text);  // same byte offsets as text
    std::size_t from = 0;
    while (true) {
        const std::size_t open = lower.find("<loc", from);
        if (open == std::string::npos) break;
        const std::size_t after_name = open + 4;
        if (after_name >= lower.size()) break;
        const char next = lower[after_name];
        // Keeps longer names that begin with "loc" from matching: "<location>" is skipped, "<loc>"
        // and "<loc attr>" are read.
        if (next != '>' && !ascii_is_space(next)) {
            from = after_name;
            continue;
        }
        const std::size_t content = lower.find('>', after_name);
        if (content == std::string::npos) break;
        const std::size_t close = lower.find("</loc>", content + 1);
        // An element without its closing tag ends the scan, so text cut in the middle of an
        // address yields no half address.
        if (close == std::string::npos) break;
        // Decoding runs last and also on CDATA content, so white space written as a character
        // reference is not collapsed by clean_text.
        const std::string value =
            text::decode_html_references(clean_text(unwrap_cdata(text.substr(content + 1, close - content - 1))));
        if (!value.empty()) locs.push_back(value);
        from = close + 6;
    }
    return locs;
}

bool sitemap_is_html(const FetchResult& fetched) {
    const std::string folded = ascii_lower(fetched.text);
    // A sitemap root tag outweighs the content type: a URL set served as text/html still counts as
    // a sitemap.
    if (contains_folded(folded, "<urlset") || contains_folded(folded, "<sitemapindex")) return false;
    if (ascii_lower(fetched.content_type).find("html") != std::string::npos) return true;
    std::string_view start = folded;
    // The UTF-8 byte order mark is not white space and would hide the opening tag from
    // starts_with.
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    while (!start.empty() && ascii_is_space(start.front())) start.remove_prefix(1);
    return start.starts_with("<!doctype html") || start.starts_with("<html");
}

SitemapRecord _read_sitemap(const std::string& base_url, RequestPacer& pacer, const std::function<bool()>& cancel,
                            const FetchOptions& options, int max_children) {
    SitemapRecord record;
    std::string root = base_url;
    while (!root.empty() && root.back() == '/') root.pop_back();
    record.url = root + "/sitemap.xml";
    try {
        const FetchResult index = pacer.paced([&] { return fetch_url(record.url, limited(options, pacer)); });
        record.status = index.status;
        // The status is kept and complete stays false, with no error text, since the server did
        // answer.
        if (index.status != 200) return record;
        if (sitemap_is_html(index)) {
            record.html = true;
            return record;
        }
        record.cut = index.cut;
        if (ascii_lower(index.text).find("<sitemapindex") == std::string::npos) {
            add_locs(index.text, record.urls);
            record.complete = !index.cut;
            return record;
        }

        const std::vector<std::string> children = _extract_sitemap_locs(index.text);
        record.children = static_cast<int>(children.size());
        // Starts false when the index is cut or lists too many: with 15 children and a limit of
        // 12, the first 12 are still read but the record can't become complete.
        bool complete = !index.cut && record.children <= max_children;
        const auto base = split_url(base_url);
        const std::string site = base ? host_and_port(*base) : std::string();
        for (int i = 0; i < record.children && i < max_children; ++i) {
            // Stopping early keeps the addresses gathered so far. An empty cancel function means
            // the read can't be cancelled.
            if ((cancel && cancel()) || pacer.out_of_time()) {
                record.complete = false;
                return record;
            }
            const std::string& child = children[static_cast<std::size_t>(i)];
            const auto parts = split_url(child);
            // The test for an empty host matters when base_url did not parse: site is then empty,
            // and a child without a host would otherwise equal it.
            if (!parts || host_and_port(*parts).empty() || host_and_port(*parts) != site) {
                complete = false;
                continue;
            }
            try {
                // The child's own address, query and all.
                const FetchResult fetched = pacer.paced([&] { return fetch_url(child, limited(options, pacer)); });
                // An index inside an index is not followed, which keeps the number of requests
                // within max_children plus one.
                if (fetched.status != 200 || sitemap_is_html(fetched) ||
                    ascii_lower(fetched.text).find("<sitemapindex") != std::string::npos) {
                    complete = false;
                    continue;
                }
                // The addresses found before the cut are still added below.
                if (fetched.cut) {
                    record.cut = true;
                    complete = false;
                }
                add_locs(fetched.text, record.urls);
            } catch (const std::exception&) {
                // Caught here so that one failing child does not end the loop; the outer handler
                // would stop the read and fill in the error.
                complete = false;
            }
        }
        record.complete = complete;
    } catch (const std::exception& error) {
        record.error = transport_failure_text(error);
        record.complete = false;
    }
    return record;
}

}  // namespace tessellor::storefront
