/*
 * Answers a typed query with row numbers of a search index, or with the categories of those rows.
 * The query is reduced to its search form, whose length picks the path: an empty form takes the
 * head of the list, a short one sorts plain alias matches into classes, and a longer one gathers
 * candidate rows, scores them and drops the weak ones. Both sorted paths order only as many rows
 * as the limit allows and use the row number as the last tie-break, so results are repeatable. The
 * index is only read here.
 */
#include "catalog_core/taxonomy/category_ranking.h"

#include "catalog_core/taxonomy/category_search_form.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/text/sequence_similarity.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <tuple>

namespace tessellor {
namespace {

constexpr std::size_t FEW_CANDIDATES = 80;
constexpr std::size_t CLOSE_WORDS_PER_TOKEN = 24;

// Keeps the first of equal tokens in query order, which spares a second pass over the vocabulary
// for a repeated word. The views still refer to the query's own text.
std::vector<std::string_view> distinct(const std::vector<std::string_view>& tokens) {
    std::vector<std::string_view> out;
    for (std::string_view t : tokens) {
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}

// Rows whose alias words hold every token. A token holds no space here, and
// an alias word that holds a token of two or more letters is in the word map.
std::vector<char> rows_holding_every_token(const TaxonomySearchIndex& index,
                                           const std::vector<std::string_view>& tokens) {
    const std::size_t n = index.rows.size();
    // last holds the number of the token that most recently counted for a row. It starts at -1
    // because 0 is a real token number.
    std::vector<int> count(n, 0), last(n, -1);
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        for (const std::string& word : index.vocabulary) {
            if (find_in_search_form(word, tokens[t]) == std::string::npos) continue;
            // at() throws for a missing key, so the index must list rows for each word of its
            // vocabulary.
            for (int row : index.word_rows.at(word)) {
                // A row counts once per token however many of its words match: "red" found in both
                // "red" and "reddish" adds 1, so two tokens need a count of exactly 2.
                if (last[row] == int(t)) continue;
                last[row] = int(t);
                ++count[row];
            }
        }
    }
    std::vector<char> hit(n, 0);
    for (std::size_t row = 0; row < n; ++row) hit[row] = count[row] == int(tokens.size());
    return hit;
}

std::vector<char> rows_whose_alias_holds(const TaxonomySearchIndex& index, std::string_view q) {
    std::vector<char> hit(index.rows.size(), 0);
    for (std::size_t row = 0; row < index.rows.size(); ++row) {
        hit[row] = find_in_search_form(index.score_row(row).alias, q) != std::string::npos;
    }
    return hit;
}

// Up to 24 vocabulary words at least 0.72 similar to the token, the most
// similar first (equal ones: the word that sorts last first).
std::vector<const std::string*> close_words(const TaxonomySearchIndex& index, std::string_view token) {
    std::vector<std::pair<double, const std::string*>> close;
    for (const std::string& word : index.vocabulary) {
        // This check comes first so that words it rules out never reach the full similarity
        // computation.
        if (!sequence_similarity_may_reach(token, word, CLOSE_WORD_SIMILARITY)) continue;
        const double r = sequence_similarity(token, word);
        if (r >= CLOSE_WORD_SIMILARITY) close.emplace_back(r, &word);
    }
    const std::size_t keep = std::min(close.size(), CLOSE_WORDS_PER_TOKEN);
    std::partial_sort(close.begin(), close.begin() + std::ptrdiff_t(keep), close.end(),
                      [](const auto& a, const auto& b) {
                          // Ties are broken by the word itself, so which words survive the cut
                          // does not depend on vocabulary order.
                          return a.first != b.first ? a.first > b.first : *a.second > *b.second;
                      });
    // The pointers lead into the index's vocabulary and are valid only as long as the index is.
    std::vector<const std::string*> out;
    for (std::size_t i = 0; i < keep; ++i) out.push_back(close[i].second);
    return out;
}

// Ranks without scores: class 0 has the query as a whole word of the primary name, class 1 a
// primary name that starts with it, class 2 a match elsewhere in the alias. For "tv", a name with
// the word "tv" comes before one starting with "tvs", and that before a name matched only through
// another alias. Within a class the earlier alias position wins, then the primary name, then the
// row.
std::vector<int> short_query_rows(const TaxonomySearchIndex& index, const std::string& q, std::size_t limit) {
    struct Hit {
        int cls;
        std::size_t offset;
        std::string_view primary;
        int row;
    };
    const int q_word = index.dictionary_number(q);  // -1: no name has q as a word
    std::vector<Hit> hits;
    for (std::size_t row = 0; row < index.rows.size(); ++row) {
        const TaxonomyScoreRow r = index.score_row(row);
        const std::size_t at = find_in_search_form(r.alias, q);
        if (at == std::string::npos) continue;
        const bool word = q_word >= 0 && std::find(r.primary_words.begin(), r.primary_words.end(), q_word) !=
                                             r.primary_words.end();
        const int cls = word ? 0 : r.primary.starts_with(q) ? 1 : 2;
        hits.push_back({cls, at, r.primary, int(row)});
    }
    const std::size_t keep = std::min(hits.size(), limit);
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(keep), hits.end(), [](const Hit& a, const Hit& b) {
        return std::tie(a.cls, a.offset, a.primary, a.row) < std::tie(b.cls, b.offset, b.primary, b.row);
    });
    std::vector<int> out;
    for (std::size_t i = 0; i < keep; ++i) out.push_back(hits[i].row);
    return out;
}

std::vector<int> scored_rows(const TaxonomySearchIndex& index, const CategoryQuery& query, std::size_t limit) {
    std::vector<std::pair<double, int>> kept;
    // One scorer serves all candidates, so the query is set up against the dictionary once.
    DictionaryQueryScorer scorer(query, index.dictionary);
    for (int row : category_candidate_rows(index, query)) {
        const TaxonomyScoreRow r = index.score_row(std::size_t(row));
        const double score = scorer.score(r);
        // The comparison is strict: a score of exactly 100 is dropped.
        if (score > CATEGORY_SCORE_THRESHOLD) kept.emplace_back(score, row);
    }
    const std::size_t keep = std::min(kept.size(), limit);
    // Higher scores come first; equal scores fall back to the primary name and then to the lower
    // row number.
    std::partial_sort(kept.begin(), kept.begin() + std::ptrdiff_t(keep), kept.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const std::string_view pa = index.score_row(std::size_t(a.second)).primary;
        const std::string_view pb = index.score_row(std::size_t(b.second)).primary;
        return pa != pb ? pa < pb : a.second < b.second;
    });
    std::vector<int> out;
    for (std::size_t i = 0; i < keep; ++i) out.push_back(kept[i].second);
    return out;
}

}  // namespace

