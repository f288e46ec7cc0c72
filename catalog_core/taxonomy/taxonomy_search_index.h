#pragma once
// The word index of one category list in one taxonomy language: a row per
// category with its search forms, a map from each alias word to the rows
// that hold it, and the sorted vocabulary of those words.

#include "catalog_core/taxonomy/categories_text.h"
#include "catalog_core/taxonomy/category_alias_map.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

struct TaxonomySearchRow {
    TaxonomyCategory category;
    std::string primary;  // search form of the name
    std::string alias;    // search form of the alias text, or of the name without one
    std::vector<std::string> words;  // distinct words of alias, first-seen order
};

// What a query is scored against in one row: the primary, the haystack (the
// alias and the primary joined by a space), and the distinct words of each in
// first-seen order as numbers into the index's dictionary, with where each
// first appears.
struct TaxonomyScoreRow {
    std::string_view primary;
    std::string_view alias;
    std::string_view haystack;
    std::span<const int> haystack_words;
    std::span<const int> haystack_word_at;
    std::span<const int> primary_words;
    std::span<const int> primary_word_at;
};

class TaxonomySearchIndex {
public:
    std::vector<TaxonomySearchRow> rows;  // taxonomy order
    // Each alias word of at least 2 characters -> ascending row numbers holding it.
    std::unordered_map<std::string, std::vector<int>> word_rows;
    std::vector<std::string> vocabulary;  // the keys of word_rows, ascending
    std::vector<std::string> dictionary;  // every haystack word once, numbered in first-seen order


    TaxonomyScoreRow score_row(std::size_t row) const;
    // The dictionary number of a word, or -1.
    int dictionary_number(std::string_view word) const;

    // Builds the scoring parts of one more row (after it joined rows).
    void add_score_row(std::string_view primary, std::string_view alias);

private:
    // The scoring parts of every row, laid out in row order in two shared
    // buffers, so that scoring many rows streams through memory.
    struct Layout {
        std::size_t primary = 0, primary_size = 0, haystack = 0, haystack_size = 0, alias_size = 0;
        std::size_t words = 0, haystack_words = 0, primary_words = 0;
    };
    std::string score_text_;
    std::vector<int> score_word_ids_;
    std::vector<int> score_word_at_;  // beside score_word_ids_: the offset of the word's first appearance
    std::vector<Layout> layout_;
    std::unordered_map<std::string, int> dictionary_numbers_;
};
using TaxonomySearchIndexHandle = std::shared_ptr<const TaxonomySearchIndex>;

TaxonomySearchIndex build_taxonomy_search_index(const std::vector<TaxonomyCategory>& categories,
                                                const CategoryAliasMap& aliases);

// The index of the list, kept for the process under (current taxonomy code,
// number of categories, first id); one entry at a time. Callable from any thread.
TaxonomySearchIndexHandle _taxonomy_search_index(const std::vector<TaxonomyCategory>& categories,
                                                 const CategoryAliasMap& aliases);

// Forgets the kept index (tests only).
void clear_taxonomy_search_index_cache_for_tests();

}  // namespace tessellor
