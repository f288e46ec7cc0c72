/*
 * Gives a loaded taxonomy its lookups by id and by name key. The constructor fills the id index
 * and the first name lookup fills the other; both hold positions in categories, so that list must
 * not be reordered or shortened afterwards.
 */
#include "catalog_core/taxonomy/taxonomy_source.h"

#include "catalog_core/text/normalizers.h"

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

const TaxonomyCategory* Taxonomy::find_by_name_key(const std::string& key) const {
    TaxonomyNameIndex& index = *name_index_;
    // Threads arriving during the build wait for it. emplace keeps the earlier entry, so the first
    // of several categories with the same key wins.
    std::call_once(index.built, [&] {
        index.position_by_key.reserve(categories.size());
        for (std::size_t i = 0; i < categories.size(); ++i) index.position_by_key.emplace(normalize_label(categories[i].name), i);
    });
    const auto it = index.position_by_key.find(key);
    return it == index.position_by_key.end() ? nullptr : &categories[it->second];
}

}  // namespace tessellor
