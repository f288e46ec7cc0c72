#pragma once
// Finding categories for a typed query: the ranking of a whole list, the
// candidate rows a query reaches through the word index, and the warm-up that
// prepares the list, the alias map and the index at start-up.

#include "catalog_core/taxonomy/categories_text.h"
#include "catalog_core/taxonomy/category_alias_map.h"
#include "catalog_core/taxonomy/category_search_score.h"
#include "catalog_core/taxonomy/taxonomy_search_index.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tessellor {

inline constexpr std::size_t CATEGORY_RANK_LIMIT = 500;
// A query shorter than this lists every row whose alias holds it, unscored.
inline constexpr std::size_t SHORT_CATEGORY_QUERY = 3;
// Scores at or below this leave a longer query's result.
inline constexpr double CATEGORY_SCORE_THRESHOLD = 100.0;

// The categories of the list for the query, best first, at most limit. An
// empty query gives the first categories in list order. Without an alias map
// the kept one of the list is used (built when missing). Any thread.
std::vector<TaxonomyCategory> _rank_shopify_categories(std::string_view query,
                                                       const std::vector<TaxonomyCategory>& categories,
                                                       const CategoryAliasMap* aliases = nullptr,
                                                       std::size_t limit = CATEGORY_RANK_LIMIT);

// The same over a prepared index, as row numbers of the index.
std::vector<int> rank_category_rows(const TaxonomySearchIndex& index, std::string_view query,
                                    std::size_t limit = CATEGORY_RANK_LIMIT);

// The rows a query of at least three characters scores, ascending: those whose
// alias holds the query or whose words hold every token; when fewer than 80,
// also the rows of up to 24 vocabulary words close to each token.
std::vector<int> category_candidate_rows(const TaxonomySearchIndex& index, const CategoryQuery& query);

// Loads the current taxonomy and builds its alias map and index, so the first
// chooser opens at once; every failure is ignored.
void _prewarm_shopify_category_search() noexcept;

}  // namespace tessellor
