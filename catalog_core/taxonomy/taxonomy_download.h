#pragma once
// The download of one language's categories.txt from the raw-file server of
// Shopify's public product-taxonomy repository.

#include "catalog_core/taxonomy/categories_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

// The raw-file server (a deployment setting; only the path below is fixed).
inline constexpr const char* DEFAULT_TAXONOMY_RAW_SERVER = "https://raw.githubusercontent.com";
inline constexpr const char* TAXONOMY_RAW_REPOSITORY_PATH = "/Shopify/product-taxonomy/";
inline constexpr const char* TAXONOMY_USER_AGENT = "Tessellor-Desktop/desktop";
// A language file of the release is about a megabyte; anything far larger is not one.
inline constexpr std::size_t TAXONOMY_MAX_DOWNLOAD_BYTES = 32u * 1024u * 1024u;

struct TaxonomyDownloadSettings {
    std::string raw_server = DEFAULT_TAXONOMY_RAW_SERVER;  // https, no trailing slash
    std::filesystem::path ca_file;                          // empty: the system's certificates
};
TaxonomyDownloadSettings taxonomy_download_settings();
// Points the download at another server (tests use the fake service).
void set_taxonomy_download_settings_for_tests(TaxonomyDownloadSettings settings);

// TAXONOMY_RAW_URL of one language code: the server, the repository path,
// the release, "/dist/", the code and "/categories.txt".
std::string taxonomy_raw_url(std::string_view code);

// The downloaded file's text and categories, or nothing after any failure:
// no connection, an error status, a body that is not UTF-8 or holds no category.
struct DownloadedCategories {
    std::string body;
    CategoriesText parsed;
};
std::optional<DownloadedCategories> download_categories_text(std::string_view code, double timeout_seconds);

}  // namespace tessellor
