/*
 * Searches category paths by substring on normalized text, with the path keys prepared once by
 * category_path_keys so that each query normalizes only itself.
 */
#include "catalog_core/products/category_path_filter.h"

#include "catalog_core/text/normalizers.h"

namespace tessellor {

std::vector<std::string> category_path_keys(const std::vector<TaxonomyCategory>& categories) {
    std::vector<std::string> keys;
    keys.reserve(categories.size());
    for (const auto& c : categories) keys.push_back(normalize_label(c.name));
    return keys;
}

std::vector<std::size_t> filter_category_paths(const std::vector<std::string>& keys, std::string_view query,
                                               std::size_t limit) {
    const std::string key = normalize_label(query);
    std::vector<std::size_t> out;
    // Stops at limit hits, so an empty query gives the first limit positions and a limit of 0
    // gives none.
    for (std::size_t i = 0; i < keys.size() && out.size() < limit; ++i) {
        if (key.empty() || keys[i].find(key) != std::string::npos) out.push_back(i);
    }
    return out;
}

}  // namespace tessellor
