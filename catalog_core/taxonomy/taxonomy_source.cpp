#include "catalog_core/taxonomy/taxonomy_source.h"

namespace tessellor {

Taxonomy::Taxonomy(CategoriesText parsed, std::string source_)
    : version(std::move(parsed.version)), categories(std::move(parsed.categories)), source(std::move(source_)) {
    position_by_id.reserve(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) position_by_id.emplace(categories[i].id, i);
}

const TaxonomyCategory* Taxonomy::find(std::string_view id) const {
    const auto it = position_by_id.find(std::string(id));
    return it == position_by_id.end() ? nullptr : &categories[it->second];
}

}  // namespace tessellor
