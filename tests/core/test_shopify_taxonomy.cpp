// The program's taxonomy: the language chosen from the interface language, the
// memo shared by every caller, and the lookups between ids and names.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/fake_backend.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::serve_taxonomy_file;
using testing::taxonomy_fixture_text;
using testing::taxonomy_raw_path;
using testing::write_taxonomy_file;

const std::string GID = "gid://shopify/TaxonomyCategory/";

// Gives each test its own program folder, data folder and fake server, so a list comes from what
// the test has written to shipped() or served from fake.
class ShopifyTaxonomyTest : public ::testing::Test {
protected:
    // The taxonomy memo outlives a single test, so it is emptied here; otherwise a list loaded by
    // an earlier test would be returned and the files written here would never be read.
    void SetUp() override {
        set_program_dir_for_tests(program.path());
        i18n::configure(built_locales, "tr");
        clear_taxonomy_memory_for_tests();
    }
    // Runs before the members are destroyed, so the program folder points back to the real one
    // before the temporary folder goes. The language is restored as well, since some tests leave
    // it at "en".
    void TearDown() override {
        clear_taxonomy_memory_for_tests();
        set_program_dir_for_tests(executable_dir());
        i18n::configure(built_locales, "tr");
    }

    fs::path shipped() const { return app_paths().TAXONOMY_BUNDLE_DIR; }
    fs::path cache() const { return app_paths().TAXONOMY_CACHE_DIR; }

