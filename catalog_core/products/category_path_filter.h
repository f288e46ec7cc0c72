#pragma once
// The category path list of the workbook preview's category picker: the
// paths of the taxonomy, in taxonomy order, whose label key holds the typed
// text's key.

#include "catalog_core/taxonomy/categories_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

inline constexpr std::size_t CATEGORY_PICKER_LIMIT = 800;

// normalize_label of every path, in the list's order.
std::vector<std::string> category_path_keys(const std::vector<TaxonomyCategory>& categories);

// The positions of the categories whose key contains the query's key (all for
// an empty key), at most limit of them.
std::vector<std::size_t> filter_category_paths(const std::vector<std::string>& keys, std::string_view query,
                                               std::size_t limit = CATEGORY_PICKER_LIMIT);

}  // namespace tessellor
