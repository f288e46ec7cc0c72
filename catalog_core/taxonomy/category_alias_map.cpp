/*
 * Collects the names of each category id from the given list and from the shipped languages, then
 * folds them into one searchable text per id. The list is read first and the languages follow in
 * sorted folder order, so the same input gives the same text, with the list's own name in front.
 * Repeats are dropped twice: exact names while collecting, and label keys while joining. The map
 * for the program's own folders is kept in a single-entry cache shared by the whole process.
 */
#include "catalog_core/taxonomy/category_alias_map.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/single_entry_cache.h"
#include "catalog_core/taxonomy/taxonomy_loader.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace tessellor {
namespace fs = std::filesystem;

namespace {

using AliasKey = std::pair<std::size_t, std::string>;
SingleEntryCache<AliasKey, CategoryAliasMap> TAXONOMY_SEARCH_ALIAS_CACHE;

// Names of each id in the order they were first met.
class NameTable {
public:
    void add(const std::string& id, const std::string& name) {
        if (id.empty() || name.empty()) return;
        // The index is taken before the push, so a new id points at the entry added next. Indexes
        // stay valid when names_ grows, where pointers would not.
        auto [it, fresh] = position_.try_emplace(id, names_.size());
        if (fresh) names_.push_back({id, {}});
        auto& list = names_[it->second].second;
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>>& entries() const { return names_; }

private:
    std::unordered_map<std::string, std::size_t> position_;
    std::vector<std::pair<std::string, std::vector<std::string>>> names_;
};

// The language folders of the shipped root, ascending by name; none when the
// folder cannot be listed.
std::vector<std::string> shipped_language_codes(const fs::path& shipped_root) {
    std::vector<std::string> codes;
    std::error_code ec;
    for (fs::directory_iterator it(shipped_root, ec), end; !ec && it != end; it.increment(ec)) {
        // The type check has its own error code, so one entry that cannot be examined is left out
        // without ending the listing.
        std::error_code type_ec;
        if (it->is_directory(type_ec)) codes.push_back(it->path().filename().string());
    }
    // A listing that breaks off midway gives no languages at all rather than a partial set.
    if (ec) return {};
    // Directory order is unspecified; sorting fixes the order in which names enter the alias text.
    std::sort(codes.begin(), codes.end());
    return codes;
}

void add_shipped_languages(NameTable& names, const fs::path& shipped_root, const std::optional<fs::path>& cache_root) {
    for (const std::string& folder : shipped_language_codes(shipped_root)) {
        const std::string code = normalize_taxonomy_code(folder);
        // The try sits inside the loop, so one failing language does not stop those after it.
        try {
            const Taxonomy taxonomy = load_shopify_taxonomy(code, shipped_root, cache_root, /*network_allowed=*/false);
            for (const TaxonomyCategory& category : taxonomy.categories) names.add(category.id, category.name);
        } catch (...) {
            // A language that cannot be loaded stays out of the alias text.
        }
    }
}

// The pieces of a path split at ">", "/" and "|", trimmed, empty ones dropped.
std::vector<std::string> path_segments(const std::string& name) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes the size, so an empty last piece is still visited; start then becomes
    // size + 1 and the loop ends. "A > B/C" gives "A", "B" and "C".
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(">/|", start);
        if (end == std::string::npos) end = name.size();
        std::string piece = text::trim_space(std::string_view(name).substr(start, end - start));
        if (!piece.empty()) out.push_back(std::move(piece));
        start = end + 1;
    }
    return out;
}

// The first spelling of a label key is kept. Where the keys differ, "Home > Garden" and "Home >
// Lawn" give "Home > Garden | Home | Garden | Home > Lawn | Lawn": the second "Home" is dropped.
std::string alias_text(const std::vector<std::string>& names) {
    std::set<std::string> seen_keys;
    std::string out;
    auto keep = [&](const std::string& candidate) {
        std::string key = normalize_label(candidate);
        if (key.empty() || !seen_keys.insert(std::move(key)).second) return;
        if (!out.empty()) out += CATEGORY_ALIAS_SEPARATOR;
        out += candidate;
    };
    for (const std::string& name : names) {
        keep(name);
        for (const std::string& segment : path_segments(name)) keep(segment);
    }
    return out;
}

}  // namespace

CategoryAliasMap build_taxonomy_alias_map(const std::vector<TaxonomyCategory>& categories, const fs::path& shipped_root,
                                          const std::optional<fs::path>& cache_root) {
    NameTable names;
    for (const TaxonomyCategory& category : categories) {
        names.add(text::trim_space(category.id), text::trim_space(category.name));
    }
    add_shipped_languages(names, shipped_root, cache_root);
    CategoryAliasMap map;
    map.reserve(names.entries().size());
    for (const auto& [id, list] : names.entries()) map.emplace(id, alias_text(list));
    return map;
}

CategoryAliasMapHandle _taxonomy_search_alias_map(const std::vector<TaxonomyCategory>& categories) {
    // An empty list has no first id, so an empty string stands in and front() is not called.
    AliasKey key{categories.size(), categories.empty() ? std::string() : categories.front().id};
    return TAXONOMY_SEARCH_ALIAS_CACHE.get_or_build(key, [&] {
        const AppPaths& paths = app_paths();
        return build_taxonomy_alias_map(categories, paths.TAXONOMY_BUNDLE_DIR, paths.TAXONOMY_CACHE_DIR);
    });
}

void clear_taxonomy_alias_cache_for_tests() { TAXONOMY_SEARCH_ALIAS_CACHE.clear(); }

}  // namespace tessellor
