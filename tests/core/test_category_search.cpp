// Category search: the search form, the similarity ratio, the multilingual
// alias text, the score of one category, and the ranking of a whole list in
// Turkish and English over the search fixture (the same 137 ids in both).
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/taxonomy/category_ranking.h"
#include "catalog_core/taxonomy/category_search_form.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/text/sequence_similarity.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::taxonomy_search_fixture_text;
using testing::write_taxonomy_file;

const std::string GID = "gid://shopify/TaxonomyCategory/";

// A program folder shipping the fixture in English and Turkish.
class CategorySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_program_dir_for_tests(program.path());
        for (const char* code : {"en", "tr"}) write_taxonomy_file(shipped(), code, taxonomy_search_fixture_text(code));
        use_language("tr");
    }
    void TearDown() override {
        testing::clear_taxonomy_and_search_caches();
        set_program_dir_for_tests(executable_dir());
        i18n::configure(built_locales, "tr");
    }

    void use_language(const char* code) {
        i18n::configure(built_locales, code);
        testing::clear_taxonomy_and_search_caches();
    }
    fs::path shipped() const { return app_paths().TAXONOMY_BUNDLE_DIR; }
    const std::vector<TaxonomyCategory>& list() { return get_shopify_taxonomy()->categories; }

    // The short ids (after the prefix) of the first n results.
    std::vector<std::string> top(const std::string& query, std::size_t n) {
        std::vector<std::string> out;
        for (const TaxonomyCategory& c : _rank_shopify_categories(query, list())) {
            if (out.size() == n) break;
            out.push_back(c.id.substr(GID.size()));
        }
        return out;
    }

    const fs::path built_locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir program;
};

TEST(CategorySearchForm, FoldsMarksCaseAndSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"Tişört & Çay", "tisort cay"},
        {"  İÇECEKLER  ", "icecekler"},
        {"Kâğıt Ürünleri > Defterler", "kagit urunleri defterler"},
        {"Café Crème", "cafe creme"},
        {"Straße", "strasse"},
        {"T-Shirts/Tops|2024", "t shirts tops 2024"},
        {"Кофе Tea", "tea"},
        {"Кофе", ""},
        {"", ""},
    };
    for (const auto& [text, form] : cases) EXPECT_EQ(category_search_form(text), form) << text;
}

TEST(CategorySearchForm, WordsTokensAndWholeWords) {
    EXPECT_EQ(distinct_search_form_words("ev ve bahce ev"), (std::vector<std::string_view>{"ev", "ve", "bahce"}));
    EXPECT_EQ(category_query_tokens("a kupa b"), (std::vector<std::string_view>{"kupa"}));
    EXPECT_EQ(category_query_tokens("a b c"), (std::vector<std::string_view>{"a b c"}));
    EXPECT_TRUE(is_word_of_search_form("ev ve bahce", "ve"));
    EXPECT_FALSE(is_word_of_search_form("ev ve bahce", "bah"));
    EXPECT_FALSE(is_word_of_search_form("ev ve bahce", "ve bahce"));  // two words are not one word
    EXPECT_TRUE(is_word_of_search_form("evler ev", "ev"));            // a later whole occurrence counts
    const std::tuple<const char*, const char*, std::size_t, std::size_t> finds[] = {
        {"ev ve bahce", "ve", 0, 3}, {"ev ve bahce", "e", 1, 4}, {"ev ve bahce", "ce", 0, 9},
        {"ev ve bahce", "cex", 0, std::string_view::npos}, {"ab", "abc", 0, std::string_view::npos},
        {"ab", "", 2, 2}, {"ab", "a", 3, std::string_view::npos}};
    for (const auto& [text, needle, from, at] : finds) {
        EXPECT_EQ(find_in_search_form(text, needle, from), at) << text << " / " << needle << " from " << from;
        if (from <= std::strlen(text)) EXPECT_EQ(std::string_view(text).find(needle, from), at);
    }
}

