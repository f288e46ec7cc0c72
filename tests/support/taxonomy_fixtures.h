#pragma once
// Small taxonomy files of our own for tests and the demo, and the fake
// service's raw-file route for taxonomy downloads.

#include "catalog_core/taxonomy/taxonomy_download.h"
#include "tests/support/fake_backend.h"

#include <filesystem>
#include <string>

namespace tessellor::testing {

// The text of tests/support/fixtures/taxonomy/<code>/categories.txt ("en", "tr").
std::string taxonomy_fixture_text(const std::string& code);
// The text of tests/support/fixtures/taxonomy_search/<code>/categories.txt
// ("en", "tr"): 137 categories of ten top-level groups, the same ids in both
// languages, for the category search.
std::string taxonomy_search_fixture_text(const std::string& code);

// Forgets every loaded taxonomy language and the kept category alias map and search index.
void clear_taxonomy_and_search_caches();

// Writes text as <root>/<code>/categories.txt, creating the folders.
void write_taxonomy_file(const std::filesystem::path& root, const std::string& code, const std::string& text);

// A one-category file whose name tells where it came from ("<label> category").
std::string one_category_text(const std::string& label);

// The path of the raw file of one language on the raw-file server.
std::string taxonomy_raw_path(const std::string& code);
// Serves body as the raw file of the language on the fake.
void serve_taxonomy_file(FakeBackend& fake, const std::string& code, const std::string& body, int status = 200);

// Points taxonomy downloads at the fake for its lifetime; back to the previous settings after.
class TaxonomyDownloadsFromFake {
public:
    explicit TaxonomyDownloadsFromFake(const FakeBackend& fake);
    ~TaxonomyDownloadsFromFake();
    TaxonomyDownloadsFromFake(const TaxonomyDownloadsFromFake&) = delete;
    TaxonomyDownloadsFromFake& operator=(const TaxonomyDownloadsFromFake&) = delete;

private:
    TaxonomyDownloadSettings previous_;
};

}  // namespace tessellor::testing
