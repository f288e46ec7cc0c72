#pragma once
// The score of one category against a query: higher is better. Exact and
// whole-word matches of the name and of the alias text count most, then each
// query word matched against the words of both as a word, a prefix, a part,
// or a close spelling of the same first letter.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// A query in search form with its tokens (the words longer than one
// character, else the whole form). Tokens point into the form: not copyable.
class CategoryQuery {
public:
    explicit CategoryQuery(std::string_view query);
    CategoryQuery(const CategoryQuery&) = delete;
    CategoryQuery& operator=(const CategoryQuery&) = delete;

    const std::string& form() const { return form_; }
    const std::vector<std::string_view>& tokens() const { return tokens_; }

private:
    std::string form_;
    std::vector<std::string_view> tokens_;
};

// The least a similarity must reach to count as a close spelling.
inline constexpr double CLOSE_WORD_SIMILARITY = 0.72;

// primary: the name's search form; haystack: the search form of the alias
// text and the name joined by a space, with its distinct words in first-seen order.
double category_query_score(const CategoryQuery& query, std::string_view primary, std::string_view haystack,
                            const std::vector<std::string>& haystack_words);

struct TaxonomyScoreRow;

// The same for many rows of one index, whose haystack words are numbers into
// the index's dictionary: what a token makes of a word is worked out once per
// query, however many rows hold the word. The query and the dictionary must
// outlive the scorer.
class DictionaryQueryScorer {
public:
    DictionaryQueryScorer(const CategoryQuery& query, const std::vector<std::string>& dictionary);
    double score(const TaxonomyScoreRow& row);

    // What one token makes of one word, per rule of the token table.
    enum class Match : std::int8_t { unknown = -1, none = 0, part, prefix, word };
    Match match(std::size_t token, int word);
    int position(std::size_t token, int word);  // of the token inside the word, -1 when not there
    double ratio(std::size_t token, int word);

private:
    const CategoryQuery& query_;
    const std::vector<std::string>& dictionary_;
    std::vector<std::vector<Match>> matches_;  // per token, per dictionary word
    static constexpr int UNKNOWN_POSITION = -2;
    std::vector<std::vector<int>> positions_;
    std::vector<std::vector<double>> ratios_;   // per token, per dictionary word; < 0 not yet compared
};

// The score of a query against a category name and its alias text.
double _shopify_category_search_score(std::string_view query, std::string_view name, std::string_view alias_text = {});

}  // namespace tessellor
