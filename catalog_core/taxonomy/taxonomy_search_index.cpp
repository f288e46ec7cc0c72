/*
 * Turns a category list and its aliases into an index for word search, and keeps one built index
 * for later calls. The builder makes a row of search forms per category, passes both forms to
 * add_score_row and files the row number under the alias words; the vocabulary is made last, from
 * the finished word map. add_score_row appends to shared buffers and score_row cuts views back out
 * of them, so it must be called once per row, in the order of rows.
 */
#include "catalog_core/taxonomy/taxonomy_search_index.h"

#include "catalog_core/base/single_entry_cache.h"
#include "catalog_core/taxonomy/category_search_form.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"

#include <algorithm>
#include <tuple>

namespace tessellor {
namespace {

using IndexKey = std::tuple<std::string, std::size_t, std::string>;
SingleEntryCache<IndexKey, TaxonomySearchIndex> TAXONOMY_SEARCH_INDEX_CACHE;

TaxonomySearchRow make_row(const TaxonomyCategory& category, const CategoryAliasMap& aliases) {
    TaxonomySearchRow row;
    row.category = category;
    row.primary = category_search_form(category.name);
    const auto alias = aliases.find(category.id);
    // A missing or empty alias falls back to the name's form, so the haystack then holds the name
    // twice, as in "shoes shoes".
    row.alias = (alias != aliases.end() && !alias->second.empty()) ? category_search_form(alias->second) : row.primary;
    // The words are views into row.alias; they are copied because moving the row can move the
    // characters of a short string.
    for (std::string_view word : distinct_search_form_words(row.alias)) row.words.emplace_back(word);
    return row;
}

}  // namespace

// The row must already have been added, since the number is not checked. The views last only until
// the next add_score_row or the end of the index.
TaxonomyScoreRow TaxonomySearchIndex::score_row(std::size_t row) const {
    const Layout& at = layout_[row];
    const std::string_view text(score_text_);
    const std::span<const int> ids(score_word_ids_), offsets(score_word_at_);
    // The primary's word numbers follow the haystack's directly: with words at 10 and 3 haystack
    // words they start at 13.
    const std::size_t primary_words = at.words + at.haystack_words;
    return {text.substr(at.primary, at.primary_size),
            text.substr(at.haystack, at.alias_size),
            text.substr(at.haystack, at.haystack_size),
            ids.subspan(at.words, at.haystack_words),
            offsets.subspan(at.words, at.haystack_words),
            ids.subspan(primary_words, at.primary_words),
            offsets.subspan(primary_words, at.primary_words)};
}

int TaxonomySearchIndex::dictionary_number(std::string_view word) const {
    const auto found = dictionary_numbers_.find(std::string(word));
    return found == dictionary_numbers_.end() ? -1 : found->second;
}

// On an empty index, primary "shoes" and alias "running shoes" give the text "running shoes
// shoes": alias size 13, primary at 14, haystack size 19. The haystack words get numbers 0 and 1
// at offsets 0 and 8; the primary's one word reuses number 1 at offset 0.
void TaxonomySearchIndex::add_score_row(std::string_view primary, std::string_view alias) {
    Layout at;
    at.haystack = score_text_.size();
    score_text_ += alias;
    at.alias_size = alias.size();
    if (!alias.empty() && !primary.empty()) score_text_ += ' ';
    at.primary = score_text_.size();  // the primary ends the haystack
    score_text_ += primary;
    at.primary_size = primary.size();
    at.haystack_size = score_text_.size() - at.haystack;
    at.words = score_word_ids_.size();
    // Views into score_text_, which grows no more while this row is numbered.
    auto number = [&](std::string_view form) {
        const std::vector<std::string_view> words = distinct_search_form_words(form);
        for (std::string_view word : words) {
            // The number offered is the dictionary's present size and is kept only for a fresh
            // word, so a word's number is also its position in dictionary.
            auto [it, fresh] = dictionary_numbers_.try_emplace(std::string(word), int(dictionary.size()));
            if (fresh) dictionary.emplace_back(word);
            score_word_ids_.push_back(it->second);
            // The offset counts from the start of the form, so a primary word's offset is relative
            // to the primary, not to the haystack.
            score_word_at_.push_back(int(word.data() - form.data()));
        }
        return words.size();
    };
    const std::string_view text(score_text_);
    at.haystack_words = number(text.substr(at.haystack, at.haystack_size));
    at.primary_words = number(text.substr(at.primary, at.primary_size));
    layout_.push_back(at);
}

TaxonomySearchIndex build_taxonomy_search_index(const std::vector<TaxonomyCategory>& categories,
                                                const CategoryAliasMap& aliases) {
    TaxonomySearchIndex index;
    index.rows.reserve(categories.size());
    for (const TaxonomyCategory& category : categories) {
        index.rows.push_back(make_row(category, aliases));
        const TaxonomySearchRow& row = index.rows.back();
        index.add_score_row(row.primary, row.alias);
        const int number = static_cast<int>(index.rows.size()) - 1;
        for (const std::string& word : row.words) {
            // Single-byte words stay out of word_rows and the vocabulary, though add_score_row
            // still numbers them. Rows come in order with distinct words, so each list ascends
            // without repeats.
            if (word.size() >= 2) index.word_rows[word].push_back(number);
        }
    }
    index.vocabulary.reserve(index.word_rows.size());
    for (const auto& [word, rows] : index.word_rows) index.vocabulary.push_back(word);
    // An unordered_map yields its keys in no fixed order, so the ascending order has to be made
    // here.
    std::sort(index.vocabulary.begin(), index.vocabulary.end());
    return index;
}

TaxonomySearchIndexHandle _taxonomy_search_index(const std::vector<TaxonomyCategory>& categories,
                                                 const CategoryAliasMap& aliases) {
    // An empty list takes an empty id, because front() must not be called on an empty vector.
    IndexKey key{current_taxonomy_code(), categories.size(),
                 categories.empty() ? std::string() : categories.front().id};
    return TAXONOMY_SEARCH_INDEX_CACHE.get_or_build(key,
                                                    [&] { return build_taxonomy_search_index(categories, aliases); });
}

void clear_taxonomy_search_index_cache_for_tests() { TAXONOMY_SEARCH_INDEX_CACHE.clear(); }

}  // namespace tessellor
