// The order of sources of one taxonomy language over local folders and the
// download from the fake raw-file server, with what gets cached.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/taxonomy/taxonomy_loader.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/fake_backend.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::FakeBackend;
using testing::one_category_text;
using testing::serve_taxonomy_file;
using testing::taxonomy_raw_path;
using testing::write_taxonomy_file;

// Runs load_shopify_taxonomy against a temporary shipped folder, a temporary cache folder and a
// fake server, and reads from the returned source label which of them supplied the list. The
// server's request log shows whether a download was tried, and the cache folder shows what was
// kept of it. A source can fail by being absent, by being damaged or by holding no category, and
// the tests tell these apart because a damaged shipped file ends the load while the others pass it
// on. This text is the third kind: readable, with a version, but without a category line.
const std::string NO_CATEGORY_TEXT = "# Categories: 2026-05\n# nothing else here\n";

// Binary mode keeps line ends as they are, so the comparison with a served body is byte for byte.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lets this process write at most `bytes` bytes into any one file while in scope.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not just for the code under test, so an object of
    // this class should live no longer than the one load it is meant for.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // By default this signal ends the process. When it is ignored, the write past the limit
        // fails with an error instead, which is what the loader has to cope with.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays, since a process without special
        // rights could not raise it again in the destructor.
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is lifted before the old signal handler returns, so there is no moment at which a
    // long write could end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit previous_{};
    void (*handler_)(int) = nullptr;
};

class TaxonomyLoaderTest : public ::testing::Test {
protected:
    // The interface language is set to Turkish because the error text is compared in that
    // language.
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    // Without a cache the loader gets an empty optional, not an empty path. The two flags let a
    // test switch off one source at a time.
    Taxonomy load(const std::string& code, bool with_cache = true, bool network = true) {
        std::optional<fs::path> cache;
        if (with_cache) cache = cache_dir.path();
        return load_shopify_taxonomy(code, shipped.path(), cache, network, 5.0);
    }