TEST(SequenceSimilarity, MatchingBlocksRatio) {
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } cases[] = {
        {"abcd", "bcde", 0.75},
        {"qabxcd", "abycdf", 8.0 / 12.0},
        {"ab", "ba", 0.5},  // the earliest block of a wins a tie; nothing is left on its sides
        {"kazaklr", "kazaklar", 14.0 / 15.0},
        {"tisort", "tisortler", 12.0 / 15.0},
        {"", "", 1.0},
        {"abc", "", 0.0},
        {"same", "same", 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(sequence_similarity(c.a, c.b), c.ratio) << c.a << " / " << c.b;
}

TEST(SequenceSimilarity, ThePreCheckNeverRejectsARatioThatReaches) {
    EXPECT_FALSE(sequence_similarity_may_reach("abc", "abcdefghij", 0.72));  // lengths too far apart
    EXPECT_FALSE(sequence_similarity_may_reach("abcd", "dxyz", 0.5));        // one shared character
    EXPECT_TRUE(sequence_similarity_may_reach("abcd", "dcba", 0.9));         // all shared, ratio only 0.25
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('a', 'f'), length(0, 12);
    auto word = [&] {
        std::string w(static_cast<std::size_t>(length(random)), 'a');
        for (char& c : w) c = static_cast<char>(letter(random));
        return w;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string a = word(), b = word();
        const double ratio = sequence_similarity(a, b);
        for (double threshold : {0.5, 0.72, 0.75, 0.84, ratio}) {
            if (ratio >= threshold) EXPECT_TRUE(sequence_similarity_may_reach(a, b, threshold)) << a << " / " << b;
        }
    }
}

TEST_F(CategorySearchTest, AliasTextHoldsEveryLanguageAndThePathSegments) {
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(list());
    EXPECT_EQ(aliases->size(), 137u);
    EXPECT_EQ(aliases->at(GID + "aa-1-13-8"),
              "Giyim ve Aksesuarlar > Giyim > Üst Giyim > Tişörtler | Giyim ve Aksesuarlar | Giyim | Üst Giyim | "
              "Tişörtler | Apparel & Accessories > Clothing > Clothing Tops > T-Shirts | Apparel & Accessories | "
              "Clothing | Clothing Tops | T-Shirts");
    // A top-level category: the name and its only segment have one key, so it appears once per language.
    EXPECT_EQ(aliases->at(GID + "el"), "Elektronik | Electronics");
}

TEST_F(CategorySearchTest, AliasMapTakesIdsOfOtherFilesAndSkipsWhatCannotBeRead) {
    write_taxonomy_file(shipped(), "de", GID + "aa-1-13-8 : Bekleidung > Oberteile > T-Shirts\n" + GID +
                                             "de-only : Nur Deutsch\n" + GID + "ru : Одежда\n");
    // A shipped file that is not UTF-8: that language is left out, the others stay.
    write_taxonomy_file(shipped(), "fr", GID + "aa-1-13-8 : V\xEAtements\n");
    std::vector<TaxonomyCategory> current = {{GID + "aa-1-13-8", "Giyim > Tişörtler"}, {GID + "ru", "Одежда"}};
    const CategoryAliasMap map = build_taxonomy_alias_map(current, shipped(), std::nullopt);
    const std::string alias = map.at(GID + "aa-1-13-8");
    EXPECT_EQ(alias.rfind("Giyim > Tişörtler | Giyim | Tişörtler | Bekleidung > Oberteile > T-Shirts | Bekleidung | "
                          "Oberteile | T-Shirts | Apparel",
                          0),
              0u)
        << alias;  // the list first, then de, en, tr in folder order; the T-Shirts segment of en is already there
    EXPECT_EQ(alias.find("V\xEAtements"), std::string::npos);
    EXPECT_EQ(map.at(GID + "de-only"), "Nur Deutsch");
    EXPECT_EQ(map.at(GID + "ru"), "");  // names only in another script have no label key

    const CategoryAliasMap without_folder = build_taxonomy_alias_map(current, program.path() / "missing", std::nullopt);
    EXPECT_EQ(without_folder.at(GID + "aa-1-13-8"), "Giyim > Tişörtler | Giyim | Tişörtler");
    EXPECT_EQ(without_folder.size(), 2u);
}

TEST_F(CategorySearchTest, CachesHoldOneEntryAndTheIndexFollowsTheLanguage) {
    const CategoryAliasMapHandle first = _taxonomy_search_alias_map(list());
    EXPECT_EQ(_taxonomy_search_alias_map(list()), first);
    const std::vector<TaxonomyCategory> other = {{GID + "x", "Başka"}};
    const CategoryAliasMapHandle replaced = _taxonomy_search_alias_map(other);
    EXPECT_NE(replaced, first);
    EXPECT_NE(_taxonomy_search_alias_map(list()), first);  // built again: the cache held only the other list

    const CategoryAliasMapHandle turkish_aliases = _taxonomy_search_alias_map(list());
    const TaxonomySearchIndexHandle turkish = _taxonomy_search_index(list(), *turkish_aliases);
    EXPECT_EQ(turkish->rows.front().primary, "giyim ve aksesuarlar");
    i18n::configure(built_locales, "en");  // same count and first id in English
    clear_taxonomy_memory_for_tests();
    const std::vector<TaxonomyCategory>& english_list = list();
    EXPECT_EQ(_taxonomy_search_alias_map(english_list), turkish_aliases);  // the alias key carries no language
    const TaxonomySearchIndexHandle english = _taxonomy_search_index(english_list, *turkish_aliases);
    EXPECT_NE(english, turkish);
    EXPECT_EQ(english->rows.front().primary, "apparel accessories");
    EXPECT_EQ(turkish->rows.front().primary, "giyim ve aksesuarlar");  // a holder of the old entry keeps it whole
}

TEST_F(CategorySearchTest, IndexRowsWordsAndVocabulary) {
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(list());
    const TaxonomySearchIndexHandle index = _taxonomy_search_index(list(), *aliases);
    ASSERT_EQ(index->rows.size(), 137u);
    const TaxonomySearchRow& el = index->rows[45];
    EXPECT_EQ(el.category.id, GID + "el");
    EXPECT_EQ(el.primary, "elektronik");
    EXPECT_EQ(el.alias, "elektronik electronics");
    EXPECT_EQ(el.words, (std::vector<std::string>{"elektronik", "electronics"}));
    EXPECT_TRUE(std::is_sorted(index->vocabulary.begin(), index->vocabulary.end()));
    EXPECT_EQ(index->vocabulary.size(), index->word_rows.size());
    const auto& rows = index->word_rows.at("kulakliklar");
    EXPECT_EQ(rows.size(), 2u);  // Headphones and the in-ear ones below it
    EXPECT_FALSE(index->word_rows.contains("t"));  // one-letter words stay out of the map
}

TEST(CategorySearchScore, RulesInOrder) {
    const struct {
        const char* query;
        const char* name;
        const char* alias;
        double score;
    } cases[] = {
        {"", "Ev ve Bahçe", "", 1.0},
        {"kupa", "Кружки", "", 0.0},                                // nothing to compare with
        {"Ev ve Bahçe > Dekorasyon", "Ev ve Bahçe > Dekorasyon", "", 5000.0},  // equal: nothing added
        // A longer path starting with the same words: 2600 + 1800 + 4 tokens of 900.
        {"Ev ve Bahçe > Dekorasyon", "Ev ve Bahçe > Dekorasyon > Mumlar", "", 2600.0 + 1800.0 + 3600.0},
        // A whole word of the name (3000) and of the haystack (2200), and its token (900).
        {"mumlar", "Ev > Mumlar", "", 3000.0 + 2200.0 + 900.0},
        // Inside the name at offset 3 (2600 - 6), in the haystack at 3 (1800 - 3), a prefix (720).
        {"mum", "Ev > Mumlar", "", 2594.0 + 1797.0 + 720.0},
        // Only the alias holds it, as a whole word (2200) and its token (900).
        {"candles", "Ev > Mumlar", "Ev > Mumlar | Ev | Mumlar | Candles", 2200.0 + 900.0},
        // A part of a word (both at least 3 letters): 620.
        {"umla", "Mumlar", "", 2600.0 - 2.0 + 1800.0 - 1.0 + 620.0},
        // A letter dropped: same first letter, similar length, ratio 14/15 (at least 0.84).
        {"kazaklr", "Kazaklar", "", 500.0 * 14.0 / 15.0},
        // Ratio 12/16 between 0.75 and 0.84: 220 times the ratio.
        {"tisortx", "Tisortlar", "", 220.0 * 0.75},
        // No word of that letter: -250, and the tail of the name is not similar.
        {"zzzz", "Ev ve Bahçe", "", -250.0},
        // Nothing above zero: the whole query against the last words of the
        // name adds 180 times the ratio when it reaches 0.72 (14/16; 14/19).
        {"xazaklar", "Kazaklar", "", -250.0 + 180.0 * 14.0 / 16.0},
        {"xazaklar", "Ev > Kazaklar", "", -250.0 + 180.0 * 14.0 / 19.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(_shopify_category_search_score(c.query, c.name, c.alias), c.score) << c.query << " / " << c.name;
    }
}

// The query table: what a merchant types and the categories that must come first.
TEST_F(CategorySearchTest, QueryTableInTurkish) {
    const struct {
        const char* query;
        std::vector<std::string> first;
    } cases[] = {
        {"tişört", {"aa-1-13-8"}},
        {"tisort", {"aa-1-13-8"}},           // Turkish letters typed without their marks
        {"TİŞÖRT", {"aa-1-13-8"}},
        {"kaza", {"aa-1-13-12"}},             // part of a word
        {"kazaklr", {"aa-1-13-12"}},          // a letter dropped
        {"cay", {"fb-2-14"}},
        {"sampuan", {"hb-3-6-8"}},
        {"cikolata", {"fb-3-5"}},
        {"koşu ayakkabısı", {"aa-8-1-8"}},
        {"kosu ayakkabisi", {"aa-8-1-8"}},
        {"telefon kilifi", {"el-5-10-3"}},
        {"kulaklik", {"el-4-8", "el-4-8-1"}},  // equal scores: the shorter path sorts first
        {"saat", {"hg-3-7", "hg-3-7-3", "aa-6-11"}},
        // Equal scores by name ("botlar", "sandaletler", "spor"), not by list order.
        {"ayakkabi", {"aa-8", "aa-8-3", "aa-8-8", "aa-8-1", "aa-8-1-8", "aa-8-7"}},
        {"mug", {"hg-11-10-6"}},              // English words find Turkish categories
        {"headphones", {"el-4-8", "el-4-8-1"}},
        {"yoga mat", {"sg-4-12-6", "sg-4-12"}},
        {"kedi mamasi", {"ap-2-3-4"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(top(c.query, c.first.size()), c.first) << c.query;
    }
    const auto mugs = _rank_shopify_categories("mug", list());
    ASSERT_FALSE(mugs.empty());
    EXPECT_EQ(mugs.front().name, "Ev ve Bahçe > Mutfak ve Yemek > Sofra Gereçleri > Bardaklar > Kupalar");
}

TEST_F(CategorySearchTest, QueryTableInEnglish) {
    use_language("en");
    const struct {
        const char* query;
        std::vector<std::string> first;
    } cases[] = {
        {"t-shirt", {"aa-1-13-8", "aa-1-13-7"}},
        {"sweter", {"aa-1-13-12"}},
        {"shampo", {"hb-3-6-8"}},
        {"head", {"el-4-8", "el-4-8-1"}},
        {"running shoes", {"aa-8-1-8"}},
        {"phone case", {"el-5-10-3"}},
        {"watch", {"aa-6-11"}},
        {"clock", {"hg-3-7", "hg-3-7-3"}},
        {"dog food", {"ap-2-4-4"}},
        {"kupa", {"hg-11-10-6"}},  // Turkish words find English categories
        {"tisort", {"aa-1-13-8"}},
        {"çikolata", {"fb-3-5"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(top(c.query, c.first.size()), c.first) << c.query;
    }
    const auto mugs = _rank_shopify_categories("kupa", list());
    ASSERT_FALSE(mugs.empty());
    EXPECT_EQ(mugs.front().name, "Home & Garden > Kitchen & Dining > Tableware > Drinkware > Mugs");
}

TEST_F(CategorySearchTest, ShortQueriesListEveryHolderWholeWordsFirst) {
    // "su": the two names with the word "su" first, then the rest by where the alias holds it.
    const auto got = _rank_shopify_categories("su", list());
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(list());
    const TaxonomySearchIndexHandle index = _taxonomy_search_index(list(), *aliases);
    std::size_t holders = 0;
    for (const TaxonomySearchRow& row : index->rows) holders += row.alias.find("su") != std::string::npos;
    EXPECT_EQ(got.size(), holders);  // nothing left out for a low score
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].id, GID + "fb-2-10");     // "... > Su", earlier in its alias than
    EXPECT_EQ(got[1].id, GID + "hg-11-4-13");  // "... > Su Isıtıcıları"
    std::vector<std::size_t> offsets;
    for (std::size_t i = 2; i < got.size(); ++i) {
        const auto row = std::find_if(index->rows.begin(), index->rows.end(),
                                      [&](const TaxonomySearchRow& r) { return r.category.id == got[i].id; });
        EXPECT_FALSE(is_word_of_search_form(row->primary, "su")) << got[i].name;
        offsets.push_back(row->alias.find("su"));
    }
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
}

TEST_F(CategorySearchTest, EmptyIdAndOtherScriptQueries) {
    const auto& all = list();
    for (const char* query : {"", "   ", "Кружка"}) {
        const auto got = _rank_shopify_categories(query, all);
        ASSERT_EQ(got.size(), all.size()) << query;  // the list in taxonomy order
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << query;
    }
    EXPECT_EQ(_rank_shopify_categories("", all, nullptr, 5).size(), 5u);
    // The search looks at names only: a typed id finds nothing.
    EXPECT_TRUE(_rank_shopify_categories(GID + "aa-1-13-8", all).empty());
    EXPECT_TRUE(_rank_shopify_categories("xyzzy", all).empty());
}

// The index finds exactly the rows a literal reading of the candidate rules gives.
std::vector<int> literal_candidates(const TaxonomySearchIndex& index, const CategoryQuery& query) {
    std::vector<char> hit(index.rows.size(), 0);
    for (std::size_t r = 0; r < index.rows.size(); ++r) {
        const TaxonomySearchRow& row = index.rows[r];
        bool every = true;
        for (std::string_view t : query.tokens()) {
            every = every && std::any_of(row.words.begin(), row.words.end(),
                                         [&](const std::string& w) { return w.find(t) != std::string::npos; });
        }
        hit[r] = row.alias.find(query.form()) != std::string::npos || every;
    }
    if (std::count(hit.begin(), hit.end(), 1) < 80) {
        for (std::string_view t : query.tokens()) {
            std::vector<std::pair<double, std::string>> close;
            for (const std::string& w : index.vocabulary) {
                if (double r = sequence_similarity(t, w); r >= 0.72) close.emplace_back(r, w);
            }
            std::sort(close.rbegin(), close.rend());
            if (close.size() > 24) close.resize(24);
            for (const auto& [r, w] : close) {
                for (std::size_t row = 0; row < index.rows.size(); ++row) {
                    const auto& words = index.rows[row].words;
                    if (std::find(words.begin(), words.end(), w) != words.end()) hit[row] = 1;
                }
            }
        }
    }
    std::vector<int> rows;
    for (std::size_t r = 0; r < hit.size(); ++r) {
        if (hit[r]) rows.push_back(int(r));
    }
    return rows;
}

TEST_F(CategorySearchTest, CandidatesMatchTheLiteralRules) {
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(list());
    const TaxonomySearchIndexHandle index = _taxonomy_search_index(list(), *aliases);
    for (const char* query : {"kupa", "giyim", "ev ve", "a b c", "ar ve", "kazaklr", "telefon kilifi", "erkek ayakkabi",
                              "e", "ayakk spor", "lar", "xq zz", "bahce ev", "ses kulak"}) {
        const CategoryQuery prepared(query);
        if (prepared.form().size() < 3) continue;
        EXPECT_EQ(category_candidate_rows(*index, prepared), literal_candidates(*index, prepared)) << query;
    }
}

// The index scores each row from numbered words; that must give exactly the
// score of the row's texts.
TEST_F(CategorySearchTest, IndexedScoresEqualTheScoresOfTheTexts) {
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(list());
    const TaxonomySearchIndexHandle index = _taxonomy_search_index(list(), *aliases);
    for (const char* query : {"ayakkabi", "kupa", "ev ve bahce", "lar", "kazaklr", "ses kulak", "a b c", "spor spor",
                              "xazaklar", "tisortx", "giyim ve aksesuarlar giyim", "ler ler x", "e"}) {
        const CategoryQuery prepared(query);
        DictionaryQueryScorer scorer(prepared, index->dictionary);
        for (std::size_t r = 0; r < index->rows.size(); ++r) {
            const TaxonomySearchRow& row = index->rows[r];
            ASSERT_DOUBLE_EQ(scorer.score(index->score_row(r)),
                             _shopify_category_search_score(query, row.primary, row.alias))
                << query << " / " << row.category.name;
        }
    }
}

TEST_F(CategorySearchTest, WarmUpPreparesTheCachesAndFailsSilently) {
    _prewarm_shopify_category_search();
    const TaxonomyHandle taxonomy = get_shopify_taxonomy();
    const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(taxonomy->categories);
    EXPECT_EQ(aliases->size(), 137u);
    // Built by the warm-up: asking again hands out the same entry.
    EXPECT_EQ(_taxonomy_search_index(taxonomy->categories, *aliases),
              _taxonomy_search_index(taxonomy->categories, *aliases));

    fs::remove_all(shipped());
    testing::clear_taxonomy_and_search_caches();
    const TaxonomyDownloadSettings previous = taxonomy_download_settings();
    set_taxonomy_download_settings_for_tests({"https://127.0.0.1:9", {}});  // nothing listens there
    EXPECT_NO_THROW(_prewarm_shopify_category_search());
    set_taxonomy_download_settings_for_tests(previous);
}

TEST_F(CategorySearchTest, SearchesFromManyThreadsAgree) {
    const auto& all = list();
    const auto expected = _rank_shopify_categories("ayakkabi", all);
    clear_taxonomy_alias_cache_for_tests();
    clear_taxonomy_search_index_cache_for_tests();
    std::vector<std::vector<TaxonomyCategory>> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] { results[i] = _rank_shopify_categories("ayakkabi", all); });
    }
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace tessellor
