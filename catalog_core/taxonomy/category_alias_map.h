#pragma once
// The multilingual alias text of every category: every name the category has
// in the current list and in each taxonomy language shipped beside the
// program, each followed by the segments of its path, distinct by their label
// key, joined with " | ". Category search reads it, and the product workbook
// writes it into its category sheet.

#include "catalog_core/taxonomy/categories_text.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

inline constexpr const char* CATEGORY_ALIAS_SEPARATOR = " | ";

// Category id -> alias text; ids of other languages' files that the current
// list lacks have entries too.
using CategoryAliasMap = std::unordered_map<std::string, std::string>;
using CategoryAliasMapHandle = std::shared_ptr<const CategoryAliasMap>;

// Builds the map from the list and every language folder of shipped_root
// (ascending folder order, each loaded without network: shipped, cached, else
// the shipped English file). A language that cannot be loaded is left out; an
// unreadable folder leaves only the list's names.
CategoryAliasMap build_taxonomy_alias_map(const std::vector<TaxonomyCategory>& categories,
                                          const std::filesystem::path& shipped_root,
                                          const std::optional<std::filesystem::path>& cache_root);

// The map of the list from the program's taxonomy folders, kept for the
// process under (number of categories, first id); one entry at a time.
// Callable from any thread.
CategoryAliasMapHandle _taxonomy_search_alias_map(const std::vector<TaxonomyCategory>& categories);

// Forgets the kept map (tests only).
void clear_taxonomy_alias_cache_for_tests();

}  // namespace tessellor