std::vector<int> category_candidate_rows(const TaxonomySearchIndex& index, const CategoryQuery& query) {
    const std::string& q = query.form();
    const std::vector<std::string_view> tokens = distinct(query.tokens());
    const bool plain_tokens = std::none_of(tokens.begin(), tokens.end(),
                                           [](std::string_view t) { return t.find(' ') != std::string_view::npos; });
    // With plain tokens, every row whose alias holds q also holds each token
    // in one of its words; a lone token with spaces is q itself.
    std::vector<char> hit = plain_tokens ? rows_holding_every_token(index, tokens) : rows_whose_alias_holds(index, q);
    // Only the direct matches are counted, once, before widening: 79 rows bring in the close
    // words, 80 do not.
    if (std::size_t(std::count(hit.begin(), hit.end(), 1)) < FEW_CANDIDATES) {
        for (std::string_view token : tokens) {
            for (const std::string* word : close_words(index, token)) {
                // One close word of one token is enough to admit a row here, unlike the direct
                // match, which needs all tokens. The scoring that follows sorts out the loose
                // ones.
                for (int row : index.word_rows.at(*word)) hit[row] = 1;
            }
        }
    }
    std::vector<int> rows;
    // Scanning the marks in row order gives ascending rows without duplicates, however often a row
    // was marked.
    for (std::size_t row = 0; row < hit.size(); ++row) {
        if (hit[row]) rows.push_back(int(row));
    }
    return rows;
}

std::vector<int> rank_category_rows(const TaxonomySearchIndex& index, std::string_view query, std::size_t limit) {
    const CategoryQuery prepared(text::trim_space(query));
    const std::string& q = prepared.form();
    if (q.empty()) {
        std::vector<int> first;
        for (std::size_t row = 0; row < std::min(limit, index.rows.size()); ++row) first.push_back(int(row));
        return first;
    }
    // A form of length 2 is listed by class; from length 3 on the rows are scored and can fall
    // below the threshold.
    if (q.size() < SHORT_CATEGORY_QUERY) return short_query_rows(index, q, limit);
    return scored_rows(index, prepared, limit);
}

std::vector<TaxonomyCategory> _rank_shopify_categories(std::string_view query,
                                                       const std::vector<TaxonomyCategory>& categories,
                                                       const CategoryAliasMap* aliases, std::size_t limit) {
    // Owns the kept map for the whole call, since aliases is only a raw pointer into it.
    CategoryAliasMapHandle built;
    if (!aliases) {
        built = _taxonomy_search_alias_map(categories);
        aliases = built.get();
    }
    // Answered straight from the list, so an empty query does not need the index. The limit is
    // capped by the list size to keep the end iterator in range.
    if (category_search_form(query).empty()) {
        return {categories.begin(), categories.begin() + std::ptrdiff_t(std::min(limit, categories.size()))};
    }
    const TaxonomySearchIndexHandle index = _taxonomy_search_index(categories, *aliases);
    std::vector<TaxonomyCategory> out;
    for (int row : rank_category_rows(*index, query, limit)) out.push_back(index->rows[row].category);
    // Row numbers have meaning only for this index, so the categories are copied out while its
    // handle is held.
    return out;
}

void _prewarm_shopify_category_search() noexcept {
    // The steps follow their dependencies: the list, then its aliases, then the index from both.
    // The catch is needed because an exception leaving a noexcept function would end the program.
    try {
        const TaxonomyHandle taxonomy = get_shopify_taxonomy();
        const CategoryAliasMapHandle aliases = _taxonomy_search_alias_map(taxonomy->categories);
        _taxonomy_search_index(taxonomy->categories, *aliases);
    } catch (...) {
    }
}

}  // namespace tessellor
