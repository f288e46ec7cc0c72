/*
 * Supplies taxonomy text from fixture files or a single made-up category, and gets it to the code
 * under test by one of two ways: written to a folder on disk, or served by the fake backend as a
 * download. For the second way a route is added and TaxonomyDownloadsFromFake redirects the
 * process-wide download settings. Loaded taxonomies are kept in memory, so a test that changes the
 * source clears the caches too.
 */
#include "tests/support/taxonomy_fixtures.h"

#include "catalog_core/base/json_io.h"
#include "catalog_core/taxonomy/category_alias_map.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/taxonomy/taxonomy_download.h"
#include "catalog_core/taxonomy/taxonomy_search_index.h"
#include "catalog_core/taxonomy/taxonomy_source.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessellor::testing {

namespace {

// Reads from the source tree, whatever the working directory. An unknown code or folder throws
// instead of giving an empty text.
std::string fixture_file_text(const std::string& folder, const std::string& code) {
    const std::filesystem::path file =
        std::filesystem::path(TL_SOURCE_DIR) / "tests/support/fixtures" / folder / code / TAXONOMY_FILE_NAME;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("missing taxonomy fixture " + file.string());
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

}  // namespace

std::string taxonomy_fixture_text(const std::string& code) { return fixture_file_text("taxonomy", code); }

std::string taxonomy_search_fixture_text(const std::string& code) {
    return fixture_file_text("taxonomy_search", code);
}

void clear_taxonomy_and_search_caches() {
    clear_taxonomy_memory_for_tests();
    clear_taxonomy_alias_cache_for_tests();
    clear_taxonomy_search_index_cache_for_tests();
}

void write_taxonomy_file(const std::filesystem::path& root, const std::string& code, const std::string& text) {
    json::write_file_atomic(root / code / TAXONOMY_FILE_NAME, text);
}

std::string one_category_text(const std::string& label) {
    return "gid://shopify/TaxonomyCategory/x1 : " + label + " category\n";
}

std::string taxonomy_raw_path(const std::string& code) {
    return std::string(TAXONOMY_RAW_REPOSITORY_PATH) + TAXONOMY_RELEASE + "/dist/" + code + "/" + TAXONOMY_FILE_NAME;
}

// The handler holds its own copies of body and status, since it runs after this call has returned.
void serve_taxonomy_file(FakeBackend& fake, const std::string& code, const std::string& body, int status) {
    fake.add_route("GET", taxonomy_raw_path(code), [body, status](FakeBackend&, const LoggedRequest&) {
        return RawReply{status, body, "text/plain; charset=utf-8"};
    });
}

// The settings are saved in the initializer list, before the body overwrites them.
TaxonomyDownloadsFromFake::TaxonomyDownloadsFromFake(const FakeBackend& fake)
    : previous_(taxonomy_download_settings()) {
    set_taxonomy_download_settings_for_tests({fake.base_url(), fake.ca_file()});
}

// Nested objects must end in reverse order for the first settings to come back.
TaxonomyDownloadsFromFake::~TaxonomyDownloadsFromFake() { set_taxonomy_download_settings_for_tests(previous_); }

}  // namespace tessellor::testing
