#include "catalog_core/taxonomy/category_search_score.h"

#include "catalog_core/taxonomy/category_search_form.h"
#include "catalog_core/taxonomy/taxonomy_search_index.h"
#include "catalog_core/text/sequence_similarity.h"

#include <algorithm>
#include <cstdlib>

namespace tessellor {
namespace {

constexpr double EQUAL_NAME = 5000.0;
constexpr double WORD_OF_NAME = 3000.0;
constexpr double PART_OF_NAME = 2600.0;
constexpr double WORD_OF_HAYSTACK = 2200.0;
constexpr double PART_OF_HAYSTACK = 1800.0;
constexpr double TOKEN_WORD = 900.0;
constexpr double TOKEN_PREFIX = 720.0;
constexpr double TOKEN_PART = 620.0;
constexpr double TOKEN_CLOSE = 500.0;
constexpr double TOKEN_NEAR = 220.0;
constexpr double TOKEN_MISS = -250.0;
constexpr double CLOSE_SIMILARITY = 0.84;
constexpr double NEAR_SIMILARITY = 0.75;
constexpr std::size_t SPELLING_CANDIDATES = 14;
constexpr double TAIL_BONUS = 180.0;
constexpr std::size_t TAIL_WORDS = 4;
constexpr std::size_t TAIL_MIN_QUERY = 4;

using Match = DictionaryQueryScorer::Match;

bool contains(std::string_view text, std::string_view part) {
    return find_in_search_form(text, part) != std::string_view::npos;
}

// Rules a to c of the token table for one word: the token is the word; one
// starts with the other (one-letter words count); one holds the other, both
// at least three letters long.
Match word_match(std::string_view token, std::string_view word) {
    if (word == token) return Match::word;
    if (word.starts_with(token) || token.starts_with(word)) return Match::prefix;
    if (token.size() >= 3 && word.size() >= 3 && (contains(token, word) || contains(word, token))) return Match::part;
    return Match::none;
}

// The words of one haystack as a token sees them. Plain: the texts, each
// rule worked out on the spot. From a dictionary: numbers, each rule worked
// out once per query.
struct PlainWords {
    const std::vector<std::string>& words;
    std::size_t size() const { return words.size(); }
    std::string_view text(std::size_t i) const { return words[i]; }
    Match match(std::size_t token, std::string_view t, std::size_t i) const { return word_match(t, words[i]); }
    double ratio(std::size_t token, std::string_view t, std::size_t i) const { return sequence_similarity(t, words[i]); }
    bool may_hold(const CategoryQuery&) const { return true; }
    bool query_is_word(const CategoryQuery& query, std::string_view form, bool) const {
        return is_word_of_search_form(form, query.form());
    }
    std::size_t find_query(const CategoryQuery& query, std::string_view form, bool) const {
        return find_in_search_form(form, query.form());
    }
};

struct DictionaryWords {
    DictionaryQueryScorer& scorer;
    const std::vector<std::string>& dictionary;
    const TaxonomyScoreRow& row;
    std::size_t size() const { return row.haystack_words.size(); }
    int id(std::size_t i) const { return row.haystack_words[i]; }
    std::string_view text(std::size_t i) const { return dictionary[std::size_t(id(i))]; }
    Match match(std::size_t token, std::string_view, std::size_t i) const { return scorer.match(token, id(i)); }
    double ratio(std::size_t token, std::string_view, std::size_t i) const { return scorer.ratio(token, id(i)); }
    // The haystack can hold the query only when each plain token lies inside one of its words.
    bool may_hold(const CategoryQuery& query) const {
        for (std::size_t t = 0; t < query.tokens().size(); ++t) {
            if (query.tokens()[t].find(' ') != std::string_view::npos) return true;
            const std::span<const int> ids = row.haystack_words;
            if (std::none_of(ids.begin(), ids.end(), [&](int w) { return scorer.position(t, w) >= 0; })) return false;
        }
        return true;
    }
    // A query without a space is its own only token; one with a space is never one word.
    bool query_is_word(const CategoryQuery& query, std::string_view, bool of_primary) const {
        if (query.form().find(' ') != std::string::npos) return false;
        const std::span<const int> words = of_primary ? row.primary_words : row.haystack_words;
        return std::any_of(words.begin(), words.end(), [&](int w) { return scorer.match(0, w) == Match::word; });
    }
    // A query without a space lies inside one word: its first offset is in
    // the first word (by first appearance) that holds it.
    std::size_t find_query(const CategoryQuery& query, std::string_view form, bool of_primary) const {
        if (query.form().find(' ') != std::string::npos) return find_in_search_form(form, query.form());
        const std::span<const int> words = of_primary ? row.primary_words : row.haystack_words;
        const std::span<const int> at = of_primary ? row.primary_word_at : row.haystack_word_at;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (const int inside = scorer.position(0, words[i]); inside >= 0) return std::size_t(at[i] + inside);
        }
        return std::string_view::npos;
    }
};

// The close-spelling rule: words of the same first letter and a length at
// most 3 apart, the first 14 of them compared. A word whose bound cannot beat
// the best so far, or reach the lower threshold, changes nothing and is not
// compared.
template <class Words>
double spelling_score(std::size_t token, std::string_view t, const Words& words) {
    double best = 0.0;
    std::size_t compared = 0;
    for (std::size_t i = 0; i < words.size() && compared < SPELLING_CANDIDATES; ++i) {
        const std::string_view word = words.text(i);
        const auto gap = std::abs(static_cast<long>(word.size()) - static_cast<long>(t.size()));
        if (word.front() != t.front() || gap > 3) continue;
        ++compared;
        if (!sequence_similarity_may_reach(t, word, std::max(best, NEAR_SIMILARITY))) continue;
        best = std::max(best, words.ratio(token, t, i));
    }
    if (best >= CLOSE_SIMILARITY) return TOKEN_CLOSE * best;
    if (best >= NEAR_SIMILARITY) return TOKEN_NEAR * best;
    return TOKEN_MISS;
}

// The first rule of the token table that some word matches.
template <class Words>
double token_score(std::size_t token, std::string_view t, const Words& words) {
    Match best = Match::none;
    for (std::size_t i = 0; i < words.size() && best != Match::word; ++i) best = std::max(best, words.match(token, t, i));
    switch (best) {
        case Match::word: return TOKEN_WORD;
        case Match::prefix: return TOKEN_PREFIX;
        case Match::part: return TOKEN_PART;
        default: return spelling_score(token, t, words);
    }
}

// The last four words of a search form joined by single spaces: the form
// from the start of its fourth word from the end.
std::string_view tail_words(std::string_view form) {
    const std::vector<std::string_view> words = search_form_words(form);
    if (words.size() <= TAIL_WORDS) return form;
    return form.substr(static_cast<std::size_t>(words[words.size() - TAIL_WORDS].data() - form.data()));
}

template <class Words>
double score_with(const CategoryQuery& query, std::string_view primary, std::string_view haystack,
                  const Words& words) {
    const std::string& q = query.form();
    if (q.empty()) return 1.0;
    if (haystack.empty()) return 0.0;
    if (q == primary) return EQUAL_NAME;
    double total = 0.0;
    if (words.may_hold(query)) {  // the primary lies inside the haystack
        if (words.query_is_word(query, primary, true)) total += WORD_OF_NAME;
        else if (const auto at = words.find_query(query, primary, true); at != std::string_view::npos)
            total += PART_OF_NAME - 2.0 * double(at);
        if (words.query_is_word(query, haystack, false)) total += WORD_OF_HAYSTACK;
        else if (const auto at = words.find_query(query, haystack, false); at != std::string_view::npos)
            total += PART_OF_HAYSTACK - double(at);
    }
    for (std::size_t t = 0; t < query.tokens().size(); ++t) total += token_score(t, query.tokens()[t], words);
    if (total <= 0.0 && q.size() >= TAIL_MIN_QUERY) {
        const std::string_view tail = tail_words(primary);
        if (sequence_similarity_may_reach(q, tail, CLOSE_WORD_SIMILARITY)) {
            const double r = sequence_similarity(q, tail);
            if (r >= CLOSE_WORD_SIMILARITY) total += TAIL_BONUS * r;
        }
    }
    return total;
}

}  // namespace