    // A load that succeeds returns "(loaded)", so a missing error shows as a readable mismatch.
    // Exceptions of another type are not caught and fail the test.
    std::string load_error(const std::string& code) {
        try {
            load(code);
        } catch (const TaxonomyLoadError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    // Counts by the end of the path, so requests for every language are included: a regional code
    // and its base language make two.
    int downloads() const {
        int n = 0;
        for (const auto& r : fake.requests()) n += r.path.ends_with("/categories.txt") ? 1 : 0;
        return n;
    }

    testing::TempDir shipped;
    testing::TempDir cache_dir;
    FakeBackend fake;
    // Takes a reference to the fake server, so it must stay declared after it; it is then also
    // destroyed first.
    testing::TaxonomyDownloadsFromFake downloads_from_fake{fake};
};

// Each source beats every later one. The sources before the expected one
// exist but give nothing: local files without a category line, a download
// answering 404 and one holding no category.
TEST_F(TaxonomyLoaderTest, TriesEverySourceInOrderForARegionalCode) {
    // The position in this list is the rank of the source, and the loop below uses it as an index
    // into the files it writes.
    const char* sources[] = {"bundled:pt-br",  "cache:pt-br", "bundled:pt",         "cache:pt",
                             "official:pt-br", "official:pt", "bundled:en-fallback"};
    for (size_t winner = 0; winner < std::size(sources); ++winner) {
        SCOPED_TRACE(sources[winner]);
        // New folders in each round: a download that wins is written to the cache and would answer
        // in the next round.
        testing::TempDir shipped_root, cache_root;
        fake.clear_log();
        // Sources before the winner get text without a category; the winner and those after it
        // each get a category carrying their own label. A loader that skips ahead or stops early
        // therefore returns a label that does not match.
        const auto text_for = [&](size_t i) { return i >= winner ? one_category_text(sources[i]) : NO_CATEGORY_TEXT; };
        write_taxonomy_file(shipped_root.path(), "pt-br", text_for(0));
        write_taxonomy_file(cache_root.path(), "pt-br", text_for(1));
        write_taxonomy_file(shipped_root.path(), "pt", text_for(2));
        write_taxonomy_file(cache_root.path(), "pt", text_for(3));
        // The two downloads fail in different ways. With winner 5 or 6 the pt-br request answers
        // 404; with winner 6 the pt request answers normally but holds no category.
        if (winner <= 4)
            serve_taxonomy_file(fake, "pt-br", text_for(4));
        else
            serve_taxonomy_file(fake, "pt-br", "gone", 404);
        serve_taxonomy_file(fake, "pt", text_for(5));
        write_taxonomy_file(shipped_root.path(), "en", text_for(6));

        // "PT_br" must come out as pt-br, the form used in the folders and the labels.
        const Taxonomy got = load_shopify_taxonomy("PT_br", shipped_root.path(), cache_root.path(), true, 5.0);
        EXPECT_EQ(got.source, sources[winner]);
        ASSERT_EQ(got.categories.size(), 1u);
        EXPECT_EQ(got.categories[0].name, std::string(sources[winner]) + " category");
        // The four local sources come before any request, so winners 0 to 3 send none. Winner 4
        // sends one; winners 5 and 6 both send two, since the bundled English list is tried after
        // both downloads.
        EXPECT_EQ(downloads(), winner < 4 ? 0 : winner == 4 ? 1 : 2);
    }
}

TEST_F(TaxonomyLoaderTest, ADownloadIsCachedUnchangedAndSentWithTheProgramsAgent) {
    const std::string body = testing::taxonomy_fixture_text("tr");
    serve_taxonomy_file(fake, "tr", body);
    const Taxonomy got = load("tr");
    EXPECT_EQ(got.source, "official:tr");
    EXPECT_EQ(got.version, "v2026-05");
    EXPECT_EQ(got.categories.size(), 21u);
    // The cache holds the body as it was received, comments included, not a list written anew from
    // the parsed categories.
    EXPECT_EQ(read_text(cache_dir.path() / "tr" / "categories.txt"), body);
    const auto sent = fake.requests_to(taxonomy_raw_path("tr"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].header("user-agent"), "Tessellor-Desktop/desktop");

    // The next load reads the cache and sends nothing.
    fake.clear_log();
    EXPECT_EQ(load("tr").source, "cache:tr");
    EXPECT_EQ(downloads(), 0);
}

TEST_F(TaxonomyLoaderTest, AFailedDownloadIsNeverCached) {
    write_taxonomy_file(shipped.path(), "en", testing::taxonomy_fixture_text("en"));
    const std::string good = testing::taxonomy_fixture_text("tr");
    // The first two cases use a good body, so only the broken transfer or the status can be the
    // cause. In the third, \xC3 opens a two-byte UTF-8 character and "(" cannot continue it.
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool truncate;
    } cases[] = {
        {"body broken off", good, 200, true},
        {"error status", good, 500, false},
        {"not UTF-8", one_category_text("Bad \xC3("), 200, false},
        {"no category", NO_CATEGORY_TEXT, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve_taxonomy_file(fake, "tr", c.body, c.status);
        // Removes the rule of the first case, which would otherwise cut the later bodies too and
        // hide their own cause of failure.
        fake.clear_faults();
        if (c.truncate) {
            testing::FaultRule rule;
            rule.path = taxonomy_raw_path("tr");
            rule.truncate = true;
            fake.add_fault(rule);
        }
        const Taxonomy got = load("tr");
        EXPECT_EQ(got.source, "bundled:en-fallback");
        // Not even the language folder may appear, so the body has to be checked before anything
        // is created in the cache.
        EXPECT_FALSE(fs::exists(cache_dir.path() / "tr")) << "something was written to the cache";
    }
}

// The cache file is written beside its place and renamed when whole: a write
// that breaks off part-way leaves no short list in the cache, which would
// otherwise be taken as the whole taxonomy at every later start.
TEST_F(TaxonomyLoaderTest, ACacheWriteBrokenOffLeavesNoPartialFile) {
    write_taxonomy_file(shipped.path(), "en", testing::taxonomy_fixture_text("en"));
    serve_taxonomy_file(fake, "tr", testing::taxonomy_fixture_text("tr"));
    // Made beforehand because is_empty below raises an error on a missing folder. Anything found
    // in it afterwards was left by the broken write.
    fs::create_directories(cache_dir.path() / "tr");
    {
        // The inner block ends the limit before the next loads, which need to write the full file.
        // 200 bytes is too little for the fixture text, so the write starts and then breaks off.
        FileSizeLimit limit(200);
        // The download itself arrived whole, yet the result is the English list: a body that could
        // not be stored is not used for this load either.
        EXPECT_EQ(load("tr").source, "bundled:en-fallback");
    }
    EXPECT_TRUE(fs::is_empty(cache_dir.path() / "tr"));
    // With the limit gone the same request succeeds. The download is cached this time, and the
    // following loads take all 21 categories from there.
    EXPECT_EQ(load("tr").source, "official:tr");
    EXPECT_EQ(load("tr").source, "cache:tr");
    EXPECT_EQ(load("tr").categories.size(), 21u);
}

TEST_F(TaxonomyLoaderTest, WithoutNetworkOrCacheFolder) {
    write_taxonomy_file(shipped.path(), "en", testing::taxonomy_fixture_text("en"));
    serve_taxonomy_file(fake, "tr", testing::taxonomy_fixture_text("tr"));

    // Turkish is neither shipped nor cached here, so without the network the bundled English list
    // is all that is left.
    EXPECT_EQ(load("tr", true, /*network=*/false).source, "bundled:en-fallback");
    EXPECT_EQ(downloads(), 0);

    // Without a cache folder the download still works and is simply not kept.
    EXPECT_EQ(load("tr", /*with_cache=*/false).source, "official:tr");
    EXPECT_TRUE(fs::is_empty(cache_dir.path()));
}

TEST_F(TaxonomyLoaderTest, CodesAreNormalisedAndNeverUsedAsPaths) {
    write_taxonomy_file(shipped.path(), "en", one_category_text("English"));
    write_taxonomy_file(shipped.path(), "de-at", one_category_text("Austrian"));
    // Blanks are cut, letters made small and the underscore turned into a hyphen before a folder
    // is looked up.
    EXPECT_EQ(load("  DE_at ").source, "bundled:de-at");
    // A blank code means English as the language asked for, hence "bundled:en" rather than the
    // "en-fallback" label of a load that found nothing else.
    EXPECT_EQ(load("").source, "bundled:en");
    EXPECT_EQ(load("  ").source, "bundled:en");
    EXPECT_EQ(downloads(), 0);

    write_taxonomy_file(shipped.path() / "secret", "x", one_category_text("Outside"));
    // A code with path characters gives no candidates at all, so neither a folder nor a URL is
    // built from it and the load goes straight to the fallback.
    EXPECT_EQ(taxonomy_code_candidates("../secret/x"), std::vector<std::string>{});
    EXPECT_EQ(load("../secret/x").source, "bundled:en-fallback");
    EXPECT_EQ(downloads(), 0);
}

TEST_F(TaxonomyLoaderTest, ADamagedShippedFileEndsTheLoad) {
    const struct {
        const char* what;
        bool as_folder;
    } cases[] = {
        {"shipped file not UTF-8", false},
        {"shipped file unreadable", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir shipped_root, cache_root;
        // A good English list is present, and the load must still fail: it would otherwise hide a
        // broken installation behind another language.
        write_taxonomy_file(shipped_root.path(), "en", testing::taxonomy_fixture_text("en"));
        const fs::path file = shipped_root.path() / "tr" / "categories.txt";
        if (c.as_folder) {
            // A folder with the file's name: the path exists, but it cannot be read as a file.
            fs::create_directories(file);
        } else {
            write_taxonomy_file(shipped_root.path(), "tr", one_category_text("Bad \xFF"));
        }
        try {
            load_shopify_taxonomy("tr", shipped_root.path(), cache_root.path(), true, 5.0);
            ADD_FAILURE() << "loaded";
        } catch (const TaxonomyLoadError& e) {
            // The message has to contain the path, so that the user can find the damaged file.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(downloads(), 0);
}

// The cache is the program's own copy of a download: a damaged one (a bad
// disk, a write of another program) is as good as none, so the file is
// downloaded again and replaces it.
TEST_F(TaxonomyLoaderTest, ADamagedCachedFileCountsAsMissing) {
    write_taxonomy_file(shipped.path(), "en", testing::taxonomy_fixture_text("en"));
    // The byte \xFF does not occur in UTF-8, so the cached text fails to decode.
    write_taxonomy_file(cache_dir.path(), "tr", one_category_text("Bozuk \xFF"));
    serve_taxonomy_file(fake, "tr", one_category_text("Giyim"));
    const Taxonomy fresh = load("tr");
    EXPECT_EQ(fresh.source, "official:tr");
    EXPECT_EQ(read_text(cache_dir.path() / "tr" / "categories.txt"), one_category_text("Giyim"));
    // With the network off the answer can only come from the rewritten file, which shows that the
    // replacement is readable.
    EXPECT_EQ(load("tr", true, false).source, "cache:tr");

    // The file has to go first, as a folder cannot be made where a file of that name exists.
    fs::remove(cache_dir.path() / "tr" / "categories.txt");
    fs::create_directories(cache_dir.path() / "tr" / "categories.txt");  // a folder in the file's place
    EXPECT_EQ(load("tr", true, false).source, "bundled:en-fallback");
}

TEST_F(TaxonomyLoaderTest, NoSourceRaisesTheLoadError) {
    // No English list is shipped in this test, so after the 404 even the last fallback is missing.
    serve_taxonomy_file(fake, "tr", "gone", 404);
    // The text is checked twice: against the lookup the interface uses, and against the literal,
    // which shows that in Turkish the key is its own text.
    EXPECT_EQ(load_error("tr"), ui_text("Shopify Standard Product Taxonomy yüklenemedi."));
    EXPECT_EQ(load_error("tr"), "Shopify Standard Product Taxonomy yüklenemedi.");
}

}  // namespace
}  // namespace tessellor
