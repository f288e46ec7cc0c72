/*
 * Fetches one language's category list over HTTP and returns it only when the request, status,
 * encoding and parsing have all succeeded. Each of those failures gives an empty result, which
 * lets the loader move on to its next candidate code. The raw body travels with the parsed
 * categories because the loader caches the one and builds the taxonomy from the other.
 */
#include "catalog_core/taxonomy/taxonomy_download.h"

#include "catalog_core/net/http_client.h"
#include "catalog_core/taxonomy/taxonomy_source.h"
#include "catalog_core/text/unicode_text.h"

#include <chrono>
#include <mutex>

namespace tessellor {
namespace {

std::mutex g_settings_mutex;
TaxonomyDownloadSettings g_settings;

std::chrono::milliseconds to_millis(double seconds) {
    // Zero or negative seconds become one second; 2.5 becomes 2500 ms.
    const double ms = seconds > 0 ? seconds * 1000.0 : 1000.0;
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

}  // namespace

TaxonomyDownloadSettings taxonomy_download_settings() {
    std::lock_guard lock(g_settings_mutex);
    return g_settings;
}

void set_taxonomy_download_settings_for_tests(TaxonomyDownloadSettings settings) {
    std::lock_guard lock(g_settings_mutex);
    g_settings = std::move(settings);
}

std::string taxonomy_raw_url(std::string_view code) {
    return taxonomy_download_settings().raw_server + TAXONOMY_RAW_REPOSITORY_PATH + TAXONOMY_RELEASE + "/dist/" +
           std::string(code) + "/" + TAXONOMY_FILE_NAME;
}

std::optional<DownloadedCategories> download_categories_text(std::string_view code, double timeout_seconds) {
    // A copy, so the non-recursive mutex is free again when taxonomy_raw_url locks it and during
    // the request.
    const TaxonomyDownloadSettings settings = taxonomy_download_settings();
    http::Request request;
    request.method = "GET";
    request.url = taxonomy_raw_url(code);
    request.headers = {{"User-Agent", TAXONOMY_USER_AGENT}};
    request.connect_timeout = to_millis(timeout_seconds);
    request.stall_timeout = to_millis(timeout_seconds);
    request.max_body_bytes = TAXONOMY_MAX_DOWNLOAD_BYTES;
    request.ca_file = settings.ca_file;
    http::Response reply;
    try {
        reply = http::perform(request);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (reply.status < 200 || reply.status >= 300) return std::nullopt;
    if (!text::is_valid_utf8(reply.body)) return std::nullopt;
    CategoriesText parsed = parse_categories_text(reply.body);
    // A successful status can still carry some other text; stopping here keeps it out of the
    // loader's cache.
    if (parsed.categories.empty()) return std::nullopt;
    return DownloadedCategories{std::move(reply.body), std::move(parsed)};
}

}  // namespace tessellor