CategoryQuery::CategoryQuery(std::string_view query) : form_(category_search_form(query)) {
    tokens_ = category_query_tokens(form_);
}

double category_query_score(const CategoryQuery& query, std::string_view primary, std::string_view haystack,
                            const std::vector<std::string>& haystack_words) {
    return score_with(query, primary, haystack, PlainWords{haystack_words});
}

DictionaryQueryScorer::DictionaryQueryScorer(const CategoryQuery& query, const std::vector<std::string>& dictionary)
    : query_(query),
      dictionary_(dictionary),
      matches_(query.tokens().size(), std::vector<Match>(dictionary.size(), Match::unknown)),
      positions_(query.tokens().size(), std::vector<int>(dictionary.size(), UNKNOWN_POSITION)),
      ratios_(query.tokens().size(), std::vector<double>(dictionary.size(), -1.0)) {}

DictionaryQueryScorer::Match DictionaryQueryScorer::match(std::size_t token, int word) {
    Match& known = matches_[token][std::size_t(word)];
    if (known == Match::unknown) known = word_match(query_.tokens()[token], dictionary_[std::size_t(word)]);
    return known;
}

int DictionaryQueryScorer::position(std::size_t token, int word) {
    int& known = positions_[token][std::size_t(word)];
    if (known == UNKNOWN_POSITION) {
        const std::size_t at = find_in_search_form(dictionary_[std::size_t(word)], query_.tokens()[token]);
        known = at == std::string_view::npos ? -1 : int(at);
    }
    return known;
}

double DictionaryQueryScorer::ratio(std::size_t token, int word) {
    double& known = ratios_[token][std::size_t(word)];
    if (known < 0.0) known = sequence_similarity(query_.tokens()[token], dictionary_[std::size_t(word)]);
    return known;
}

double DictionaryQueryScorer::score(const TaxonomyScoreRow& row) {
    return score_with(query_, row.primary, row.haystack, DictionaryWords{*this, dictionary_, row});
}

double _shopify_category_search_score(std::string_view query, std::string_view name, std::string_view alias_text) {
    const CategoryQuery prepared(query);
    const std::string primary = category_search_form(name);
    std::string joined(alias_text);
    joined += ' ';
    joined += name;
    const std::string haystack = category_search_form(joined);
    std::vector<std::string> words;
    for (std::string_view word : distinct_search_form_words(haystack)) words.emplace_back(word);
    return category_query_score(prepared, primary, haystack, words);
}

}  // namespace tessellor
