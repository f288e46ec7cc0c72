#pragma once
// The checks the storefront crawl records (StorefrontCheck records with the
// keys severity, category, type, url, check, current, recommendation,
// rule_id, texts as Turkish source phrases) and the log that keeps every
// check and, as separate copies, the findings among them.

#include "catalog_core/base/json_io.h"
#include "catalog_core/storefront/sitemap_reader.h"
#include "catalog_core/storefront/storefront_fetch.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessellor::storefront {

namespace severity {
inline constexpr const char* CRITICAL = "Kritik";
inline constexpr const char* WARNING = "Uyarı";
inline constexpr const char* INFO = "Bilgi";
inline constexpr const char* GOOD = "İyi";
}  // namespace severity

// One check and whether it may count as a finding (rows the crawl never
// counts, the passed checks and the hreflang notes, say no).
struct RecordedCheck {
    json::object check;
    bool may_be_finding = true;
};

json::object make_storefront_check(std::string_view severity, std::string_view category, std::string_view type,
                                   std::string_view url, std::string_view check, std::string_view current,
                                   std::string_view recommendation, std::string_view rule_id);

class CheckLog {
public:
    void record(RecordedCheck recorded);
    json::array checks;
    json::array findings;
};

// Site-wide checks.
RecordedCheck robots_check(const std::string& robots_url, int status);
RecordedCheck sitemap_check(const SitemapRecord& sitemap);
// Checks of one address.
RecordedCheck robots_refusal_check(const std::string& type, const std::string& url);
RecordedCheck request_failure_check(const std::string& type, const std::string& url, const std::string& error);
RecordedCheck status_check(const std::string& type, const std::string& url, const FetchResult& fetched);
RecordedCheck password_check(const std::string& type, const std::string& url);
RecordedCheck canonical_check(const std::string& type, const std::string& url, const std::string& canonical,
                              const std::string& final_url);
RecordedCheck indexability_check(const std::string& type, const std::string& url, const std::string& meta_robots);
RecordedCheck h1_check(const std::string& type, const std::string& url, const std::vector<std::string>& headings);
RecordedCheck product_structured_data_check(const std::string& type, const std::string& url,
                                            const std::set<std::string>& types);
RecordedCheck breadcrumb_check(const std::string& type, const std::string& url, const std::set<std::string>& types);
RecordedCheck hreflang_check(const std::string& type, const std::string& url,
                             const std::vector<std::pair<std::string, std::string>>& alternates);
RecordedCheck internal_links_check(const std::string& type, const std::string& url, std::size_t distinct_links);
RecordedCheck sitemap_coverage_check(const std::string& type, const std::string& url, bool covered);

}  // namespace tessellor::storefront