    // Returns the message of a failed load. A load that succeeds gives "(loaded)", so a comparison
    // with an expected message fails visibly.
    std::string load_error() {
        try {
            get_shopify_taxonomy();
        } catch (const ShopifyError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    // Initialised while the members are constructed, before SetUp moves the program folder, so it
    // keeps the path of the built language packs. It has to stay the first member, ahead of the
    // temporary data folder.
    const fs::path built_locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir program;
    testing::FakeBackend fake;
    // Built from fake, so it must be declared after it; members are destroyed in reverse order,
    // which ends the redirection while fake still exists.
    testing::TaxonomyDownloadsFromFake downloads_from_fake{fake};
};

TEST_F(ShopifyTaxonomyTest, TheTaxonomyLanguageComesFromThePackMeta) {
    testing::TempDir packs;
    // The code is trimmed and lowercased, so " DE " gives "de" and not the pack's own name
    // "de-ch". The fr pack has no code and the tr pack a blank one; both fall back to the language
    // name.
    json::write_json_atomic(packs.path() / "de-ch.json", json::object{{"meta", {{"shopify_taxonomy_code", " DE "}}}});
    json::write_json_atomic(packs.path() / "fr.json", json::object{{"meta", {{"name", "Français"}}}});
    json::write_json_atomic(packs.path() / "tr.json", json::object{{"meta", {{"shopify_taxonomy_code", ""}}}});
    const struct {
        const char* language;
        const char* code;
    } cases[] = {{"de-ch", "de"}, {"fr", "fr"}, {"tr", "tr"}};
    for (const auto& c : cases) {
        i18n::configure(packs.path(), c.language);
        EXPECT_EQ(current_taxonomy_code(), c.code) << c.language;
    }
}

TEST_F(ShopifyTaxonomyTest, EachLanguageIsLoadedOnceAndShared) {
    write_taxonomy_file(shipped(), "tr", taxonomy_fixture_text("tr"));
    write_taxonomy_file(shipped(), "en", taxonomy_fixture_text("en"));
    const TaxonomyHandle first = get_shopify_taxonomy();
    EXPECT_EQ(first->source, "bundled:tr");
    EXPECT_EQ(first->version, "v2026-05");

    // With the file gone, an equal handle can only come from memory, not from a second read.
    fs::remove_all(shipped() / "tr");
    EXPECT_EQ(get_shopify_taxonomy(), first);

    i18n::set_language("en");
    EXPECT_EQ(get_shopify_taxonomy()->source, "bundled:en");
    // The tr folder is still missing, so this also shows that loading en did not push the tr list
    // out of memory.
    i18n::set_language("tr");
    EXPECT_EQ(get_shopify_taxonomy(), first);
}

TEST_F(ShopifyTaxonomyTest, AFailedLoadIsReportedAndTriedAgain) {
    // Nothing was written to shipped(), so the load goes on to the download and gets the 404. The
    // expected text joins an outer and an inner message, both in the interface language.
    serve_taxonomy_file(fake, "tr", "gone", 404);
    EXPECT_EQ(load_error(), "Shopify kategori listesi yüklenemedi: Shopify Standard Product Taxonomy yüklenemedi.");
    i18n::set_language("en");
    serve_taxonomy_file(fake, "en", "gone", 404);
    EXPECT_EQ(
        load_error(),
        "The Shopify category list could not be loaded: The Shopify Standard Product Taxonomy could not be loaded.");

    // A failure is not remembered: the same language is tried again and succeeds once the server
    // has the file.
    i18n::set_language("tr");
    serve_taxonomy_file(fake, "tr", taxonomy_fixture_text("tr"));
    const TaxonomyHandle loaded = get_shopify_taxonomy();
    EXPECT_EQ(loaded->source, "official:tr");
    EXPECT_TRUE(fs::exists(cache() / "tr" / "categories.txt"));
    // One request for the 404 and one for the download that worked; the en request went to another
    // path.
    EXPECT_EQ(fake.requests_to(taxonomy_raw_path("tr")).size(), 2u);
}

// Callers on several threads that all need the list first share one load.
TEST_F(ShopifyTaxonomyTest, OverlappingFirstLoadsDownloadOnce) {
    serve_taxonomy_file(fake, "tr", taxonomy_fixture_text("tr"));
    // The delay holds the first download open for 150 ms, long enough for the other threads to ask
    // while it is still running.
    testing::FaultRule slow;
    slow.path = taxonomy_raw_path("tr");
    slow.delay_ms = 150;
    fake.add_fault(slow);

    std::vector<TaxonomyHandle> got(4);
    std::vector<std::thread> threads;
    // The vector already has its four slots, so the references stay valid, and each thread writes
    // only its own slot, so no lock is needed here.
    for (auto& slot : got) threads.emplace_back([&slot] { slot = get_shopify_taxonomy(); });
    for (auto& t : threads) t.join();
    for (const auto& handle : got) EXPECT_EQ(handle, got[0]);
    EXPECT_EQ(got[0]->categories.size(), 21u);
    EXPECT_EQ(fake.requests_to(taxonomy_raw_path("tr")).size(), 1u);
}

TEST_F(ShopifyTaxonomyTest, NameForIdFallsBackForWhatTheListDoesNotHold) {
    write_taxonomy_file(shipped(), "tr", taxonomy_fixture_text("tr"));
    // The id is trimmed before the lookup, so "  " + GID + "aa \n" is found. An id that is blank
    // or not in the list returns the fallback exactly as given, even when that is empty.
    const struct {
        std::string id;
        std::string fallback;
        std::string name;
    } cases[] = {
        {GID + "hg-11-10-6", "", "Ev ve Bahçe > Mutfak ve Yemek > Sofra Gereçleri > Bardaklar > Kupalar"},
        {"  " + GID + "aa \n", "x", "Giyim ve Aksesuarlar"},
        {GID + "zz-9", GID + "zz-9", GID + "zz-9"},
        {GID + "HG-3", "?", "?"},  // ids compare exactly
        {"   ", "none", "none"},
        {GID + "zz-9", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(taxonomy_name_for_id(c.id, c.fallback), c.name) << c.id;

    // Without this the tr list would still be answered from memory, and the case of a list that
    // cannot be loaded would not be reached. The lookup then returns the fallback and does not
    // throw.
    clear_taxonomy_memory_for_tests();
    fs::remove_all(shipped() / "tr");
    serve_taxonomy_file(fake, "tr", "gone", 404);
    EXPECT_EQ(taxonomy_name_for_id(GID + "hg", GID + "hg"), GID + "hg");
}

TEST_F(ShopifyTaxonomyTest, IdForNameSearchesEveryShippedLanguage) {
    write_taxonomy_file(shipped(), "en", taxonomy_fixture_text("en"));
    write_taxonomy_file(shipped(), "tr", taxonomy_fixture_text("tr"));
    i18n::set_language("en");
    // Names are compared as whole paths, ignoring letter case, Turkish accents and spacing around
    // the separator, which may be > or ›. So "ev ve bahce > DEKORASYON > kirlentler" finds hg-3-24
    // although the interface is English, while "Garden", only part of a name, finds nothing.
    const struct {
        const char* name;
        std::string id;
    } cases[] = {
        {"Home & Garden > Decor > Throw Pillows", GID + "hg-3-24"},
        {"  home and garden>decor ", ""},  // "and" is not "&": the key differs
        {"HOME & GARDEN > decor", GID + "hg-3"},
        {"ev ve bahce > DEKORASYON > kirlentler", GID + "hg-3-24"},
        {"Giyim ve Aksesuarlar>Giyim>Üst Giyim>Tişörtler", GID + "aa-1-13-8"},
        {"Ofis Malzemeleri › Kağıt Ürünleri", GID + "os-4"},
        {" > & ?", ""},
        {"Garden", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(taxonomy_id_for_name(c.name), c.id) << c.name;
    // Searching the other languages leaves the current one as it was, and both lists came from the
    // shipped files without a request.
    EXPECT_EQ(get_shopify_taxonomy()->source, "bundled:en");
    EXPECT_EQ(fake.requests().size(), 0u);
}

TEST_F(ShopifyTaxonomyTest, WarmUpLoadsTheCurrentLanguageAndSwallowsFailures) {
    serve_taxonomy_file(fake, "tr", "gone", 404);
    // An exception from this call would fail the test, so returning at all is the check that the
    // 404 is swallowed.
    prewarm_shopify_taxonomy();
    serve_taxonomy_file(fake, "tr", taxonomy_fixture_text("tr"));
    prewarm_shopify_taxonomy();
    // Forgets the requests made by the two warm-ups, so the zero below counts only what
    // get_shopify_taxonomy asks for.
    fake.clear_log();
    EXPECT_EQ(get_shopify_taxonomy()->source, "official:tr");
    EXPECT_EQ(fake.requests().size(), 0u);
}

}  // namespace
}  // namespace tessellor
